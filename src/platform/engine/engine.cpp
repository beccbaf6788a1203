// The frame pump and the object store of the engine: scenes, kept objects, handles, input,
// controls, scripts, physics, timed pieces and the end-of-frame changes.
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/scene/particle_draw.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script_registry.h"

namespace tl {

Engine* Engine::current_ = nullptr;

namespace {
constexpr float kDragThreshold = 0.15f;  // world units a press must travel before a scroll view takes it

// Marks the engine as building objects for the life of a scope (exceptions included).
struct Building {
  explicit Building(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Building() { flag_ = was_; }
  bool& flag_;
  bool was_;
};

// Clears the declared fields of live scripts that point at objects about to be freed (or at their
// components or scripts), so that a scene field never dangles. List entries become null in place:
// indices are what scripts and scenes agree on.
class ForgetRemoved : public FieldBinder {
 public:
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
    if (Gone(o)) return;
    for (auto& s : o->scripts()) s->Bind(*this);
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
    if (Gone(current)) assign(nullptr);
  }

 private:
  template <class T>
  void Forget(T*& v) {
    if (Gone(v)) v = nullptr;
  }
  template <class T>
  void ForgetAll(std::vector<T*>& v) {
    for (T*& e : v) Forget(e);
  }
  std::unordered_set<const void*> gone_;
};

void PlayOnShow(GameObject* o) {
  if (o->particles() && o->particles()->Preset().playOnShow) o->particles()->Play();
  for (GameObject* c : o->children())
    if (c->activeSelf()) PlayOnShow(c);
}
}  // namespace

Engine::Engine(EngineConfig config, const ScriptRegistry& registry, Settings& settings, AudioBackend& audio)
    : config_(std::move(config)),
      registry_(registry),
      settings_(settings),
      audio_(audio),
      scheduler_(clock_),
      tweens_(clock_, [this](ObjectHandle h) { return Resolve(h); }) {
  current_ = this;
  const std::string listPath = config_.sceneDir + "/build.json";
  std::ifstream in(listPath);
  if (!in) throw SceneError(listPath + ": cannot open the build list");
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw SceneError(listPath + ": invalid JSON (" + std::string(e.what()) + ")");
  }
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    throw SceneError(listPath + ": expected {\"scenes\": [file names]}");
  for (size_t i = 0; i < list["scenes"].size(); ++i) {
    const auto& e = list["scenes"][i];
    if (!e.is_string()) throw SceneError(listPath + ": scenes[" + std::to_string(i) + "]: expected a file name");
    buildList_.push_back(e.get<std::string>());
  }
}

Engine::~Engine() {
  current_ = this;
  scheduler_.StopAll();
  tweens_.KillAll();
  sceneObjects_.clear();
  keptObjects_.clear();
  templates_.clear();
  loader_.reset();
  if (current_ == this) current_ = nullptr;
}

std::string Engine::ScenePath(int index) const {
  return config_.sceneDir + "/" + buildList_.at(static_cast<size_t>(index));
}

// --- objects ---------------------------------------------------------------------------------

void Engine::RegisterObject(GameObject* obj) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(nullptr);
    generations_.push_back(0);
  }
  slots_[slot] = obj;
  obj->handle_ = {slot + 1, ++generations_[slot]};
  obj->sceneOrder_ = nextSceneOrder_++;
  if (obj->audio() && obj->audio()->channel < 0) obj->audio()->channel = nextChannel_++;
}

void Engine::AdoptObject(std::unique_ptr<GameObject> obj, bool isTemplate) {
  RegisterObject(obj.get());
  obj->isTemplate_ = isTemplate;
  (isTemplate ? templates_ : sceneObjects_).push_back(std::move(obj));
}

GameObject* Engine::Resolve(ObjectHandle h) const {
  if (h.slot == 0 || h.slot > slots_.size()) return nullptr;
  const uint32_t i = h.slot - 1;
  if (generations_[i] != h.generation) return nullptr;
  GameObject* o = slots_[i];
  return o && !o->destroyed_ ? o : nullptr;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name), this);
  GameObject* raw = obj.get();
  AdoptObject(std::move(obj), false);
  if (parent) raw->SetParent(parent, false);
  return raw;
}

GameObject* Engine::Instantiate(GameObject* original, GameObject* parent) {
  if (!original || !loader_) return nullptr;
  const size_t before = sceneObjects_.size();
  GameObject* copy = nullptr;
  {
    Building building(building_);
    copy = loader_->Clone(original, parent);
  }
  std::vector<GameObject*> made;
  for (size_t i = before; i < sceneObjects_.size(); ++i) made.push_back(sceneObjects_[i].get());
  PlayShownEffects(made);
  AwakeObjects(made);
  return copy;
}

void Engine::Destroy(GameObject* obj) {
  if (!obj || obj->isTemplate_) return;
  obj->destroyed_ = true;
  // Its routines end now, as a deactivated object's do: a removed object runs nothing more,
  // even in the rest of this frame.
  for (auto& s : obj->scripts_) scheduler_.StopOwner(s.get());
  for (GameObject* c : obj->children_) Destroy(c);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  if (obj->parent_) obj->SetParent(nullptr, true);
  std::vector<GameObject*> subtree{obj};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
  for (GameObject* o : subtree) {
    o->persistent_ = true;
    auto it = std::find_if(sceneObjects_.begin(), sceneObjects_.end(), [o](auto& p) { return p.get() == o; });
    if (it != sceneObjects_.end()) {
      keptObjects_.push_back(std::move(*it));
      sceneObjects_.erase(it);
    }
  }
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(keptObjects_.size() + sceneObjects_.size());
  for (auto& o : keptObjects_)
    if (!o->destroyed_) out.push_back(o.get());
  for (auto& o : sceneObjects_)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

GameObject* Engine::FindByTag(const std::string& tag) const {
  for (GameObject* o : AllObjects())
    if (o->tag() == tag && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllByTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

GameObject* Engine::FindById(const std::string& id) const {
  for (GameObject* o : AllObjects())
    if (o->id() == id) return o;
  return nullptr;
}

GameObject* Engine::FindByPath(const std::string& path) const {
  for (GameObject* o : AllObjects())
    if (o->Path() == path) return o;
  return nullptr;
}

void Engine::OnDeactivated(GameObject* obj) {
  // Routines of scripts that stop running end with them; chains go on, like callbacks.
  for (auto& s : obj->scripts_) scheduler_.StopOwner(s.get(), RoutineKind::Coroutine);
  if (Resolve(mouseTarget_) == obj) mouseTarget_ = {};
  for (GameObject* c : obj->children_) OnDeactivated(c);
}

void Engine::OnShown(GameObject* obj) {
  if (building_ || obj->isTemplate_ || obj->destroyed_) return;
  PlayOnShow(obj);
}

void Engine::PlayShownEffects(const std::vector<GameObject*>& made) {
  for (GameObject* o : made)
    if (o->particles() && o->particles()->Preset().playOnShow && o->activeInHierarchy()) o->particles()->Play();
}

void Engine::DestroyNow(GameObject* obj) {
  for (auto& s : obj->scripts_) scheduler_.StopOwner(s.get());
  tweens_.KillTarget(obj->handle_);
  if (obj->parent_ && !obj->parent_->destroyed_) std::erase(obj->parent_->children_, obj);
  const uint32_t i = obj->handle_.slot - 1;
  slots_[i] = nullptr;
  freeSlots_.push_back(i);
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::UnloadScene() {
  // No chain runs on into the next scene, not even one of a kept object.
  scheduler_.StopKind(RoutineKind::Chain);
  if (!keptObjects_.empty()) {
    // Kept scripts forget what they held of the scene.
    std::vector<GameObject*> gone, holders;
    for (auto* list : {&sceneObjects_, &templates_})
      for (auto& o : *list) gone.push_back(o.get());
    for (auto& o : keptObjects_) holders.push_back(o.get());
    ForgetInFields(gone, holders);
  }
  for (auto& o : sceneObjects_) o->destroyed_ = true;
  for (auto& o : templates_) o->destroyed_ = true;
  for (auto& o : sceneObjects_) DestroyNow(o.get());
  for (auto& o : templates_) DestroyNow(o.get());
  // Kept objects may have had children in the old scene.
  for (auto& o : keptObjects_) std::erase_if(o->children_, [](GameObject* c) { return c->destroyed_; });
  sceneObjects_.clear();
  templates_.clear();
  loader_.reset();
  contacts_.clear();
  pressedControl_ = dragScroll_ = mouseTarget_ = {};
}

void Engine::LoadSceneNow(int index) {
  if (index < 0 || index >= SceneCount()) {
    Debug::Warn("scene " + std::to_string(index) + " is not in the build list");
    return;
  }
  current_ = this;
  UnloadScene();
  activeScene_ = index;
  pendingScene_ = -1;
  loader_ = std::make_unique<SceneLoader>(*this, ScenePath(index));
  {
    Building building(building_);
    loader_->Load();
  }
  background_ = loader_->background;
  std::vector<GameObject*> made;
  for (auto& o : sceneObjects_) made.push_back(o.get());
  PlayShownEffects(made);
  AwakeObjects(made);
}

void Engine::RequestSceneLoad(int index) {
  if (index < 0 || index >= SceneCount()) {
    Debug::Warn("LoadScene(" + std::to_string(index) + "): not in the build list");
    return;
  }
  pendingScene_ = index;
}

void Engine::AwakeObjects(const std::vector<GameObject*>& objs) {
  for (GameObject* o : objs)
    for (size_t i = 0; i < o->scripts_.size(); ++i) {
      Script* s = o->scripts_[i].get();
      if (!s->awoken_) {
        s->awoken_ = true;
        s->Awake();
      }
    }
}

// --- the frame -------------------------------------------------------------------------------

void Engine::Frame(double dt, const std::vector<InputEvent>& events) {
  current_ = this;
  ++clock_.frame;
  log_.SetFrame(clock_.frame);
  unscaledDelta_ = static_cast<float>(dt);
  unscaledTime_ += dt;
  deltaTime_ = static_cast<float>(dt) * timeScale_;
  const double previous = clock_.frameTime;
  clock_.frameTime += deltaTime_;
  clock_.now = clock_.frameTime;

  StepInput(events);
  StepControls();
  StepScripts();
  StepPhysics();
  clock_.now = previous;
  StepTimed();
  StepAnimation();
  if (ads_) ads_->Update(dt);
  audio_.Update();
  EndOfFrame();
}

void Engine::StepInput(const std::vector<InputEvent>& events) {
  pointerDown_ = pointerUp_ = backUp_ = false;
  for (const InputEvent& e : events) {
    if (e.type == InputEvent::Type::Quit) {
      quitRequested_ = true;
      continue;
    }
    if (ads_ && ads_->CatchesInput()) {
      // A full-screen ad takes every event; a press the game was holding ends here.
      if (pointerHeld_) {
        pointerHeld_ = false;
        pointerUp_ = true;
        primaryPointer_ = -1;
      }
      ads_->HandleInput(e, viewport_);
      continue;
    }
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        // Only the first finger counts: a finger that lands while another is down is ignored
        // (with multi-touch off the device would not even report it).
        if (primaryPointer_ >= 0) break;
        primaryPointer_ = e.pointer;
        pointerDown_ = pointerHeld_ = true;
        pointerScreen_ = pressScreen_ = e.screen;
        break;
      case InputEvent::Type::PointerMove:
        if (e.pointer == primaryPointer_ || primaryPointer_ < 0) pointerScreen_ = e.screen;
        break;
      case InputEvent::Type::PointerUp:
        if (e.pointer != primaryPointer_) break;
        primaryPointer_ = -1;
        pointerHeld_ = false;
        pointerUp_ = true;
        pointerScreen_ = e.screen;
        break;
      case InputEvent::Type::Back:
        backUp_ = true;
        break;
      case InputEvent::Type::Quit:
        break;
    }
  }
}

namespace {
struct DrawKey {
  int layer;
  int order;
  int64_t sceneOrder;
  bool operator<(const DrawKey& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    return sceneOrder < o.sceneOrder;
  }
};

DrawKey KeyOf(const GameObject* o, int64_t sceneOrder) {
  if (o->sprite()) return {static_cast<int>(o->sprite()->layer), o->sprite()->order, sceneOrder};
  if (o->text()) return {static_cast<int>(o->text()->layer), o->text()->order, sceneOrder};
  return {static_cast<int>(DrawLayer::Overlay), 0, sceneOrder};
}

// The world rectangle of a sprite-sized area around the object's pivot.
Rect SpriteArea(const GameObject* o, Vec2 size) {
  const Affine2 m = o->LocalToWorld();
  const Vec2 pivot = o->sprite() ? o->sprite()->pivot : Vec2{0.5f, 0.5f};
  const Vec2 lo{-pivot.x * size.x, -pivot.y * size.y}, hi{(1 - pivot.x) * size.x, (1 - pivot.y) * size.y};
  const Vec2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
  Rect r{c[0].x, c[0].y, c[0].x, c[0].y, false};
  for (const Vec2& p : c) {
    r.minX = std::min(r.minX, p.x);
    r.maxX = std::max(r.maxX, p.x);
    r.minY = std::min(r.minY, p.y);
    r.maxY = std::max(r.maxY, p.y);
  }
  return r;
}
}  // namespace

void Engine::StepControls() {
  const Vec2 world = ScreenToWorld(pointerScreen_).xy();
  if (pointerDown_) {
    // The topmost control under the press takes it, at the point where it went down.
    const Vec2 at = ScreenToWorld(pressScreen_).xy();
    GameObject* best = nullptr;
    DrawKey bestKey{};
    GameObject* scroll = nullptr;
    DrawKey scrollKey{};
    GameObject* collider = nullptr;
    DrawKey colliderKey{};
    for (GameObject* o : AllObjects()) {
      if (!o->activeInHierarchy()) continue;
      const DrawKey key = KeyOf(o, o->sceneOrder_);
      bool hit = false;
      if (o->button() && o->button()->interactable) {
        Vec2 size = o->button()->size;
        if (size.x == 0 && size.y == 0 && o->sprite()) size = o->sprite()->size;
        hit = SpriteArea(o, size).Contains(at);
      } else if (o->image() && o->image()->catchTouches) {
        hit = o->image()->fullScreen || (o->sprite() && SpriteArea(o, o->sprite()->size).Contains(at));
      }
      if (hit && (!best || bestKey < key)) best = o, bestKey = key;
      if (o->scrollView()) {
        const Vec3 p = o->position();
        if (Rect::FromCenter(p.xy(), o->scrollView()->size).Contains(at) && (!scroll || scrollKey < key))
          scroll = o, scrollKey = key;
      }
      if (!o->scripts_.empty() && o->ColliderBounds().Contains(at) && (!collider || colliderKey < key))
        collider = o, colliderKey = key;
    }
    // A touch catcher above the scroll view hides it.
    if (scroll && best && !best->button() && scrollKey < bestKey) scroll = nullptr;
    pressedControl_ = best ? best->handle() : ObjectHandle{};
    if (best && best->button()) best->button()->pressed = true;
    dragScroll_ = scroll ? scroll->handle() : ObjectHandle{};
    if (scroll) {
      ScrollView& sv = *scroll->scrollView();
      sv.dragging = false;
      sv.velocity = {};
      sv.lastPointer = at;
    }
    mouseTarget_ = collider ? collider->handle() : ObjectHandle{};
    pressStart_ = at;
    // A press released in the same frame (a quick tap) is ended below like any other.
    if (pointerHeld_) return;
  }

  if (GameObject* s = Resolve(dragScroll_); s && s->activeInHierarchy() && s->scrollView()) {
    ScrollView& sv = *s->scrollView();
    if (pointerHeld_) {
      bool began = false;
      if (!sv.dragging && Distance(Vec3(world), Vec3(pressStart_)) > kDragThreshold) {
        sv.dragging = began = true;
        sv.lastPointer = world;
        if (GameObject* b = Resolve(pressedControl_); b && b->button()) b->button()->pressed = false;
        pressedControl_ = {};
        for (auto& sc : s->scripts_)
          if (sc->enabled) sc->OnBeginDrag(world);
      }
      if (sv.dragging) {
        const bool moved = world.x != sv.lastPointer.x || world.y != sv.lastPointer.y;
        Vec2 d{sv.horizontal ? world.x - sv.lastPointer.x : 0, sv.vertical ? world.y - sv.lastPointer.y : 0};
        if (sv.content) sv.content->SetPosition(sv.content->position() + Vec3(d));
        // The release speed follows the finger frame by frame, so holding still lets it die away.
        if (unscaledDelta_ > 0) {
          const Vec2 v{d.x / unscaledDelta_, d.y / unscaledDelta_};
          sv.velocity = {sv.velocity.x * 0.5f + v.x * 0.5f, sv.velocity.y * 0.5f + v.y * 0.5f};
        }
        sv.lastPointer = world;
        // Drag events come with the beginning and with every pointer move after it.
        if (began || moved)
          for (auto& sc : s->scripts_)
            if (sc->enabled) sc->OnDrag(world);
      }
    } else if (pointerUp_) {
      if (sv.dragging) {
        sv.dragging = false;
        if (!sv.inertia) sv.velocity = {};
        for (auto& sc : s->scripts_)
          if (sc->enabled) sc->OnEndDrag(world);
      }
      dragScroll_ = {};
    }
  }

  if (pointerUp_) {
    if (GameObject* b = Resolve(pressedControl_); b && b->button()) {
      Button& btn = *b->button();
      btn.pressed = false;
      Vec2 size = btn.size;
      if (size.x == 0 && size.y == 0 && b->sprite()) size = b->sprite()->size;
      if (b->activeInHierarchy() && btn.interactable && SpriteArea(b, size).Contains(world) && btn.onClick)
        btn.onClick();
    }
    pressedControl_ = {};
  }

  if (GameObject* t = Resolve(mouseTarget_); t && t->activeInHierarchy()) {
    if (pointerHeld_) {
      for (size_t i = 0; i < t->scripts_.size(); ++i)
        if (t->scripts_[i]->enabled) t->scripts_[i]->OnMouseDrag();
    } else if (pointerUp_) {
      mouseTarget_ = {};
      for (size_t i = 0; i < t->scripts_.size(); ++i)
        if (t->scripts_[i]->enabled) t->scripts_[i]->OnMouseUp();
    }
  }
}

std::vector<GameObject*> Engine::ActiveRunOrder() const {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (!o->scripts_.empty() && o->activeInHierarchy()) out.push_back(o);
  return out;
}

void Engine::StepScripts() {
  const std::vector<GameObject*> order = ActiveRunOrder();
  std::vector<ObjectHandle> handles;
  handles.reserve(order.size());
  for (GameObject* o : order) handles.push_back(o->handle());
  // Start for every script that has not started, then Update for all; an object removed or
  // hidden by an earlier script in the same pass does not run.
  for (const ObjectHandle& h : handles) {
    GameObject* o = Resolve(h);
    if (!o || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->scripts_.size(); ++i) {
      Script* s = o->scripts_[i].get();
      if (s->enabled && !s->started_) {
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
      if (s->enabled && s->started_) s->Update();
    }
  }
}

void Engine::StepPhysics() {
  std::vector<GameObject*> bodies, colliders;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->body_ && o->body_->dynamic && deltaTime_ > 0) {
      Body& b = *o->body_;
      b.velocity.y += kGravity * b.gravityScale * deltaTime_;
      o->SetPosition(o->position() + b.velocity * deltaTime_);
    }
    if (o->collider_ && o->collider_->enabled) {
      colliders.push_back(o);
      if (o->body_) bodies.push_back(o);
    }
  }
  // Overlaps are found first and reported after, so a handler cannot change the pass it is in.
  struct Event {
    ObjectHandle a, b;
    bool trigger;
  };
  std::vector<Event> events;
  std::map<std::pair<uint64_t, uint64_t>, bool> now;
  for (GameObject* a : bodies) {
    const Rect ra = a->ColliderBounds();
    for (GameObject* b : colliders) {
      if (a == b || (b->body_ && b->handle_.slot < a->handle_.slot)) continue;  // each body pair once
      if (!ra.Intersects(b->ColliderBounds())) continue;
      const uint64_t ka = (uint64_t{a->handle_.slot} << 32) | a->handle_.generation;
      const uint64_t kb = (uint64_t{b->handle_.slot} << 32) | b->handle_.generation;
      const std::pair<uint64_t, uint64_t> key = std::minmax(ka, kb);
      now[key] = true;
      if (!contacts_.count(key))
        events.push_back({a->handle(), b->handle(), a->collider_->isTrigger || b->collider_->isTrigger});
    }
  }
  contacts_ = std::move(now);
  for (const Event& e : events) {
    for (int side = 0; side < 2; ++side) {
      GameObject* self = Resolve(side ? e.b : e.a);
      GameObject* other = Resolve(side ? e.a : e.b);
      if (!self || !other) continue;
      for (size_t i = 0; i < self->scripts_.size(); ++i) {
        Script* s = self->scripts_[i].get();
        if (!s->enabled || !self->activeInHierarchy()) continue;
        if (e.trigger)
          s->OnTriggerEnter(other);
        else
          s->OnCollisionEnter(other);
      }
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
    double tr = 0, tt = 0;
    const bool hasRoutine = scheduler_.NextDue(tr);
    const bool hasTween = tweens_.NextDue(tt);
    if (!hasRoutine && !hasTween) break;
    if (hasRoutine && (!hasTween || tr <= tt))
      scheduler_.ResumeNext();
    else
      tweens_.CompleteNext();
  }
  clock_.now = clock_.frameTime;
  tweens_.ApplyRunning();
}

void Engine::StepAnimation() {
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->animator_ && o->animator_->enabled()) o->animator_->Advance(deltaTime_);
    if (o->particles_) o->particles_->Advance(deltaTime_);
    if (o->scroll_ && !o->scroll_->dragging && o->scroll_->content) {
      ScrollView& sv = *o->scroll_;
      if (std::fabs(sv.velocity.x) + std::fabs(sv.velocity.y) > 0.01f) {
        sv.content->SetPosition(sv.content->position() +
                                Vec3(Vec2{sv.velocity.x * unscaledDelta_, sv.velocity.y * unscaledDelta_}));
        const float keep = std::pow(sv.decelerationRate, unscaledDelta_);
        sv.velocity = {sv.velocity.x * keep, sv.velocity.y * keep};
      } else {
        sv.velocity = {};
      }
    }
  }
}

void Engine::ForgetInFields(const std::vector<GameObject*>& gone, const std::vector<GameObject*>& holders) {
  ForgetRemoved forget;
  for (GameObject* o : gone) forget.Add(o);
  for (GameObject* o : holders) forget.Visit(o);
}

void Engine::EndOfFrame() {
  bool any = false;
  for (auto& o : sceneObjects_) any = any || o->destroyed_;
  for (auto& o : keptObjects_) any = any || o->destroyed_;
  if (any) {
    std::vector<GameObject*> gone, holders;
    for (auto* list : {&sceneObjects_, &keptObjects_})
      for (auto& o : *list)
        if (o->destroyed_) gone.push_back(o.get());
    for (auto* list : {&keptObjects_, &sceneObjects_, &templates_})
      for (auto& o : *list) holders.push_back(o.get());
    ForgetInFields(gone, holders);
    for (auto* list : {&sceneObjects_, &keptObjects_}) {
      for (auto& o : *list)
        if (o->destroyed_) DestroyNow(o.get());
      std::erase_if(*list, [](auto& o) { return o->destroyed_; });
    }
  }
  if (pendingScene_ >= 0) LoadSceneNow(pendingScene_);
}

// --- camera, application ---------------------------------------------------------------------

void Engine::SetCameraAspect(float a) {
  if (a <= 0) return;
  aspect_ = a;
  viewport_.viewHeight = 10;
  viewport_.viewWidth = 10 * a;
}

Vec3 Engine::ScreenToWorld(Vec2 screen) const {
  const Vec2 w = viewport_.ScreenToWorld(screen);
  return {w.x, w.y, 0};
}

void Engine::OpenURL(const std::string& url) {
  log_.Add("OpenURL", {url});
  if (urlOpener_) urlOpener_(url);
}

int Engine::RandomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

ClipId Engine::LoadClip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  const ClipId id = config_.loadAudio ? audio_.LoadClip(config_.generatedDir + "/audio/" + name + ".wav") : 0;
  clips_[name] = id;
  return id;
}

// --- drawing ---------------------------------------------------------------------------------

void Engine::Draw(Canvas& canvas) const {
  DrawList& list = canvas.List();
  list.Clear();
  if (!background_.empty()) {
    auto hex = [&](size_t at) {
      return static_cast<float>(std::stoi(background_.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    list.clearColor = {hex(1), hex(3), hex(5), 1};
  }
  if (!canvas.Active()) return;
  struct Item {
    DrawKey key;
    const GameObject* obj;
    int kind;  // 0 sprite, 1 text, 2 particles
  };
  std::vector<Item> items;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->sprite() && o->sprite()->enabled)
      items.push_back({{static_cast<int>(o->sprite()->layer), o->sprite()->order, o->sceneOrder_}, o, 0});
    if (o->text() && o->text()->enabled && !o->text()->text.empty())
      items.push_back({{static_cast<int>(o->text()->layer), o->text()->order, o->sceneOrder_}, o, 1});
    if (o->particles() && o->particles()->IsAlive())
      items.push_back({{static_cast<int>(o->particles()->layer), o->particles()->order, o->sceneOrder_}, o, 2});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key < b.key) return true;
    if (b.key < a.key) return false;
    return a.kind < b.kind;
  });
  const Rect visible = viewport_.VisibleWorld();
  for (const Item& it : items) {
    const GameObject* o = it.obj;
    if (it.kind == 0) {
      const Sprite& s = *o->sprite();
      if (o->image() && o->image()->fullScreen) {
        canvas.DrawRect(visible, s.color);
        continue;
      }
      Affine2 m = o->LocalToWorld();
      Color tint = s.color;
      if (o->button() && o->button()->pressed) {
        // A pressed control shows it: a little smaller and darker.
        const Vec2 centre = m.Apply({(0.5f - s.pivot.x) * s.size.x, (0.5f - s.pivot.y) * s.size.y});
        Affine2 shrink{0.93f, 0, 0, 0.93f, centre.x * 0.07f, centre.y * 0.07f};
        m = shrink * m;
        tint = {tint.r * 0.85f, tint.g * 0.85f, tint.b * 0.85f, tint.a};
      }
      const Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
      const Vec2 hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
      const Vec2 corners[4] = {m.Apply({lo.x, hi.y}), m.Apply(hi), m.Apply({hi.x, lo.y}), m.Apply(lo)};
      if (s.image.empty()) {
        canvas.DrawQuad(corners, tint);
      } else {
        const float u0 = s.flipX ? 1.0f : 0.0f, v0 = s.flipY ? 1.0f : 0.0f;
        canvas.DrawImage(s.image, corners, tint, u0, v0, 1 - u0, 1 - v0);
      }
    } else if (it.kind == 1) {
      const TextLabel& t = *o->text();
      Vec3 scale = o->localScale();
      for (const GameObject* p = o->parent(); p; p = p->parent())
        scale = {scale.x * p->localScale().x, scale.y * p->localScale().y, 1};
      if (std::fabs(scale.y) < 1e-3f) continue;
      TextStyle style;
      style.size = t.size * std::fabs(scale.y);
      style.color = t.color;
      style.wrapWidth = t.wrapWidth * std::fabs(scale.x);
      style.align = static_cast<TextStyle::Align>(t.align);
      canvas.DrawText(t.text, o->position().xy(), style);
    } else {
      DrawParticles(*o->particles(), canvas);
    }
  }
  if (ads_) ads_->Draw(canvas, viewport_);
}

// --- facades ---------------------------------------------------------------------------------

void Ads::Initialize() {
  if (AdService* a = Engine::Current()->ads()) a->Initialize();
}
void Ads::ShowBanner() {
  if (AdService* a = Engine::Current()->ads()) a->ShowBanner();
}
void Ads::HideBanner() {
  if (AdService* a = Engine::Current()->ads()) a->HideBanner();
}
void Ads::ShowInterstitial() {
  if (AdService* a = Engine::Current()->ads()) a->ShowInterstitial();
}

bool Ads::Initialized() {
  AdService* a = Engine::Current()->ads();
  return a && a->Initialized();
}

void Audio::PlayOneShot(AudioSource* source, const AudioClip& clip) {
  if (source) Engine::Current()->audio().PlayOneShot(source->channel, clip.id);
}
void Audio::PlayLoop(AudioSource* source, const AudioClip& clip) {
  if (!source) return;
  source->clip = clip.id;
  source->loop = source->playing = true;
  Engine::Current()->audio().PlayLoop(source->channel, clip.id);
}
void Audio::Stop(AudioSource* source) {
  if (!source) return;
  source->loop = source->playing = false;
  Engine::Current()->audio().StopChannel(source->channel);
}

TweenRef DoMove(GameObject* obj, Vec3 to, float seconds) {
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
  Color c = obj->sprite() ? obj->sprite()->color : obj->text() ? obj->text()->color : Color{};
  c.a = alpha;
  return DoColor(obj, c, seconds);
}
void KillTweens(GameObject* obj) {
  if (obj) Engine::Current()->tweens().KillTarget(obj->handle());
}

TweenRef Move(GameObject* obj, Vec3 to, float seconds) { return DoMove(obj, to, seconds); }
TweenRef LocalMove(GameObject* obj, Vec3 to, float seconds) { return DoLocalMove(obj, to, seconds); }
TweenRef Rotate(GameObject* obj, Vec3 eulerTo, float seconds) { return DoRotate(obj, eulerTo, seconds); }
TweenRef LocalRotate(GameObject* obj, Vec3 eulerTo, float seconds) { return DoLocalRotate(obj, eulerTo, seconds); }
TweenRef Scale(GameObject* obj, Vec3 to, float seconds) { return DoScale(obj, to, seconds); }
TweenRef Fade(GameObject* obj, float alpha, float seconds) { return DoFade(obj, alpha, seconds); }
TweenRef Tint(GameObject* obj, Color to, float seconds) { return DoColor(obj, to, seconds); }

}  // namespace tl
