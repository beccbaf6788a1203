// The per-object drag tools: what each tool does when it is dropped on a "Mold" target. "Cutter"
// and "Glue" work the drone's four mounted sticks one drop at a time, "Glue1" glues once,
// "Scissor" cuts two targets, "Glass" goes under its place, "Jug" pours until the water is full.
#include "experiments/01_stick_drone/indices.h"
#include "experiments/01_stick_drone/stick_drone.h"
#include "framework/drag_drop.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {
namespace {

using namespace drone;

constexpr Vec3 kCutterRest{-6.24f, -1.33f, 0};
constexpr Vec3 kGlueRest{6.99f, 1.99f, 0};
constexpr Vec3 kGlue1Exit{6.89f, 1.13f, 0};
constexpr float kWaterFull = 2.1f, kWaterTop = 2.15f, kWaterRate = 0.5f;
constexpr double kNarrationLastStep = 2.0;  // the character walks in (1 s), the bubble grows (1 s)

// The drone's mounting points (its four sticks first); none outside the drone's scene.
const std::vector<Vec2>& StickPoints(const DragDrop& d) {
  static const std::vector<Vec2> none;
  const SticksDraging* drone = As<SticksDraging>(d.exp1);
  return drone ? drone->pos1 : none;
}

// --- Cutter and Glue: four sticks, one after the other --------------------------------------

class StickSeries : public DragTool {
 public:
  ArrowSpot PressArrow(const DragDrop& d) const override {
    const Vec2 p = ValueAt(StickPoints(d), item2::kFirstStick + d.counter);
    return {p.x, p.y + 2, -90};
  }
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    ++d.counter;
    SetCollider(d.gameObject(), false);
    SetCollider(target, false);
    d.StartChain(Work(d, target));
  }

 protected:
  // From the drop to the tool's return.
  virtual Routine Work(DragDrop& d, ObjectRef target) = 0;

  // A stick is done and the tool is back: sparkle at it, and open the next stick with a hint that
  // starts at the hint point of the tool's item `tool` and ends beside the stick (`dx` to the side).
  // counter is the number of sticks done, so it is the next stick's index.
  static void NextStick(DragDrop& d, int tool, float dx) {
    SetCollider(d.gameObject(), true);
    Sound(sfx::Ding);
    const std::vector<Vec2>& p = StickPoints(d);
    const int next = item2::kFirstStick + d.counter;
    Effect(fx::Sparkle, ValueAt(p, next - 1));
    d.stop = false;
    GameController* gc = d.selection;
    if (gc && d.isCollision) {
      const Vec2 at = ValueAt(p, next);
      gc->HandHintOn(PositionOf(ValueAt(gc->indePos, tool)).xy(), {at.x + dx, at.y + 1, 0}, ValueAt(gc->rot, tool));
    }
    if (gc) GameController::ColliderOn(ValueAt(gc->Items2, next));
  }
};

class Cutter final : public StickSeries {
 protected:
  Routine Work(DragDrop& d, ObjectRef target) override {
    GameObject* self = d.gameObject();
    co_await Move(self, ChildPosition(target.Get(), stick_child::kCutFrom), 1);
    Sound(sfx::Saw);
    co_await Move(self, ChildPosition(target.Get(), stick_child::kCutTo), 1);
    HideSprite(target.Get());
    if (GameObject* piece = Child(target.Get(), stick_child::kScrap)) {
      piece->SetActive(true);
      piece->SetParent(nullptr, true);  // the cut-off end stays where it is
    }
    co_await Move(self, d.pos, 0.5f);
    if (d.counter > piece::kLastStick) {
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      DoMove(self, kCutterRest, 1);  // off the table
      if (GameController* gc = d.selection) {
        Show(ValueAt(gc->Btn, item::kCutter), false);
        gc->NextPhaseButton(item::kGlue);
        GameController::ColliderOn(ValueAt(gc->Items2, item2::kFirstStick));  // the glue starts there
      }
      d.counter = 0;
    } else {
      NextStick(d, item::kCutter, -0.5f);
    }
    d.allowToDrag = true;
  }
};

class Glue final : public StickSeries {
 protected:
  Routine Work(DragDrop& d, ObjectRef target) override {
    GameObject* self = d.gameObject();
    co_await Move(self, ChildPosition(target.Get(), stick_child::kGlueAt), 1);
    GameObject* drop = Child(self, glue_child::kDrop);
    if (!drop) {
      Debug::Warn("Glue: no glue drop (child 0) on the tool");
      co_return;
    }
    Sound(sfx::Squish);  // the bottle is squeezed while the drop grows
    co_await Scale(drop, {1, 1, 1}, 1);
    drop->SetLocalScale({0, 0, 1});
    HideSprite(target.Get());
    Show(Child(target.Get(), stick_child::kGlued), true);
    co_await Move(self, d.pos, 0.5f);
    if (d.counter <= piece::kLastStick) {
      NextStick(d, item::kGlue, 0.5f);
    } else {
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      DoMove(self, kGlueRest, 1);
      if (GameController* gc = d.selection) {
        Show(ValueAt(gc->Btn, item::kGlue), false);
        gc->NextPhaseButton(item::kHub);
      }
      d.counter = 0;
    }
    d.allowToDrag = true;
  }
};

// --- Tools no scene of the game places today ------------------------------------------------
// Their entries in the controller's lists and in their own and their target's children, as a
// scene that uses them lays them out (the drag reactions test's scene does).
namespace glue1 {
enum : int {
  kGlueAt = 0,    // target child: where the drop goes
  kGlued = 1,     // target child: shown once it is glued
  kDrop = 0,      // tool child: grows while the glue is spread
  kNextStep = 2,  // Btn: opens when the tool has left the table
};
}
namespace scissor {
enum : int {
  kCutFrom = 0,        // target child
  kCutTo = 1,          // target child
  kKnot = 2,           // target child: hidden once it is cut
  kBlade = 0,          // tool child: its animation cuts
  kLowered = 3,        // Items: moves down half a unit at the second cut
  kHintFrom = 4,       // indePos: the hand hint after the first cut starts there
  kFirstHintEnd = 2,   // Items2: ... and ends there
  kFirstOpens = 0,     // Items2: collider on after the first cut
  kLastHintEnd = 4,    // Items2: the hand hint after the second cut ends there
  kLastOpensItem = 0,  // Items: collider on after the second cut
  kLastOpens = 3,      // Items2: collider on after the second cut
};
}
namespace glass {
enum : int {
  kPlace = 5,     // Items2: the glass goes under it
  kNextStep = 5,  // Btn
  kOpens = 0,     // Items: collider on once the glass is down
};
}
namespace jug {
enum : int {
  kStream = 0,  // tool child: the pouring particles
  kDry = 1,     // tool child: hidden while it pours
  kWet = 2,     // tool child: shown while it pours
  kSpout = 2,   // target child: where the jug tips over
  kText = 0,    // text: the narration once it is back
  kLine = 6,    // narration line id of that text
  kOpens = 0,   // Items: collider on once it is back
};
}

// --- Glue1: one target, once ----------------------------------------------------------------

// Two units above the target's glue point.
Vec3 Above(GameObject* target) {
  const Vec3 c0 = ChildPosition(target, glue1::kGlueAt);
  return {c0.x, c0.y + 2, 0};
}

class SingleGlue final : public DragTool {
 public:
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    SetCollider(d.gameObject(), false);
    d.StartChain(Spread(d, target));
  }

 private:
  static Routine Spread(DragDrop& d, ObjectRef target) {
    GameObject* self = d.gameObject();
    co_await Move(self, Above(target.Get()), 0.5f);
    co_await Move(self, ChildPosition(target.Get(), glue1::kGlueAt), 0.5f);
    GameObject* drop = Child(self, glue1::kDrop);
    if (!drop) {
      Debug::Warn("Glue1: no glue drop (child 0) on the tool");
      co_return;
    }
    co_await Scale(drop, {1, 1, 1}, 1);
    drop->SetLocalScale({0, 0, 1});
    Show(Child(target.Get(), glue1::kGlued), true);
    co_await Move(self, Above(target.Get()), 0.5f);
    co_await Move(self, kGlue1Exit, 1);
    Effect(fx::Bubbles);
    Sound(sfx::Squish);
    self->SetActive(false);  // the chain goes on: it is not one of the object's routines
    if (d.selection) d.selection->NextPhaseButton(glue1::kNextStep);
    GameController::ColliderOn(target.Get());
  }
};

// --- Scissor: two targets; each cut one falls -------------------------------------------------

class Scissor final : public DragTool {
 public:
  ArrowSpot PressArrow(const DragDrop&) const override { return {-1.2f, -1.27f, -180}; }
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    ++d.counter;
    SetCollider(d.gameObject(), false);
    d.StartChain(Cut(d, target));
  }

 private:
  static Routine Cut(DragDrop& d, ObjectRef target) {
    GameObject* self = d.gameObject();
    co_await Move(self, ChildPosition(target.Get(), scissor::kCutFrom), 1);
    Loop(loop::Scissors, true);
    GameObject* blade = Child(self, scissor::kBlade);
    RestartAnimator(blade);
    co_await Move(self, ChildPosition(target.Get(), scissor::kCutTo), 1);
    Loop(loop::Scissors, false);
    if (GameObject* rope = target.Get()) {  // the cut one falls free
      rope->SetParent(nullptr, true);
      if (rope->body()) rope->body()->dynamic = true;
    }
    if (d.counter > 1 && d.selection)
      if (GameObject* rest = ValueAt(d.selection->Items, scissor::kLowered)) {
        Vec3 p = rest->position();
        p.y -= 0.5f;
        rest->SetPosition(p);
      }
    SetAnimator(blade, false);
    Show(Child(target.Get(), scissor::kKnot), false);
    co_await Move(self, d.pos, 1);

    GameController* gc = d.selection;
    if (d.counter == 1) {
      Sound(sfx::Ding);
      if (gc) {
        gc->HandHintOn(PositionOf(ValueAt(gc->indePos, scissor::kHintFrom)).xy(),
                       PositionOf(ValueAt(gc->Items2, scissor::kFirstHintEnd)), {0, 0, -220});
        GameController::ColliderOn(ValueAt(gc->Items2, scissor::kFirstOpens));
      }
      d.allowToDrag = true;
      SetCollider(self, true);
    } else {
      Sound(sfx::Twinkle);
      Effect(fx::Bubbles);
      if (gc) {
        gc->HandHintOn({-3.64f, 0.62f}, PositionOf(ValueAt(gc->Items2, scissor::kLastHintEnd)), {0, 0, -67});
        GameController::ColliderOn(ValueAt(gc->Items, scissor::kLastOpensItem));
        GameController::ColliderOn(ValueAt(gc->Items2, scissor::kLastOpens));
      }
      self->SetActive(false);
    }
    d.stop = false;
  }
};

// --- Glass ------------------------------------------------------------------------------------

class Glass final : public DragTool {
 public:
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    SetCollider(d.gameObject(), false);
    SetCollider(target, false);
    d.StartChain(Place(d));
  }

 private:
  // Over its place, then down under it.
  static Routine Place(DragDrop& d) {
    GameObject* self = d.gameObject();
    ObjectRef place = d.selection ? ValueAt(d.selection->Items2, glass::kPlace) : nullptr;
    co_await Move(self, PositionOf(place.Get()), 1);
    const Vec3 p = PositionOf(place.Get());
    co_await Move(self, {p.x, p.y - 2.5f, 0}, 1);
    Sound(sfx::Ding);
    Effect(fx::Sparkle);
    if (d.selection) {
      d.selection->NextPhaseButton(glass::kNextStep);
      GameController::ColliderOn(ValueAt(d.selection->Items, glass::kOpens));
    }
    SetCollider(self, false);
  }
};

// --- Jug: pours until the water is full -------------------------------------------------------

// The narration's last step for the jug: its usual fire loop and line, and the pour's applause.
Routine JugNarrationEnd() {
  co_await Wait(kNarrationLastStep);
  Effect(fx::Sparkle);
  Sound(sfx::Squish);
  FireLoop(loop::Typing, true);
}

Routine JugRotation(DragDrop& d) {
  GameObject* self = d.gameObject();
  GameObject* stream = Child(self, jug::kStream);
  if (stream && stream->particles()) stream->particles()->Stop();
  co_await Wait(0.5);
  Show(Child(self, jug::kWet), false);
  Loop(1, false);  // stops the first loop channel, whatever it plays: the pouring
  co_await Rotate(self, {0, 0, 0}, 1);
  co_await Move(self, d.pos, 0.5f);
  if (d.TextScript) d.TextScript->NarrationStep(jug::kText, jug::kLine);
  if (d.selection) d.selection->StartCoroutine(JugNarrationEnd());
  self->SetActive(false);
  if (d.selection) GameController::ColliderOn(ValueAt(d.selection->Items, jug::kOpens));
}

class Jug final : public DragTool {
 public:
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    SetCollider(d.gameObject(), false);
    SetCollider(target, false);
    d.StartChain(Pour(d, target));
  }

  void Continuous(DragDrop& d) override {
    Sprite* level = d.water ? d.water->sprite() : nullptr;
    if (!level) {
      d.isJug = false;
      Debug::Warn("Jug: no water level to fill");
      return;
    }
    if (level->size.y < kWaterFull) {
      level->size.y += kWaterRate * static_cast<float>(Time::deltaTime());
      return;
    }
    d.isJug = false;
    level->size.y = kWaterTop;
    d.StartCoroutine(JugRotation(d));
  }

 private:
  // Over the glass, tilted, then pouring: Continuous fills the water each frame from here.
  static Routine Pour(DragDrop& d, ObjectRef target) {
    GameObject* self = d.gameObject();
    co_await Move(self, ChildPosition(target.Get(), jug::kSpout), 1);
    co_await Rotate(self, {0, 0, -90}, 0.5f);
    Effect(fx::SteamPuff);
    GameObject* stream = Child(self, jug::kStream);
    if (stream && stream->particles()) stream->particles()->Play();
    Show(Child(self, jug::kDry), false);
    Show(Child(self, jug::kWet), true);
    d.isJug = true;
    Loop(loop::Pouring, true);
  }
};

}  // namespace

const ExperimentFolder kDragTools([](ScriptRegistry&) {
  RegisterDragTool("Cutter", std::make_unique<Cutter>());
  RegisterDragTool("Glue", std::make_unique<Glue>());
  RegisterDragTool("Glue1", std::make_unique<SingleGlue>());
  RegisterDragTool("Scissor", std::make_unique<Scissor>());
  RegisterDragTool("Glass", std::make_unique<Glass>());
  RegisterDragTool("Jug", std::make_unique<Jug>());
});

}  // namespace tl
