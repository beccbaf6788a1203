// Input and controls: the primary pointer's transitions from the host's events, then presses on
// buttons, touch catchers, scroll views and script colliders, and the clicks they end in.
#include <algorithm>
#include <cmath>

#include "platform/engine/draw_order.h"
#include "platform/engine/engine.h"

namespace tl {

namespace {
constexpr float kDragThreshold = 0.15f;  // world units a press must travel before a scroll view takes it
}  // namespace

void Engine::StepInput(const std::vector<InputEvent>& events) {
  pointerDown_ = pointerUp_ = backUp_ = false;
  // A slow frame can bring several touches at once. They wait in order, and each frame takes at
  // most one press or release of the primary pointer, so the game sees every tap and every drop:
  // a press frame has the press point, the moves of a drag get a held frame of their own before
  // the release, and a release and the next press are two frames.
  pendingInput_.insert(pendingInput_.end(), events.begin(), events.end());
  // A flood (a stalled frame, a stuck driver) must not grow without end: the moves go first, as
  // each frame keeps only the last point anyway, then the oldest events.
  constexpr size_t kMaxPending = 256;
  if (pendingInput_.size() > kMaxPending)
    std::erase_if(pendingInput_, [](const InputEvent& e) { return e.type == InputEvent::Type::PointerMove; });
  if (pendingInput_.size() > kMaxPending)
    pendingInput_.erase(pendingInput_.begin(), pendingInput_.end() - static_cast<std::ptrdiff_t>(kMaxPending));
  bool movedWhileHeld = false;
  // Whether `e` belongs to a later frame than what this frame has taken already.
  auto waits = [&](const InputEvent& e) {
    const bool press = e.type == InputEvent::Type::PointerDown && primaryPointer_ < 0;
    const bool release = e.type == InputEvent::Type::PointerUp && e.pointer == primaryPointer_;
    const bool move = e.type == InputEvent::Type::PointerMove && (e.pointer == primaryPointer_ || primaryPointer_ < 0);
    if (press || release) return pointerDown_ || pointerUp_ || movedWhileHeld;
    if (move) return pointerDown_ || pointerUp_;  // a press or release frame keeps its own point
    return false;
  };
  size_t used = 0;
  for (; used < pendingInput_.size(); ++used) {
    const InputEvent& e = pendingInput_[used];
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
    if (waits(e)) break;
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
        if (e.pointer == primaryPointer_ || primaryPointer_ < 0) {
          pointerScreen_ = e.screen;
          movedWhileHeld = movedWhileHeld || pointerHeld_;
        }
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
  pendingInput_.erase(pendingInput_.begin(), pendingInput_.begin() + static_cast<std::ptrdiff_t>(used));
}

namespace {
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
// Whether `o` is part of the scroll view `view`: below the view's object or its content.
bool Inside(const GameObject* o, const GameObject& view) {
  const GameObject* content = view.scrollView() ? view.scrollView()->content : nullptr;
  for (const GameObject* at = o; at; at = at->parent())
    if (at == &view || at == content) return true;
  return false;
}

// A button's hit area: its own size, or the sprite's drawn size when it gives none.
Vec2 ButtonSize(const GameObject* o) {
  Vec2 size = o->button()->size;
  if (size.x == 0 && size.y == 0 && o->sprite()) size = o->sprite()->size;
  return size;
}

// Whether a press at `at` lands on the object's control: an interactable button, or else a picture
// that catches touches.
bool ControlHit(const GameObject* o, Vec2 at) {
  if (o->button() && o->button()->interactable) return ButtonHitArea(o).Contains(at);
  if (o->image() && o->image()->catchTouches)
    return o->image()->fullScreen || (o->sprite() && SpriteArea(o, o->sprite()->size).Contains(at));
  return false;
}

// The topmost of the objects offered, by draw order; a later one wins a tie.
struct Topmost {
  GameObject* obj = nullptr;
  DrawKey key{};
  void Offer(GameObject* o, const DrawKey& k) {
    if (!obj || key < k) obj = o, key = k;
  }
};
}  // namespace

Rect ButtonHitArea(const GameObject* o) { return SpriteArea(o, ButtonSize(o)); }

void Engine::StepControls() {
  const Vec2 world = ScreenToWorld(pointerScreen_).xy();
  if (pointerDown_) {
    TakePress(ScreenToWorld(pressScreen_).xy());
    // A press released in the same frame (a quick tap) is ended below like any other.
    if (pointerHeld_) return;
  }
  StepScrollDrag(world);
  if (pointerUp_) ReleaseControl(world);
  StepColliderPointer();
}

void Engine::TakePress(Vec2 at) {
  // The topmost control under the press takes it, at the point where it went down.
  Topmost control, scroll, collider;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    const DrawKey key = KeyOf(o, o->sceneOrder_);
    if (ControlHit(o, at)) control.Offer(o, key);
    if (o->scrollView() && Rect::FromCenter(o->position().xy(), o->scrollView()->size).Contains(at))
      scroll.Offer(o, key);
    if (!o->scripts_.empty() && o->ColliderBounds().Contains(at)) collider.Offer(o, key);
  }
  GameObject* best = control.obj;
  GameObject* view = scroll.obj;
  // A touch catcher or a control above the scroll view hides it (a popup's button over the
  // carousel), except a control inside the view itself: a drag from a page's button scrolls.
  if (view && best && scroll.key < control.key && !(best->button() && Inside(best, *view))) view = nullptr;
  pressedControl_ = best ? best->handle() : ObjectHandle{};
  if (best && best->button()) best->button()->pressed = true;
  dragScroll_ = view ? view->handle() : ObjectHandle{};
  if (view) {
    ScrollView& sv = *view->scrollView();
    sv.dragging = false;
    sv.velocity = {};
    sv.lastPointer = at;
  }
  mouseTarget_ = collider.obj ? collider.obj->handle() : ObjectHandle{};
  pressStart_ = at;
}

void Engine::StepScrollDrag(Vec2 world) {
  GameObject* s = Resolve(dragScroll_);
  if (!s || !s->activeInHierarchy() || !s->scrollView()) return;
  if (pointerHeld_) {
    DragScroll(*s, world);
  } else if (pointerUp_) {
    ScrollView& sv = *s->scrollView();
    if (sv.dragging) {
      sv.dragging = false;
      if (!sv.inertia) sv.velocity = {};
      for (auto& sc : s->scripts_)
        if (sc->enabled) sc->OnEndDrag(world);
    }
    dragScroll_ = {};
  }
}

void Engine::DragScroll(GameObject& view, Vec2 world) {
  ScrollView& sv = *view.scrollView();
  bool began = false;
  if (!sv.dragging && Distance(Vec3(world), Vec3(pressStart_)) > kDragThreshold) {
    sv.dragging = began = true;
    sv.lastPointer = world;
    if (GameObject* b = Resolve(pressedControl_); b && b->button()) b->button()->pressed = false;
    pressedControl_ = {};
    for (auto& sc : view.scripts_)
      if (sc->enabled) sc->OnBeginDrag(world);
  }
  if (!sv.dragging) return;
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
    for (auto& sc : view.scripts_)
      if (sc->enabled) sc->OnDrag(world);
}

void Engine::ReleaseControl(Vec2 world) {
  if (GameObject* b = Resolve(pressedControl_); b && b->button()) {
    Button& btn = *b->button();
    btn.pressed = false;
    if (b->activeInHierarchy() && btn.interactable && ButtonHitArea(b).Contains(world) && btn.onClick)
      btn.onClick();
  }
  pressedControl_ = {};
}

void Engine::StepColliderPointer() {
  GameObject* t = Resolve(mouseTarget_);
  if (!t || !t->activeInHierarchy()) return;
  if (pointerHeld_) {
    for (size_t i = 0; i < t->scripts_.size(); ++i)
      if (t->scripts_[i]->enabled) t->scripts_[i]->OnMouseDrag();
  } else if (pointerUp_) {
    mouseTarget_ = {};
    for (size_t i = 0; i < t->scripts_.size(); ++i)
      if (t->scripts_[i]->enabled) t->scripts_[i]->OnMouseUp();
  }
}

}  // namespace tl
