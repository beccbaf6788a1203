// Routine bookkeeping: a wait records its due time; the engine resumes due routines between
// frames, earliest first; parked routines wake on their event. Destruction of a cancelled
// routine waits until it is not running.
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

bool Routine::await_suspend(Handle outer) {
  RoutineState* state = outer.promise().state;
  Scheduler* scheduler = Scheduler::Running();
  if (!state || !scheduler) {
    std::fprintf(stderr, "error: a routine awaited outside a started routine\n");
    std::terminate();
  }
  const RoutineId inner = scheduler->StartChild(std::move(*this), *state);
  if (state->cancelled) return true;               // the inner one was stopped: so is this one
  if (!scheduler->IsRunning(inner)) return false;  // it finished at once: go straight on
  scheduler->Park(*state);
  return true;
}

Scheduler::~Scheduler() {
  for (auto& s : states_)
    if (s->handle) s->handle.destroy();
}

RoutineId Scheduler::Start(Routine routine, const void* owner, RoutineKind kind) {
  return Start(std::move(routine), owner, kind, 0);
}

RoutineId Scheduler::StartChild(Routine routine, RoutineState& parent) {
  return Start(std::move(routine), parent.owner, parent.kind, parent.id);
}

RoutineId Scheduler::Start(Routine routine, const void* owner, RoutineKind kind, RoutineId parent) {
  auto state = std::make_unique<RoutineState>();
  state->handle = routine.Release();
  if (!state->handle) return 0;
  state->owner = owner;
  state->kind = kind;
  state->id = nextId_++;
  state->parent = parent;
  if (RoutineState* p = Find(parent)) p->child = state->id;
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
    // A sub-chain that returned resumes the routine awaiting it, in the same moment.
    const RoutineId waker = state.cancelled ? 0 : state.parent;
    state.cancelled = true;
    Collect();
    if (waker) Wake(waker);
  }
}

RoutineState* Scheduler::Find(RoutineId id) const {
  if (id == 0) return nullptr;
  for (auto& s : states_)
    if (s->id == id) return s.get();
  return nullptr;
}

void Scheduler::MarkCancelled(RoutineState& state) {
  if (state.cancelled) return;
  state.cancelled = true;
  // A chain stopped part way stops whole: its sub-chain, and whoever awaits it.
  if (RoutineState* c = Find(state.child)) MarkCancelled(*c);
  if (RoutineState* p = Find(state.parent)) MarkCancelled(*p);
}

void Scheduler::Cancel(RoutineId id) {
  if (RoutineState* s = Find(id)) {
    MarkCancelled(*s);
    Collect();
  }
}

void Scheduler::Wake(RoutineId id) {
  RoutineState* s = Find(id);
  if (!s || s->cancelled || s->running || !s->parked) return;
  s->parked = false;
  Resume(*s);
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
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->owner == owner && !states_[i]->cancelled) MarkCancelled(*states_[i]), any = true;
  if (any) Collect();
}

void Scheduler::StopOwner(const void* owner, RoutineKind kind) {
  bool any = false;
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->owner == owner && states_[i]->kind == kind && !states_[i]->cancelled)
      MarkCancelled(*states_[i]), any = true;
  if (any) Collect();
}

void Scheduler::StopKind(RoutineKind kind) {
  bool any = false;
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->kind == kind && !states_[i]->cancelled) MarkCancelled(*states_[i]), any = true;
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
