// Timed routines: coroutines a script starts that wait in game time between their steps.
//
//   Routine Blink() { co_await Wait(0.3); ...; co_await Wait(0.3); }
//   StartCoroutine(Blink());
//
// A started routine runs at once up to its first wait. A wait of s seconds resumes it in the
// first frame whose game time reaches the wait's start plus s; the start is the moment the wait
// was logically reached (a routine resumed late by a long frame counts from its due time), so a
// chain keeps its timing at any frame rate. A wait of 0 resumes on the next frame, never in the
// same one. Routines belong to the script that started them and end, without running further,
// when it is destroyed or its object is deactivated.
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

}  // namespace tl
