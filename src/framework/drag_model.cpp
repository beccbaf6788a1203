// The scene-level drag model: the per-frame dispatch, the press over the declared candidates, the
// follow with its movement gate and drop branches, and the release back to the pick point.
#include "framework/drag_model.h"

#include <algorithm>
#include <cmath>

#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "shell/game_manager.h"

namespace tl {

Vec3 PointerWorld() {
  Vec3 p = Camera::ScreenToWorldPoint(Input::mousePosition());
  p.z = 0;
  return p;
}

void TapFeedback(int sound, int particle, Vec3 at) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->OneShotSound(sound);
  if (particle >= 0) gm->Particles(particle, at.x, at.y);
}

ArrowHint ArrowHint::At(Vec2 p, float rotZ) {
  return {Kind::At, [p](int) { return p; }, rotZ};
}
ArrowHint ArrowHint::At(std::function<Vec2(int)> p, float rotZ) { return {Kind::At, std::move(p), rotZ}; }
ArrowHint ArrowHint::Off() { return {Kind::Off, {}, 0}; }
ArrowHint ArrowHint::Untouched() { return {Kind::Untouched, {}, 0}; }

Placement Placement::MoveTo(Vec3 p, float seconds) {
  return {false, [p] { return p; }, seconds};
}
Placement Placement::MoveTo(std::function<Vec3()> p, float seconds) { return {false, std::move(p), seconds}; }
Placement Placement::LocalMoveTo(Vec3 p, float seconds) {
  return {true, [p] { return p; }, seconds};
}
Placement Placement::LocalMoveTo(std::function<Vec3()> p, float seconds) { return {true, std::move(p), seconds}; }

bool HeldIdentity::Matches(const GameObject* o) const {
  if (!o) return false;
  if (list_) return std::find(list_->begin(), list_->end(), o) != list_->end();
  return o->name() == name_;
}

DragScript::DragScript(DragSettings settings) : settings_(std::move(settings)) {}

void DragFields::BindDragFields(FieldBinder& b) {
  b.Field("selection", selection);
  b.Field("TextScript", TextScript);
  b.Field("selectedItem", selectedItem);
  b.Field("previousPosition", previousPosition);
  b.Field("location", location);
  b.Field("lastPosition", lastPosition);
  b.Field("stop", stop);
  b.Field("counter", counter);
}

void DragFields::Narrate(int text, int line) {
  if (TextScript) TextScript->NarrationStep(text, line);
}

void DragScript::Bind(FieldBinder& b) {
  BindDragFields(b);
  if (settings_.restoresRotation) b.Field("previousRotaion", previousRotaion);
}

void DragScript::AddCandidate(GameObject*& object, bool& flag, PickActions actions, PickHook onPick) {
  candidates_.push_back({&object, nullptr, &flag, std::move(actions), std::move(onPick)});
}

void DragScript::AddCandidate(std::vector<GameObject*>& list, bool& flag, PickActions actions, PickHook onPick) {
  candidates_.push_back({nullptr, &list, &flag, std::move(actions), std::move(onPick)});
}

void DragScript::AddDrop(HeldIdentity held, DropTarget target, DropStep step) {
  drops_.push_back({std::move(held), std::move(target), std::move(step)});
}

void DragScript::Update() {
  // A press and a release in the same frame run only the press: the release is not seen, and
  // the object stays held until the next release.
  if (Input::GetMouseButtonDown(0))
    OnTouchBegin();
  else if (Input::GetMouseButtonUp(0))
    OnTouchEnded();
  else if (Input::GetMouseButton(0))
    OnTouchMoved();
  ContinuousWork();
  AnimatePoses();
}

DragScript::Posed& DragScript::PoseOf(GameObject* o) {
  for (Posed& p : posed_)
    if (p.object.Get() == o) return p;
  posed_.push_back({o, o->position().x, -1});
  return posed_.back();
}

// Drawn poses only: nothing here moves an object or touches its collider.
void DragScript::AnimatePoses() {
  const float dt = Time::deltaTime();
  if (GameObject* held = selectedItem) PoseOf(held);
  for (auto p = posed_.begin(); p != posed_.end();) {
    GameObject* o = p->object.Get();
    if (!o) {
      p = posed_.erase(p);
      continue;
    }
    GameObject::VisualPose& pose = o->visualPose;
    const float x = o->position().x;
    float lean = 0;
    if (o == selectedItem && dt > 0) {
      const float speed = (x - p->lastX) / dt;
      lean = std::min(std::max(-speed * kLeanPerSpeed, -kMaxLean), kMaxLean);
    }
    p->lastX = x;
    if (dt > 0) pose.tilt += (lean - pose.tilt) * (1 - std::exp(-kLeanRate * dt));
    if (std::fabs(pose.tilt) < 0.05f && lean == 0) pose.tilt = 0;
    if (p->squashAge >= 0) {
      p->squashAge += dt;
      const float t = std::min(p->squashAge / kSquashSeconds, 1.0f);
      const float k = kSquashDepth * std::sin(t * 3.14159265f) * (1 - t);
      pose.squash = {1 + k, 1 - k};
      if (t >= 1) {
        pose.squash = {1, 1};
        p->squashAge = -1;
      }
    }
    if (pose.IsRest() && o != selectedItem && p->squashAge < 0)
      p = posed_.erase(p);
    else
      ++p;
  }
}

namespace {
bool Hit(const GameObject* o, Vec3 at) { return o && o->ColliderBounds().Contains(at.xy()); }
void DisableCollider(GameObject* o) {
  if (o && o->collider()) o->collider()->enabled = false;
}
}  // namespace

Rect TouchArea(const GameObject* o) {
  Rect r = o ? o->ColliderBounds() : Rect{};
  if (r.empty) return r;
  const Vec2 c = r.Center(), size = r.Size();
  return Rect::FromCenter(c, {std::max(size.x, kMinTouchSize), std::max(size.y, kMinTouchSize)});
}

void DragScript::OnTouchBegin() {
  location = PointerWorld();
  if (stop) return;
  // stop is read only above: every candidate is tested, and a later pick replaces an earlier one.
  // By index and by copy: a hook may declare further candidates.
  bool picked = false;
  for (size_t k = 0; k < candidates_.size(); ++k) {
    const Candidate c = candidates_[k];
    if (!*c.flag || (c.actions.when && !c.actions.when())) continue;
    if (c.object) {
      if (Hit(*c.object, location)) {
        Pick(*c.object, 0, c);
        picked = true;
      }
      continue;
    }
    for (size_t i = 0; i < c.list->size(); ++i) {
      GameObject* element = (*c.list)[i];
      if (!Hit(element, location)) continue;
      if (settings_.writesCounter) counter = static_cast<int>(i);
      Pick(element, static_cast<int>(i), c);
      picked = true;
      break;
    }
  }
  if (!picked) PickNearby();
}

// A press beside every collider still picks a thin object when it lands in that object's touch
// area: the pickable object whose area holds the press and whose middle is nearest wins.
void DragScript::PickNearby() {
  const Candidate* best = nullptr;
  GameObject* bestObject = nullptr;
  int bestIndex = 0;
  float bestDistance = 0;
  auto consider = [&](const Candidate& c, GameObject* o, int index) {
    const Rect area = TouchArea(o);
    if (!area.Contains(location.xy())) return;
    const Vec2 mid = area.Center();
    const float dx = mid.x - location.x, dy = mid.y - location.y;
    const float distance = dx * dx + dy * dy;
    if (best && distance >= bestDistance) return;
    best = &c;
    bestObject = o;
    bestIndex = index;
    bestDistance = distance;
  };
  for (const Candidate& c : candidates_) {
    if (!*c.flag || (c.actions.when && !c.actions.when())) continue;
    if (c.object) {
      consider(c, *c.object, 0);
      continue;
    }
    for (size_t i = 0; i < c.list->size(); ++i) consider(c, (*c.list)[i], static_cast<int>(i));
  }
  if (!best) return;
  const Candidate c = *best;  // a hook may declare further candidates
  if (c.list && settings_.writesCounter) counter = bestIndex;
  Pick(bestObject, bestIndex, c);
}

void DragScript::Pick(GameObject* picked, int index, const Candidate& c) {
  const PickActions& a = c.actions;
  if (a.tapFeedback) TapFeedback(settings_.tapSound, a.particle >= 0 ? a.particle : settings_.tapParticle, location);
  if (selection) {
    if (a.handHint) {
      selection->isActive = false;
      switch (settings_.handAtPick) {
        case HandAtPick::Killed:
          selection->HandHintKilled();
          break;
        case HandAtPick::Hidden:
          if (selection->handIndicator) selection->handIndicator->SetActive(false);
          break;
        case HandAtPick::KilledThenOff:
          selection->HandHintKilled();
          selection->HandHintOff();
          break;
      }
    }
    if (a.arrow.kind == ArrowHint::Kind::At && a.arrow.point) {
      const Vec2 p = a.arrow.point(index);
      selection->ArrowAt(p.x, p.y, a.arrow.rotZ);
    } else if (a.arrow.kind == ArrowHint::Kind::Off) {
      selection->ArrowOff();
    }
  }
  // The angles are taken before the hook, which may turn the object.
  if (a.holds && settings_.restoresRotation) previousRotaion = picked->eulerAngles();
  if (c.onPick) c.onPick(picked, index);
  if (!a.holds) return;
  stop = true;
  selectedItem = picked;
  if (Body* body = picked->body()) body->held = true;
  if (a.mold) SetDrawLayerRecursive(picked, "Mold");
  previousPosition = picked->position();
}

void DragScript::OnTouchMoved() {
  GameObject* item = selectedItem;
  if (!item) return;
  location = PointerWorld();
  Follow(item);
  if (Distance(lastPosition, item->position()) == 0) return;
  if (TryDrop(item)) return;  // a drop frame leaves lastPosition as it was
  if (settings_.tracksMovement) lastPosition = item->position();
}

void DragScript::Follow(GameObject* item) {
  if (item->name() != settings_.noFollowName) {
    item->SetPosition(location);
    return;
  }
  if (settings_.noFollow != NoFollow::Clamped) return;
  const Rect area = NoFollowArea();
  if (area.empty) return;
  // min/max rather than std::clamp: a scene whose bounds are swapped gets a point, not undefined behaviour.
  const float x = std::min(std::max(location.x, area.minX), area.maxX);
  const float y = std::min(std::max(location.y, area.minY), area.maxY);
  item->SetPosition({x, y, 0});
}

bool DragScript::TryDrop(GameObject* item) {
  for (size_t k = 0; k < drops_.size(); ++k) {
    const Drop& d = drops_[k];
    if (!d.held.Matches(item) || (d.step.when && !d.step.when())) continue;
    // Only the first branch that matches is tested.
    GameObject* target = d.target.Get();
    if (!target || !target->ColliderBounds().Intersects(item->ColliderBounds())) return false;
    const DropStep s = d.step;  // a copy: the hooks may declare further drops
    selectedItem = nullptr;     // the coming release finds nothing to put back
    if (Body* body = item->body()) body->held = false;
    DisableCollider(item);
    if (s.disablesTarget) DisableCollider(target);
    if (s.toDefault) SetDrawLayerRecursive(item, "Default");
    if (selection) selection->ArrowOff();
    if (s.atDrop) s.atDrop(item);
    const Vec3 to = s.place.point ? s.place.point() : item->position();
    TweenRef tween = s.place.local ? DoLocalMove(item, to, s.place.seconds) : DoMove(item, to, s.place.seconds);
    // The landing squash starts before the reaction, which may hide the object or start its own
    // tweens; the squash is drawn only, so neither sees it.
    tween.OnComplete([onArrive = s.onArrive, item, alive = std::weak_ptr<bool>(alive_), this] {
      if (!alive.expired()) PoseOf(item).squashAge = 0;
      if (onArrive) onArrive(item);
    });
    if (s.clearsStop) stop = false;
    return true;
  }
  return false;
}

void DragScript::OnTouchEnded() {
  GameObject* item = selectedItem;
  if (!item) return;
  RestoreOnRelease(item);
  if (settings_.restoresRotation) item->SetEulerAngles(previousRotaion);
  item->SetPosition(previousPosition);
  SetDrawLayerRecursive(item, "Default");
  selectedItem = nullptr;
  if (Body* body = item->body()) body->held = false;
  stop = false;
}

bool DragScript::Pickable(const GameObject* o) const {
  if (!o) return false;
  for (const Candidate& c : candidates_) {
    if (!c.flag || !*c.flag) continue;
    if (c.object && *c.object == o) return true;
    if (c.list && std::find(c.list->begin(), c.list->end(), o) != c.list->end()) return true;
  }
  return false;
}

std::vector<DragScript::NextMove> DragScript::NextMoves() const {
  std::vector<NextMove> moves;
  if (stop || selectedItem) return moves;
  auto offer = [&](const Candidate& c, GameObject* o) {
    if (!o || !o->activeInHierarchy() || TouchArea(o).empty) return;
    NextMove m{o, nullptr};
    if (c.actions.holds) {
      bool dropsSomewhere = false, dropsNow = false;
      for (const Drop& d : drops_) {
        if (!d.held.Matches(o)) continue;
        dropsSomewhere = true;
        if (d.step.when && !d.step.when()) continue;
        GameObject* target = d.target.Get();
        dropsNow = target && target->activeInHierarchy();  // its collider may come on at the pick
        if (dropsNow) m.target = target;
        break;  // only the first matching branch is ever tested
      }
      // An object whose drop waits for another step first (its branch or its target not there
      // yet) is not a move yet; one with no drop at all is a tap that holds.
      if (dropsSomewhere && !dropsNow) return;
    }
    moves.push_back(m);
  };
  for (const Candidate& c : candidates_) {
    if (!*c.flag || (c.actions.when && !c.actions.when())) continue;
    if (c.object) {
      offer(c, *c.object);
      continue;
    }
    for (GameObject* element : *c.list) offer(c, element);
  }
  return moves;
}

}  // namespace tl
