// Runs timed routines: keeps the waiting ones, resumes them in the order their waits end, and
// resumes the ones parked on an event (a tween end, an inner routine) when it happens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/routine.h"

namespace tl {

// Game time as the timed pieces see it. `now` is the logical moment of what is running: the
// frame's game time in scripts, the due time of a wait or tween end while it is being handled.
struct Clock {
  double frameTime = 0;  // game time at the end of this frame's time step
  double now = 0;
  int64_t frame = 0;
};

struct RoutineState {
  Routine::Handle handle;
  const void* owner = nullptr;
  RoutineKind kind = RoutineKind::Coroutine;
  RoutineId id = 0;
  RoutineId parent = 0;  // the routine awaiting this one as a sub-chain
  RoutineId child = 0;   // the sub-chain this one awaits
  double wakeTime = 0;
  int64_t minFrame = 0;
  bool waiting = false;  // on a timed wait
  bool parked = false;   // on an event: Wake resumes it
  bool running = false;
  bool cancelled = false;
};

class Scheduler {
 public:
  explicit Scheduler(Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Takes the routine and runs it up to its first await (or its end).
  RoutineId Start(Routine routine, const void* owner, RoutineKind kind = RoutineKind::Coroutine);
  // Every routine of `owner`, or only those of one kind.
  void StopOwner(const void* owner);
  void StopOwner(const void* owner, RoutineKind kind);
  void StopKind(RoutineKind kind);
  void StopAll();
  bool IsRunning(RoutineId id) const;
  size_t Count() const;

  // The earliest wait that is over at clock.frameTime; false when none is.
  bool NextDue(double& when) const;
  // Resumes that routine with clock.now set to its due time.
  void ResumeNext();

  // The scheduler whose routine is running now (for awaits to register with).
  static Scheduler* Running() { return running_; }
  void Suspend(RoutineState& state, double seconds);
  // The routine waits for an event; Wake(id) resumes it at clock.now.
  void Park(RoutineState& state) { state.parked = true; }
  // Resumes a parked routine now; nothing when it has ended or is not parked.
  void Wake(RoutineId id);
  // Ends a routine without running it further, with the routines awaiting it or awaited by it.
  void Cancel(RoutineId id);
  // Starts `routine` as a sub-chain awaited by `parent` (same owner and kind).
  RoutineId StartChild(Routine routine, RoutineState& parent);

 private:
  RoutineId Start(Routine routine, const void* owner, RoutineKind kind, RoutineId parent);
  RoutineState* Find(RoutineId id) const;
  RoutineState* FindDue() const;
  void MarkCancelled(RoutineState& state);
  void Resume(RoutineState& state);
  void Collect();
  Clock& clock_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  RoutineId nextId_ = 1;
  static Scheduler* running_;
};

}  // namespace tl
