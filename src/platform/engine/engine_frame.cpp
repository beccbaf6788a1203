// The frame: its steps in order (time, input, controls, scripts, physics, timed pieces,
// animation), due routines and tween ends, and the end of the frame with its removals.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace tl {

namespace {
// Clears the declared fields of live scripts that point at objects about to be freed (or at their
// components or scripts), so that a scene field never dangles. List entries become null in place:
// indices are what scripts and scenes agree on.
class ForgetRemoved : public FieldBinder {
 public:
  // Gathers every address that dies with the object: itself, its four kinds of component and its
  // scripts. Fields are later matched by address alone, so the types can be dropped here.
  void Add(const GameObject* o) {
    gone_.insert(o);
    for (const void* part : {static_cast<const void*>(o->sprite()), static_cast<const void*>(o->text()),
                             static_cast<const void*>(o->audio()), static_cast<const void*>(o->particles())})
      if (part) gone_.insert(part);
    for (auto& s : o->scripts()) gone_.insert(s.get());
  }
  bool Empty() const { return gone_.empty(); }
  bool Gone(const void* p) const { return p && gone_.count(p); }

  void Visit(GameObject* o) {
    // An object that is itself going needs no cleaning, as its fields go with it.
    if (Gone(o)) return;
    // Bind hands each declared field to the matching override below, which clears it if its target
    // is gone.
    for (auto& s : o->scripts()) s->Bind(*this);
    // The scroll view's content is not a script field, so Bind does not reach it.
    if (o->scrollView() && Gone(o->scrollView()->content)) o->scrollView()->content = nullptr;
  }

  void Object(std::string_view, GameObject*& v) override { Forget(v); }
  void TextRef(std::string_view, TextLabel*& v) override { Forget(v); }
  void SpriteRef(std::string_view, Sprite*& v) override { Forget(v); }
  void AudioRef(std::string_view, AudioSource*& v) override { Forget(v); }
  void Objects(std::string_view, std::vector<GameObject*>& v, size_t) override { ForgetAll(v); }
  void Texts(std::string_view, std::vector<TextLabel*>& v, size_t) override { ForgetAll(v); }
  void Effects(std::string_view, std::vector<ParticleEffect*>& v, size_t) override { ForgetAll(v); }
  void ScriptRef(std::string_view, std::string_view, const std::function<bool(Script*)>& assign,
                 Script* current) override {
    // The field's own type is hidden behind assign, so it is cleared by assigning null through it.
    if (Gone(current)) assign(nullptr);
  }

 private:
  template <class T>
  void Forget(T*& v) {
    if (Gone(v)) v = nullptr;
  }
  template <class T>
  void ForgetAll(std::vector<T*>& v) {
    // With b gone, a list of a, b, c becomes a, null, c.
    for (T*& e : v) Forget(e);
  }
  std::unordered_set<const void*> gone_;
};
}  // namespace

void Engine::Frame(double dt, const std::vector<InputEvent>& events) {
  current_ = this;
  ++clock_.frame;
  log_.SetFrame(clock_.frame);
  unscaledDelta_ = static_cast<float>(dt);
  unscaledTime_ += dt;
  // With dt 0.1 and a timeScale_ of 0.5 the scaled clock moves 0.05 while unscaledTime_ moves the
  // full 0.1.
  deltaTime_ = static_cast<float>(dt) * timeScale_;
  const double previous = clock_.frameTime;
  clock_.frameTime += deltaTime_;
  clock_.now = clock_.frameTime;

  StepInput(events);
  StepControls();
  StepScripts();
  StepPhysics();
  // Scripts and physics saw the time at the frame's end. Timed steps may fall due anywhere within
  // the frame, so the clock goes back to its start and StepTimed brings it forward again.
  clock_.now = previous;
  StepTimed();
  StepAnimation();
  // Takes the unscaled dt, so a timeScale_ of 0 does not hold it up.
  if (ads_) ads_->Update(dt);
  audio_.Update();
  EndOfFrame();
}

// A snapshot in AllObjects order: objects that scripts create during the pass are not in it and
// wait for the next frame.
std::vector<GameObject*> Engine::ActiveRunOrder() const {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (!o->scripts_.empty() && o->activeInHierarchy()) out.push_back(o);
  return out;
}

void Engine::StepScripts() {
  const std::vector<GameObject*> order = ActiveRunOrder();
  // Handles instead of pointers, because a script may remove objects further down the order; each
  // is resolved again just before use.
  std::vector<ObjectHandle> handles;
  handles.reserve(order.size());
  for (GameObject* o : order) handles.push_back(o->handle());
  // Start for every script that has not started, then Update for all; an object removed or
  // hidden by an earlier script in the same pass does not run.
  for (const ObjectHandle& h : handles) {
    GameObject* o = Resolve(h);
    if (!o || !o->activeInHierarchy()) continue;
    // Goes by index and reads the size each time, so a script may add another to the same object
    // without breaking the loop.
    for (size_t i = 0; i < o->scripts_.size(); ++i) {
      Script* s = o->scripts_[i].get();
      if (s->enabled && !s->started_) {
        // Set before the call, so the script already counts as started while its own Start runs.
        s->started_ = true;
        s->Start();
      }
    }
  }
  for (const ObjectHandle& h : handles) {
    GameObject* o = Resolve(h);
    if (!o || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->scripts_.size(); ++i) {
      Script* s = o->scripts_[i].get();
      // A script first enabled during this pass has not started yet; it gets Start and then Update
      // in the next frame.
      if (s->enabled && s->started_) s->Update();
    }
  }
}

void Engine::StepTimed() {
  // Due waits and tween ends in the order of their times, each handled at its own moment; what
  // they start joins in. A runaway chain of zero-length steps is cut off with a warning.
  for (int guard = 0;; ++guard) {
    if (guard > 100000) {
      Debug::Warn("more than 100000 timed steps in one frame: a chain of zero-length steps?");
      break;
    }
    // Both queues are asked anew each round, since the step just handled may have added an earlier
    // one.
    double tr = 0, tt = 0;
    const bool hasRoutine = scheduler_.NextDue(tr);
    const bool hasTween = tweens_.NextDue(tt);
    if (!hasRoutine && !hasTween) break;
    // The earlier time goes first and a tie goes to the routine: 1.25 against 1.25 resumes the
    // routine, 1.30 against 1.25 completes the tween.
    if (hasRoutine && (!hasTween || tr <= tt))
      scheduler_.ResumeNext();
    else
      tweens_.CompleteNext();
  }
  // Tweens still running are applied last, at the time the frame ends on.
  clock_.now = clock_.frameTime;
  tweens_.ApplyRunning();
}

void Engine::StepAnimation() {
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    // Animators and particles follow scaled time and stand still at a timeScale_ of 0; the
    // scrolling below uses unscaled time and coasts on.
    if (o->animator_ && o->animator_->enabled()) o->animator_->Advance(deltaTime_);
    if (o->particles_) o->particles_->Advance(deltaTime_);
    if (o->scroll_ && !o->scroll_->dragging && o->scroll_->content) {
      ScrollView& sv = *o->scroll_;
      if (std::fabs(sv.velocity.x) + std::fabs(sv.velocity.y) > 0.01f) {
        sv.content->SetPosition(sv.content->position() +
                                Vec3(Vec2{sv.velocity.x * unscaledDelta_, sv.velocity.y * unscaledDelta_}));
        // decelerationRate is the share of velocity kept after one second, so the slowing does not
        // depend on the frame rate: at 0.25, one step of half a second keeps 0.5, and so do two
        // steps of a quarter.
        const float keep = std::pow(sv.decelerationRate, unscaledDelta_);
        sv.velocity = {sv.velocity.x * keep, sv.velocity.y * keep};
      } else {
        // Decay alone would never quite reach zero, so a remaining speed of 0.01 or less is cut to
        // a stop.
        sv.velocity = {};
      }
    }
  }
}

// All removed objects are added before the first holder is visited, so each field is checked
// against the complete set.
void Engine::ForgetInFields(const std::vector<GameObject*>& gone, const std::vector<GameObject*>& holders) {
  ForgetRemoved forget;
  for (GameObject* o : gone) forget.Add(o);
  for (GameObject* o : holders) forget.Visit(o);
}

// Frees the objects marked destroyed during the frame, then loads a waiting scene. The first scan
// lets a frame without removals skip building the lists.
void Engine::EndOfFrame() {
  bool any = false;
  for (auto& o : sceneObjects_) any = any || o->destroyed_;
  for (auto& o : keptObjects_) any = any || o->destroyed_;
  if (any) {
    std::vector<GameObject*> gone, holders;
    for (auto* list : {&sceneObjects_, &keptObjects_})
      for (auto& o : *list)
        if (o->destroyed_) gone.push_back(o.get());
    // Templates are searched for fields to clear, though none are removed here.
    for (auto* list : {&keptObjects_, &sceneObjects_, &templates_})
      for (auto& o : *list) holders.push_back(o.get());
    // Must come before the removal below, because gathering the addresses reads the objects'
    // components and scripts.
    ForgetInFields(gone, holders);
    for (auto* list : {&sceneObjects_, &keptObjects_}) {
      for (auto& o : *list)
        if (o->destroyed_) DestroyNow(o.get());
      std::erase_if(*list, [](auto& o) { return o->destroyed_; });
    }
  }
  // Loading waits until the steps and removals are done, so no step has its objects replaced while
  // running. A negative value means no scene is waiting.
  if (pendingScene_ >= 0) LoadSceneNow(pendingScene_);
}

// --- tween facades ---------------------------------------------------------------------------

TweenRef DoMove(GameObject* obj, Vec3 to, float seconds) {
  // These functions need a current engine, which Frame sets. Vector kinds leave the color argument
  // empty, and DoColor leaves the vector empty.
  return Engine::Current()->tweens().Add(obj, TweenKind::Move, to, {}, seconds);
}
TweenRef DoLocalMove(GameObject* obj, Vec3 to, float seconds) {
  return Engine::Current()->tweens().Add(obj, TweenKind::LocalMove, to, {}, seconds);
}
TweenRef DoRotate(GameObject* obj, Vec3 eulerTo, float seconds) {
  return Engine::Current()->tweens().Add(obj, TweenKind::Rotate, eulerTo, {}, seconds);
}
TweenRef DoLocalRotate(GameObject* obj, Vec3 eulerTo, float seconds) {
  return Engine::Current()->tweens().Add(obj, TweenKind::LocalRotate, eulerTo, {}, seconds);
}
TweenRef DoScale(GameObject* obj, Vec3 to, float seconds) {
  return Engine::Current()->tweens().Add(obj, TweenKind::Scale, to, {}, seconds);
}
TweenRef DoColor(GameObject* obj, Color to, float seconds) {
  return Engine::Current()->tweens().Add(obj, TweenKind::Color, {}, to, seconds);
}
TweenRef DoFade(GameObject* obj, float alpha, float seconds) {
  if (!obj) return {};
  // A fade is a color tween to the present color with another alpha: from (1, 0, 0, 1) to alpha
  // 0.25 the target is (1, 0, 0, 0.25). The sprite's color is preferred to the text's, and it is
  // read once, at the call.
  Color c = obj->sprite() ? obj->sprite()->color : obj->text() ? obj->text()->color : Color{};
  c.a = alpha;
  return DoColor(obj, c, seconds);
}
void KillTweens(GameObject* obj) {
  if (obj) Engine::Current()->tweens().KillTarget(obj->handle());
}

// Shorter names for the functions above, with the same behaviour.
TweenRef Move(GameObject* obj, Vec3 to, float seconds) { return DoMove(obj, to, seconds); }
TweenRef LocalMove(GameObject* obj, Vec3 to, float seconds) { return DoLocalMove(obj, to, seconds); }
TweenRef Rotate(GameObject* obj, Vec3 eulerTo, float seconds) { return DoRotate(obj, eulerTo, seconds); }
TweenRef LocalRotate(GameObject* obj, Vec3 eulerTo, float seconds) { return DoLocalRotate(obj, eulerTo, seconds); }
TweenRef Scale(GameObject* obj, Vec3 to, float seconds) { return DoScale(obj, to, seconds); }
TweenRef Fade(GameObject* obj, float alpha, float seconds) { return DoFade(obj, alpha, seconds); }
TweenRef Tint(GameObject* obj, Color to, float seconds) { return DoColor(obj, to, seconds); }

}  // namespace tl
