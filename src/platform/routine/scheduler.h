// Runs timed routines: keeps the waiting ones, resumes them in the order their waits end.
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
  RoutineId id = 0;
  double wakeTime = 0;
  int64_t minFrame = 0;
  bool waiting = false;
  bool running = false;
  bool cancelled = false;
};

class Scheduler {
 public:
  explicit Scheduler(Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Takes the routine and runs it up to its first wait (or its end).
  RoutineId Start(Routine routine, const void* owner);
  void StopOwner(const void* owner);
  void StopAll();
  bool IsRunning(RoutineId id) const;
  size_t Count() const;

  // The earliest wait that is over at clock.frameTime; false when none is.
  bool NextDue(double& when) const;
  // Resumes that routine with clock.now set to its due time.
  void ResumeNext();

  // The scheduler whose routine is running now (for waits to register with).
  static Scheduler* Running() { return running_; }
  void Suspend(RoutineState& state, double seconds);

 private:
  RoutineState* FindDue() const;
  void Resume(RoutineState& state);
  void Collect();
  Clock& clock_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  RoutineId nextId_ = 1;
  static Scheduler* running_;
};

}  // namespace tl
