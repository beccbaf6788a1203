// The per-object drag tool: its press with the name check, the drag and release events of its
// collider, and the overlap with a "Mold" target that starts its reaction.
#include "framework/drag_drop.h"

#include "framework/drag_model.h"
#include "framework/experiment_fields.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"

namespace tl {

namespace {
constexpr int kTapSound = 3;
constexpr Vec3 kCutterRest{-6.24f, -1.33f, 0};
constexpr Vec3 kGlueRest{6.99f, 1.99f, 0};
constexpr int kGlueSqueeze = 19;  // effect sound of glue pressed on
constexpr Vec3 kGlue1Exit{6.89f, 1.13f, 0};
constexpr float kWaterFull = 2.1f, kWaterTop = 2.15f, kWaterRate = 0.5f;
constexpr double kNarrationLastStep = 2.0;  // the character walks in (1 s), the bubble grows (1 s)

template <class T>
T ValueAt(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : T{};
}
GameObject* Child(GameObject* o, int k) { return o ? o->GetChild(k) : nullptr; }
Vec3 ChildAt(GameObject* o, int k) {
  GameObject* c = Child(o, k);
  return c ? c->position() : (o ? o->position() : Vec3{});
}
void SetCollider(GameObject* o, bool on) {
  if (o && o->collider()) o->collider()->enabled = on;
}
void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void HideSprite(GameObject* o) {
  if (o && o->sprite()) o->sprite()->enabled = false;
}
Vec3 PositionOf(GameObject* o) { return o ? o->position() : Vec3{}; }
GameManager* Gm() { return GameManager::Instance(); }
void Sound(int i) {
  if (GameManager* gm = Gm()) gm->OneShotSound(i);
}
void Effect(int i, Vec2 at = {}) {
  if (GameManager* gm = Gm()) gm->Particles(i, at.x, at.y);
}
void Loop(int i, bool on) {
  if (GameManager* gm = Gm()) gm->AudioSourceLoop(i, on);
}
}  // namespace

void DragDrop::Bind(FieldBinder& b) {
  b.Field("selection", selection);
  b.Field("TextScript", TextScript);
  b.Field("Obj_Name", Obj_Name);
  b.Field("OffSet", OffSet);
  b.Field("screenPoint", screenPoint);
  b.Field("stop", stop);
  b.Field("selectedItem", selectedItem);
  b.Field("previousPosition", previousPosition);
  b.Field("location", location);
  b.Field("pos", pos);
  b.Field("allowToDrag", allowToDrag);
  b.Field("isJug", isJug);
  b.Field("exp1", exp1);
  b.Field("water", water);
  b.Field("counter", counter);
  b.Field("isCollision", isCollision);
}

void DragDrop::Start() { counter = 0; }

bool DragDrop::NameMatches() const { return gameObject()->name() == Obj_Name; }

void DragDrop::Update() {
  if (Input::GetMouseButtonDown(0)) OnTouchBegin();
  if (isJug) MixtureFilling();
}

void DragDrop::OnTouchBegin() {
  location = PointerWorld();
  if (stop || !NameMatches()) return;
  GameObject* self = gameObject();
  pos = self->position();  // every press that gets this far moves the return point, hit or not
  if (!self->ColliderBounds().Contains(location.xy())) return;
  TapFeedback(kTapSound, -1, location);
  if (selection) {
    selection->isActive = false;
    selection->HandHintKilled();
    selection->HandHintOff();
    const ArrowSpot a = PressArrow();
    selection->ArrowAt(a.x, a.y, a.rotZ);
  }
  selectedItem = self;
  stop = true;
  SetDrawLayerRecursive(self, "Mold");
  previousPosition = self->position();
}

void DragDrop::OnMouseDrag() {
  if (!NameMatches() || !allowToDrag) return;
  Vec3 p = PointerWorld() + OffSet;
  p.z = 0;
  gameObject()->SetPosition(p);
  if (selection) {
    selection->isActive = false;
    if (selection->handIndicator) selection->handIndicator->SetActive(false);
    selection->HandHintOff();
  }
}

void DragDrop::OnMouseUp() {
  if (!NameMatches() || !allowToDrag) return;
  gameObject()->SetPosition(pos);
  if (selection) selection->HandHintOff();
}

void DragDrop::OnTriggerEnter(GameObject* other) {
  if (!other || other->tag() != "Mold") return;
  SetDrawLayerRecursive(gameObject(), "Default");
  if (selection) selection->ArrowOff();
  if (allowToDrag) Reaction(other);
}

DragDrop::ArrowSpot DragDrop::PressArrow() const {
  const std::string& name = gameObject()->name();
  if (name == "Cutter" || name == "Glue") {
    const Vec2 p = exp1 ? ValueAt(exp1->pos1, counter) : Vec2{};
    return {p.x, p.y + 2, -90};
  }
  if (name == "Scissor") return {-1.2f, -1.27f, -180};
  return {0.04f, 0.9f, -90};
}

void DragDrop::Reaction(GameObject* target) {
  GameObject* self = gameObject();
  const std::string& name = self->name();
  if (name == "Cutter" || name == "Glue") {
    allowToDrag = false;
    ++counter;
    SetCollider(self, false);
    SetCollider(target, false);
    const bool cutter = name == "Cutter";
    DoMove(self, ChildAt(target, cutter ? 0 : 2), 1).OnComplete([this, target, cutter] {
      if (cutter)
        CutterCut(target);
      else
        GlueSpread(target);
    });
  } else if (name == "Glue1") {
    allowToDrag = false;
    SetCollider(self, false);
    const Vec3 c0 = ChildAt(target, 0);
    DoMove(self, {c0.x, c0.y + 2, 0}, 0.5f).OnComplete([this, target] { Glue1Spread(target); });
  } else if (name == "Scissor") {
    allowToDrag = false;
    ++counter;
    SetCollider(self, false);
    DoMove(self, ChildAt(target, 0), 1).OnComplete([this, target] { ScissorCut(target); });
  } else if (name == "Glass") {
    allowToDrag = false;
    SetCollider(self, false);
    SetCollider(target, false);
    GameObject* place = selection ? ValueAt(selection->Items2, 5) : nullptr;
    DoMove(self, PositionOf(place), 1).OnComplete([this, place] {
      const Vec3 p = PositionOf(place);
      DoMove(gameObject(), {p.x, p.y - 2.5f, 0}, 1).OnComplete([this] { GlassPlaced(); });
    });
  } else if (name == "Jug") {
    allowToDrag = false;
    SetCollider(self, false);
    SetCollider(target, false);
    DoMove(self, ChildAt(target, 2), 1).OnComplete([this] { JugPour(); });
  }
}

// --- Cutter: four sticks, one after the other ---------------------------------------------------

// A stick is done and the tool is back: sparkle at it, and open the next stick with a hint that
// starts at the tool's hint point `hint` and ends beside the stick (`dx` to the side).
void DragDrop::NextStick(int hint, float dx) {
  SetCollider(gameObject(), true);
  Sound(15);
  const std::vector<Vec2> none;
  const std::vector<Vec2>& p = exp1 ? exp1->pos1 : none;
  Effect(6, ValueAt(p, counter - 1));
  stop = false;
  if (selection && isCollision) {
    const Vec2 next = ValueAt(p, counter);
    selection->HandHintOn(PositionOf(ValueAt(selection->indePos, hint)).xy(), {next.x + dx, next.y + 1, 0},
                          ValueAt(selection->rot, hint));
  }
  if (selection) GameController::ColliderOn(ValueAt(selection->Items2, counter));
}

void DragDrop::CutterCut(GameObject* target) {
  Sound(2);
  DoMove(gameObject(), ChildAt(target, 1), 1).OnComplete([this, target] {
    HideSprite(target);
    if (GameObject* piece = Child(target, 5)) {
      piece->SetActive(true);
      piece->SetParent(nullptr, true);  // the cut-off end stays where it is
    }
    DoMove(gameObject(), pos, 0.5f).OnComplete([this] { CutterDone(); });
  });
}

void DragDrop::CutterDone() {
  GameObject* self = gameObject();
  if (counter > 3) {
    Sound(17);
    Effect(9);
    DoMove(self, kCutterRest, 1);  // off the table
    if (selection) {
      Show(ValueAt(selection->Btn, 1), false);
      selection->NextPhaseButton(2);
      GameController::ColliderOn(ValueAt(selection->Items2, 0));  // the glue starts at the first stick
    }
    counter = 0;
  } else {
    NextStick(1, -0.5f);
  }
  allowToDrag = true;
}

// --- Glue: four sticks, one after the other -----------------------------------------------------

void DragDrop::GlueSpread(GameObject* target) {
  GameObject* drop = Child(gameObject(), 0);
  if (!drop) {
    Debug::Warn("Glue: no glue drop (child 0) on the tool");
    return;
  }
  Sound(kGlueSqueeze);  // the bottle is squeezed while the drop grows
  DoScale(drop, {1, 1, 1}, 1).OnComplete([this, drop, target] {
    drop->SetLocalScale({0, 0, 1});
    HideSprite(target);
    Show(Child(target, 3), true);
    DoMove(gameObject(), pos, 0.5f).OnComplete([this] { GlueDone(); });
  });
}

void DragDrop::GlueDone() {
  GameObject* self = gameObject();
  if (counter <= 3) {
    NextStick(2, 0.5f);
  } else {
    Sound(17);
    Effect(9);
    DoMove(self, kGlueRest, 1);
    if (selection) {
      Show(ValueAt(selection->Btn, 2), false);
      selection->NextPhaseButton(3);
    }
    counter = 0;
  }
  allowToDrag = true;
}

// --- Glue1: one target, once ----------------------------------------------------------------

void DragDrop::Glue1Spread(GameObject* target) {
  DoMove(gameObject(), ChildAt(target, 0), 0.5f).OnComplete([this, target] {
    GameObject* drop = Child(gameObject(), 0);
    if (!drop) {
      Debug::Warn("Glue1: no glue drop (child 0) on the tool");
      return;
    }
    DoScale(drop, {1, 1, 1}, 1).OnComplete([this, drop, target] {
      drop->SetLocalScale({0, 0, 1});
      Show(Child(target, 1), true);
      const Vec3 c0 = ChildAt(target, 0);
      DoMove(gameObject(), {c0.x, c0.y + 2, 0}, 0.5f).OnComplete([this, target] {
        DoMove(gameObject(), kGlue1Exit, 1).OnComplete([this, target] {
          Effect(0);
          Sound(19);
          gameObject()->SetActive(false);
          if (selection) selection->NextPhaseButton(2);
          GameController::ColliderOn(target);
        });
      });
    });
  });
}

// --- Scissor: two targets; each cut one falls -------------------------------------------------

void DragDrop::ScissorCut(GameObject* target) {
  Loop(1, true);
  GameObject* blade = Child(gameObject(), 0);
  if (blade && blade->animator()) {
    blade->animator()->SetEnabled(true);
    blade->animator()->Reset();
  }
  DoMove(gameObject(), ChildAt(target, 1), 1).OnComplete([this, target, blade] {
    Loop(1, false);
    target->SetParent(nullptr, true);
    if (target->body()) target->body()->dynamic = true;
    if (counter > 1 && selection)
      if (GameObject* rest = ValueAt(selection->Items, 3)) {
        Vec3 p = rest->position();
        p.y -= 0.5f;
        rest->SetPosition(p);
      }
    if (blade && blade->animator()) blade->animator()->SetEnabled(false);
    Show(Child(target, 2), false);
    DoMove(gameObject(), pos, 1).OnComplete([this] { ScissorDone(); });
  });
}

void DragDrop::ScissorDone() {
  if (counter == 1) {
    Sound(15);
    if (selection) {
      selection->HandHintOn(PositionOf(ValueAt(selection->indePos, 4)).xy(), PositionOf(ValueAt(selection->Items2, 2)),
                            {0, 0, -220});
      GameController::ColliderOn(ValueAt(selection->Items2, 0));
    }
    allowToDrag = true;
    SetCollider(gameObject(), true);
  } else {
    Sound(18);
    Effect(0);
    if (selection) {
      selection->HandHintOn({-3.64f, 0.62f}, PositionOf(ValueAt(selection->Items2, 4)), {0, 0, -67});
      GameController::ColliderOn(ValueAt(selection->Items, 0));
      GameController::ColliderOn(ValueAt(selection->Items2, 3));
    }
    gameObject()->SetActive(false);
  }
  stop = false;
}

// --- Glass ------------------------------------------------------------------------------------

void DragDrop::GlassPlaced() {
  Sound(15);
  Effect(6);
  if (selection) {
    selection->NextPhaseButton(5);
    GameController::ColliderOn(ValueAt(selection->Items, 0));
  }
  SetCollider(gameObject(), false);
}

// --- Jug: pours until the water is full -------------------------------------------------------

void DragDrop::JugPour() {
  DoRotate(gameObject(), {0, 0, -90}, 0.5f).OnComplete([this] {
    Effect(7);
    GameObject* stream = Child(gameObject(), 0);
    if (stream && stream->particles()) stream->particles()->Play();
    Show(Child(gameObject(), 1), false);
    Show(Child(gameObject(), 2), true);
    isJug = true;
    Loop(11, true);
  });
}

void DragDrop::MixtureFilling() {
  Sprite* level = water ? water->sprite() : nullptr;
  if (!level) {
    isJug = false;
    Debug::Warn("Jug: no water level to fill");
    return;
  }
  if (level->size.y < kWaterFull) {
    level->size.y += kWaterRate * static_cast<float>(Time::deltaTime());
    return;
  }
  isJug = false;
  level->size.y = kWaterTop;
  StartCoroutine(JugRotation());
}

Routine DragDrop::JugRotation() {
  GameObject* stream = Child(gameObject(), 0);
  if (stream && stream->particles()) stream->particles()->Stop();
  co_await Wait(0.5);
  Show(Child(gameObject(), 2), false);
  Loop(1, false);  // stops the first loop channel, whatever it plays: the pouring
  DoRotate(gameObject(), {0, 0, 0}, 1).OnComplete([this] {
    DoMove(gameObject(), pos, 0.5f).OnComplete([this] {
      if (TextScript) TextScript->NarrationStep(0, 6);
      if (selection) selection->StartCoroutine(JugNarrationEnd());
      gameObject()->SetActive(false);
      if (selection) GameController::ColliderOn(ValueAt(selection->Items, 0));
    });
  });
}

// The narration's last step for the jug: its usual fire loop and line, and the pour's applause.
Routine DragDrop::JugNarrationEnd() {
  co_await Wait(kNarrationLastStep);
  Effect(6);
  Sound(19);
  if (GameManager* gm = Gm()) gm->AudioFireLoop(23, true);
}

}  // namespace tl
