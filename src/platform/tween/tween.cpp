// Tween bookkeeping and easing. Start values are taken when the tween is made.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace tl {
namespace {
// Interpolates object transforms and colours over game time. Add records start values in a list,
// and TweenRef reaches its tween by id, so a reference to an ended one finds nothing. CompleteNext
// finishes one due tween, earliest end first, moving clock_.now to that end before its callback
// and waiting routines run; ApplyRunning sets in-between values at clock_.frameTime and completes
// nothing. Ended tweens are only marked dead, and Sweep erases them once no callback is running.
constexpr double kTimeEpsilon = 1e-6;

// The result may lie outside 0 to 360 so that a plain lerp turns the short way: from 350 to 10, d
// is -340, becomes 20, and 370 is returned. A half turn keeps its sign.
float ShortestAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return from + d;
}
}  // namespace

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InQuad:
      return t * t;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    // Rises above 1 before settling: t = 0.5 gives about 1.09. Only the input is clamped, not the
    // result.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutSine:
      return std::sin(t * 3.14159265f / 2);
    case Ease::InOutSine:
      return -(std::cos(3.14159265f * t) - 1) / 2;
  }
  return t;
}

TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
  if (manager_)
    if (Tween* t = manager_->Find(id_)) t->onComplete = std::move(callback);
  return *this;
}

TweenRef& TweenRef::SetEase(Ease ease) {
  if (manager_)
    if (Tween* t = manager_->Find(id_)) t->ease = ease;
  return *this;
}

void TweenRef::await_suspend(Routine::Handle h) const {
  RoutineState* state = h.promise().state;
  Scheduler* scheduler = Scheduler::Running();
  if (!state || !scheduler) {
    std::fprintf(stderr, "error: a tween awaited outside a started routine\n");
    std::terminate();
  }
  Tween* t = manager_ ? manager_->Find(id_) : nullptr;
  if (!t) {
    // No completion will come: the routine ends here, as a callback chain would stop.
    scheduler->Cancel(state->id);
    return;
  }
  // The routine is noted by id and parked; CompleteNext later wakes it, or EndAwaiters cancels it
  // if the tween is dropped.
  t->awaiters.push_back({scheduler, state->id});
  scheduler->Park(*state);
}

TweenManager::TweenManager(Clock& clock, std::function<GameObject*(ObjectHandle)> resolve)
    : clock_(clock), resolve_(std::move(resolve)) {}

TweenRef TweenManager::Add(GameObject* target, TweenKind kind, Vec3 to, Color colorTo, float duration) {
  if (!target) return {};
  auto t = std::make_unique<Tween>();
  t->id = nextId_++;
  t->target = target->handle();
  t->kind = kind;
  t->to = to;
  t->colorTo = colorTo;
  // Uses now, not frameTime: inside a completion, now is the previous tween's end. If that was 1.0
  // in a frame at 1.016, the new tween starts at 1.0 and is already 0.016 along.
  t->start = clock_.now;
  t->duration = std::max(0.0f, duration);
  switch (kind) {
    case TweenKind::Move:
      t->from = target->position();
      break;
    case TweenKind::LocalMove:
      t->from = target->localPosition();
      break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      t->from = kind == TweenKind::Rotate ? target->eulerAngles() : target->localEulerAngles();
      // Each angle takes the short way round.
      t->to = {ShortestAngle(t->from.x, to.x), ShortestAngle(t->from.y, to.y), ShortestAngle(t->from.z, to.z)};
      break;
    }
    case TweenKind::Scale:
      t->from = target->localScale();
      break;
    case TweenKind::Color:
      // With both a sprite and a text, the sprite's colour is the start for both, since ApplyAt
      // tints both.
      if (target->sprite())
        t->colorFrom = target->sprite()->color;
      else if (target->text())
        t->colorFrom = target->text()->color;
      break;
  }
  const uint64_t id = t->id;
  tweens_.push_back(std::move(t));
  return TweenRef(this, id);
}

Tween* TweenManager::Find(uint64_t id) {
  for (auto& t : tweens_)
    if (t->id == id && !t->dead) return t.get();
  return nullptr;
}

// Only collects the awaiters. Callers cancel them after their loop and Sweep, so nothing a cancel
// sets off can change tweens_ while it is being walked.
void TweenManager::Drop(Tween& t, std::vector<Tween::Awaiter>& ended) {
  t.dead = true;
  ended.insert(ended.end(), t.awaiters.begin(), t.awaiters.end());
  t.awaiters.clear();
}

void TweenManager::EndAwaiters(const std::vector<Tween::Awaiter>& ended) {
  for (const Tween::Awaiter& a : ended) a.scheduler->Cancel(a.routine);
}

void TweenManager::KillTarget(ObjectHandle target) {
  std::vector<Tween::Awaiter> ended;
  for (auto& t : tweens_)
    if (t->target == target && !t->dead) Drop(*t, ended);
  Sweep();
  EndAwaiters(ended);
}

void TweenManager::KillAll() {
  std::vector<Tween::Awaiter> ended;
  for (auto& t : tweens_)
    if (!t->dead) Drop(*t, ended);
  Sweep();
  EndAwaiters(ended);
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead; }));
}

bool TweenManager::IsTweening(ObjectHandle target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) { return !t->dead && t->target == target; });
}

void TweenManager::Sweep() {
  if (depth_ > 0) return;  // a callback is running: the vector must not move under it
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->dead; }), tweens_.end());
}

// The epsilon lets an end that rounding puts just past frameTime still count as due. The strict
// comparison gives equal ends to the tween added first.
Tween* TweenManager::FindDue() const {
  Tween* best = nullptr;
  for (auto& t : tweens_) {
    if (t->dead) continue;
    const double end = t->start + t->duration;
    if (end > clock_.frameTime + kTimeEpsilon) continue;
    if (!best || end < best->start + best->duration) best = t.get();
  }
  return best;
}

bool TweenManager::NextDue(double& when) const {
  Tween* t = FindDue();
  if (!t) return false;
  when = t->start + t->duration;
  return true;
}

void TweenManager::ApplyAt(Tween& t, GameObject* obj, float progress) {
  const float e = ApplyEase(t.ease, progress);
  switch (t.kind) {
    case TweenKind::Move:
      obj->SetPosition(Lerp(t.from, t.to, e));
      break;
    case TweenKind::LocalMove:
      obj->SetLocalPosition(Lerp(t.from, t.to, e));
      break;
    case TweenKind::Rotate:
      obj->SetEulerAngles(Lerp(t.from, t.to, e));
      break;
    case TweenKind::LocalRotate:
      obj->SetLocalEulerAngles(Lerp(t.from, t.to, e));
      break;
    case TweenKind::Scale:
      obj->SetLocalScale(Lerp(t.from, t.to, e));
      break;
    case TweenKind::Color: {
      const Color c = Lerp(t.colorFrom, t.colorTo, e);
      if (obj->sprite()) obj->sprite()->color = c;
      if (obj->text()) obj->text()->color = c;
      break;
    }
  }
}

void TweenManager::CompleteNext() {
  Tween* t = FindDue();
  if (!t) return;
  GameObject* obj = resolve_(t->target);
  if (!obj) {  // the target has gone: end quietly
    // No value is applied and clock_.now stays put; waiting routines are cancelled, not woken.
    std::vector<Tween::Awaiter> ended;
    Drop(*t, ended);
    Sweep();
    EndAwaiters(ended);
    return;
  }
  // Marked dead before the callback runs, so a nested CompleteNext or a kill cannot end it a
  // second time.
  t->dead = true;
  ApplyAt(*t, obj, 1.0f);
  // The clock never steps back: with now at 1.2, an end at 1.0 leaves it at 1.2.
  clock_.now = std::max(clock_.now, t->start + t->duration);
  std::function<void()> callback = std::move(t->onComplete);
  const std::vector<Tween::Awaiter> awaiters = std::move(t->awaiters);
  t->awaiters.clear();
  // A count, not a flag, so a nested CompleteNext does not sweep while the outer callback is still
  // running.
  ++depth_;
  if (callback) callback();
  for (const Tween::Awaiter& a : awaiters) a.scheduler->Wake(a.routine);
  --depth_;
  Sweep();
}

void TweenManager::ApplyRunning() {
  std::vector<Tween::Awaiter> ended;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    if (t.dead) continue;
    GameObject* obj = resolve_(t.target);
    if (!obj) {
      Drop(t, ended);
      continue;
    }
    // A tween started at 1.0 lasting 0.5 has progress 0.5 at frameTime 1.25, which OutQuad eases
    // to 0.75. ApplyEase clamps progress outside 0 to 1, and a zero duration goes straight to the
    // end value instead of dividing.
    const double elapsed = clock_.frameTime - t.start;
    ApplyAt(t, obj, t.duration > 0 ? static_cast<float>(elapsed / t.duration) : 1.0f);
  }
  Sweep();
  EndAwaiters(ended);
}

}  // namespace tl
