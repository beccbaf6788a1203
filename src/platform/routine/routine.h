// Timed routines: coroutines a script starts that wait in game time between their steps.
//
//   Routine Pour() { co_await Move(jug, {1, 0}, 0.5f); co_await Wait(0.3); jug->SetActive(false); }
//   StartCoroutine(Pour());   // or StartChain(Pour())
//
// A started routine runs at once up to its first await. A wait of s seconds resumes it in the
// first frame whose game time reaches the wait's start plus s; the start is the moment the wait
// was logically reached (a routine resumed late by a long frame counts from its due time), so a
// chain keeps its timing at any frame rate. A wait of 0 resumes on the next frame, never in the
// same one.
//
// A routine may also await a tween (tween.h) or another routine. Awaiting a tween resumes the
// routine inside the tween's completion, at its end time, just where an OnComplete callback runs,
// so an awaited chain times exactly like the same chain of callbacks. Awaiting a routine runs it at
// once with the same owner and resumes the outer one in the moment the inner one returns. When
// what is awaited ends without finishing (a tween killed or its target removed, no tween at all,
// an inner routine stopped), the awaiting routine ends there: nothing after the await runs and its
// frame is destroyed, as a chain of callbacks would simply not go on.
//
// Routines belong to the script that started them. Those started with StartCoroutine end when
// the script is destroyed or its object is deactivated or removed; chains (StartChain) go on
// while the object is hidden and end with the script, the object's removal, or a scene unload.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/routine/coro.h"

namespace tl {

class Scheduler;
struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Awaiting a routine inside a routine: `co_await Fill(jug);` runs it as a sub-chain.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle outer);
  void await_resume() const noexcept {}

 private:
  Handle handle_ = nullptr;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Suspends the routine for `seconds` of game time (time scale applies).
inline WaitSeconds Wait(double seconds) { return WaitSeconds{seconds}; }

// Owner-side id of a started routine; 0 = none.
using RoutineId = uint64_t;

// Coroutines stop when their script's object is deactivated; chains only when it is removed.
enum class RoutineKind { Coroutine, Chain };

}  // namespace tl
