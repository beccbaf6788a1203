// Tweens: timed interpolations of an object's world or local position, rotation, scale or tint,
// eased (ease-out quadratic unless told otherwise), with an optional completion callback.
// Tweens advance in game time and carry leftover time: a tween started from a completion
// callback begins at the moment the previous one ended, so chains keep their timing at any frame
// rate. A tween whose target is removed or killed ends without its callback.
//
// A tween can also be awaited inside a routine (`co_await Move(box, to, 1)`, or `co_await` on the
// TweenRef of any Do* call). The routine resumes inside the tween's completion, right after its
// callback, with the clock at the tween's end, so what it starts next begins there. A tween that
// ends without its completion, or a TweenRef with no tween behind it (a null target, a tween that
// has already ended), ends the awaiting routine instead. A routine stopped while it awaits leaves
// the tween running; its end then resumes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/game_object.h"

namespace tl {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack, OutSine, InOutSine };
float ApplyEase(Ease ease, float t);

enum class TweenKind { Move, LocalMove, Rotate, LocalRotate, Scale, Color };

class TweenManager;

// Returned by the Do* calls to add a callback or an ease; harmless once the tween has ended.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(TweenManager* m, uint64_t id) : manager_(m), id_(id) {}
  TweenRef& OnComplete(std::function<void()> callback);
  TweenRef& SetEase(Ease ease);
  uint64_t id() const { return id_; }

  // Awaiting in a routine: resumes at the tween's end, or ends the routine (see above).
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  TweenManager* manager_ = nullptr;
  uint64_t id_ = 0;
};

struct Tween {
  uint64_t id = 0;
  ObjectHandle target;
  TweenKind kind = TweenKind::Move;
  Vec3 from, to;
  Color colorFrom, colorTo;
  double start = 0, duration = 0;
  Ease ease = Ease::OutQuad;
  std::function<void()> onComplete;
  struct Awaiter {
    Scheduler* scheduler;
    RoutineId routine;
  };
  std::vector<Awaiter> awaiters;  // routines resumed after onComplete
  bool dead = false;
};

class TweenManager {
 public:
  // resolve: turns a handle into a live object (null once it has gone).
  TweenManager(Clock& clock, std::function<GameObject*(ObjectHandle)> resolve);

  TweenRef Add(GameObject* target, TweenKind kind, Vec3 to, Color colorTo, float duration);
  void KillTarget(ObjectHandle target);  // no callbacks
  void KillAll();
  Tween* Find(uint64_t id);
  size_t Count() const;
  bool IsTweening(ObjectHandle target) const;

  // The earliest end that is over at clock.frameTime.
  bool NextDue(double& when) const;
  // Finishes that tween (final value, then its callback with clock.now at its end).
  void CompleteNext();
  // Applies the eased value of every running tween at clock.frameTime.
  void ApplyRunning();

 private:
  Tween* FindDue() const;
  void ApplyAt(Tween& t, GameObject* obj, float progress);
  // Ends a tween without its completion; its awaiters are collected into `ended`.
  static void Drop(Tween& t, std::vector<Tween::Awaiter>& ended);
  static void EndAwaiters(const std::vector<Tween::Awaiter>& ended);
  void Sweep();
  Clock& clock_;
  std::function<GameObject*(ObjectHandle)> resolve_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace tl
