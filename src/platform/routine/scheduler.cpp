// Routine bookkeeping: a wait records its due time; the engine resumes due routines between
// frames, earliest first. Destruction of a cancelled routine waits until it is not running.
#include "platform/routine/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace tl {

Scheduler* Scheduler::running_ = nullptr;
namespace {
// Waits compare with a small tolerance: 30 steps of 1/60 s add up to slightly less than 0.5.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  std::fprintf(stderr, "error: a timed routine threw an exception\n");
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineState* state = h.promise().state;
  Scheduler* scheduler = Scheduler::Running();
  if (!state || !scheduler) {
    std::fprintf(stderr, "error: Wait used outside a started routine\n");
    std::terminate();
  }
  scheduler->Suspend(*state, seconds);
}

Scheduler::~Scheduler() {
  for (auto& s : states_)
    if (s->handle) s->handle.destroy();
}

RoutineId Scheduler::Start(Routine routine, const void* owner) {
  auto state = std::make_unique<RoutineState>();
  state->handle = routine.Release();
  if (!state->handle) return 0;
  state->owner = owner;
  state->id = nextId_++;
  state->handle.promise().state = state.get();
  RoutineState& ref = *state;
  states_.push_back(std::move(state));
  const RoutineId id = ref.id;
  Resume(ref);
  return id;
}

void Scheduler::Suspend(RoutineState& state, double seconds) {
  state.waiting = true;
  state.wakeTime = clock_.now + std::max(0.0, seconds);
  // A zero wait never resumes in the frame that started it.
  state.minFrame = seconds <= 0 ? clock_.frame + 1 : clock_.frame;
}

void Scheduler::Resume(RoutineState& state) {
  Scheduler* outer = running_;
  running_ = this;
  state.waiting = false;
  state.running = true;
  state.handle.resume();
  state.running = false;
  running_ = outer;
  if (state.handle.done() || state.cancelled) {
    state.cancelled = true;
    Collect();
  }
}

void Scheduler::Collect() {
  // Only routines that are not on the call stack may be destroyed.
  auto dead = [](const std::unique_ptr<RoutineState>& s) { return s->cancelled && !s->running; };
  for (auto& s : states_) {
    if (dead(s) && s->handle) {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
  states_.erase(std::remove_if(states_.begin(), states_.end(), dead), states_.end());
}

void Scheduler::StopOwner(const void* owner) {
  bool any = false;
  for (auto& s : states_)
    if (s->owner == owner && !s->cancelled) s->cancelled = any = true;
  if (any) Collect();
}

void Scheduler::StopAll() {
  for (auto& s : states_) s->cancelled = true;
  Collect();
}

bool Scheduler::IsRunning(RoutineId id) const {
  return std::any_of(states_.begin(), states_.end(), [id](auto& s) { return s->id == id && !s->cancelled; });
}

size_t Scheduler::Count() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(), [](auto& s) { return !s->cancelled; }));
}

RoutineState* Scheduler::FindDue() const {
  RoutineState* best = nullptr;
  for (auto& s : states_) {
    if (!s->waiting || s->cancelled || s->running) continue;
    if (s->minFrame > clock_.frame || s->wakeTime > clock_.frameTime + kTimeEpsilon) continue;
    if (!best || s->wakeTime < best->wakeTime) best = s.get();  // ties: the earlier started first
  }
  return best;
}

bool Scheduler::NextDue(double& when) const {
  RoutineState* s = FindDue();
  if (!s) return false;
  when = s->wakeTime;
  return true;
}

void Scheduler::ResumeNext() {
  RoutineState* s = FindDue();
  if (!s) return;
  clock_.now = std::min(std::max(s->wakeTime, clock_.now), clock_.frameTime);
  Resume(*s);
}

}  // namespace tl
