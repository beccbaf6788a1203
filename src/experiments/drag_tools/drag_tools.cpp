// The per-object drag tools: what each tool does when it is dropped on a "Mold" target. "Cutter"
// and "Glue" work the drone's four mounted sticks one drop at a time, "Glue1" glues once,
// "Scissor" cuts two targets, "Glass" goes under its place, "Jug" pours until the water is full.
#include "experiments/01_stick_drone/sticks_draging.h"
#include "experiments/experiments.h"
#include "framework/drag_drop.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {
namespace {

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
    const Vec2 p = ValueAt(StickPoints(d), d.counter);
    return {p.x, p.y + 2, -90};
  }
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    ++d.counter;
    SetCollider(d.gameObject(), false);
    SetCollider(target, false);
    DoMove(d.gameObject(), ChildPosition(target, FirstPoint()), 1).OnComplete([this, &d, target] { Work(d, target); });
  }

 protected:
  virtual int FirstPoint() const = 0;
  virtual void Work(DragDrop& d, GameObject* target) = 0;

  // A stick is done and the tool is back: sparkle at it, and open the next stick with a hint that
  // starts at the tool's hint point `hint` and ends beside the stick (`dx` to the side).
  static void NextStick(DragDrop& d, int hint, float dx) {
    SetCollider(d.gameObject(), true);
    Sound(sfx::Ding);
    const std::vector<Vec2>& p = StickPoints(d);
    Effect(fx::Sparkle, ValueAt(p, d.counter - 1));
    d.stop = false;
    GameController* gc = d.selection;
    if (gc && d.isCollision) {
      const Vec2 next = ValueAt(p, d.counter);
      gc->HandHintOn(PositionOf(ValueAt(gc->indePos, hint)).xy(), {next.x + dx, next.y + 1, 0}, ValueAt(gc->rot, hint));
    }
    if (gc) GameController::ColliderOn(ValueAt(gc->Items2, d.counter));
  }
};

class Cutter final : public StickSeries {
 protected:
  int FirstPoint() const override { return 0; }
  void Work(DragDrop& d, GameObject* target) override {
    Sound(sfx::Saw);
    DoMove(d.gameObject(), ChildPosition(target, 1), 1).OnComplete([&d, target] {
      HideSprite(target);
      if (GameObject* piece = Child(target, 5)) {
        piece->SetActive(true);
        piece->SetParent(nullptr, true);  // the cut-off end stays where it is
      }
      DoMove(d.gameObject(), d.pos, 0.5f).OnComplete([&d] { Done(d); });
    });
  }

 private:
  static void Done(DragDrop& d) {
    if (d.counter > 3) {
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      DoMove(d.gameObject(), kCutterRest, 1);  // off the table
      if (GameController* gc = d.selection) {
        Show(ValueAt(gc->Btn, 1), false);
        gc->NextPhaseButton(2);
        GameController::ColliderOn(ValueAt(gc->Items2, 0));  // the glue starts at the first stick
      }
      d.counter = 0;
    } else {
      NextStick(d, 1, -0.5f);
    }
    d.allowToDrag = true;
  }
};

class Glue final : public StickSeries {
 protected:
  int FirstPoint() const override { return 2; }
  void Work(DragDrop& d, GameObject* target) override {
    GameObject* drop = Child(d.gameObject(), 0);
    if (!drop) {
      Debug::Warn("Glue: no glue drop (child 0) on the tool");
      return;
    }
    Sound(sfx::Squish);  // the bottle is squeezed while the drop grows
    DoScale(drop, {1, 1, 1}, 1).OnComplete([&d, drop, target] {
      drop->SetLocalScale({0, 0, 1});
      HideSprite(target);
      Show(Child(target, 3), true);
      DoMove(d.gameObject(), d.pos, 0.5f).OnComplete([&d] { Done(d); });
    });
  }

 private:
  static void Done(DragDrop& d) {
    if (d.counter <= 3) {
      NextStick(d, 2, 0.5f);
    } else {
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      DoMove(d.gameObject(), kGlueRest, 1);
      if (GameController* gc = d.selection) {
        Show(ValueAt(gc->Btn, 2), false);
        gc->NextPhaseButton(3);
      }
      d.counter = 0;
    }
    d.allowToDrag = true;
  }
};

// --- Glue1: one target, once ----------------------------------------------------------------

class SingleGlue final : public DragTool {
 public:
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    SetCollider(d.gameObject(), false);
    const Vec3 c0 = ChildPosition(target, 0);
    DoMove(d.gameObject(), {c0.x, c0.y + 2, 0}, 0.5f).OnComplete([&d, target] { Spread(d, target); });
  }

 private:
  static void Spread(DragDrop& d, GameObject* target) {
    DoMove(d.gameObject(), ChildPosition(target, 0), 0.5f).OnComplete([&d, target] {
      GameObject* drop = Child(d.gameObject(), 0);
      if (!drop) {
        Debug::Warn("Glue1: no glue drop (child 0) on the tool");
        return;
      }
      DoScale(drop, {1, 1, 1}, 1).OnComplete([&d, drop, target] {
        drop->SetLocalScale({0, 0, 1});
        Show(Child(target, 1), true);
        const Vec3 c0 = ChildPosition(target, 0);
        DoMove(d.gameObject(), {c0.x, c0.y + 2, 0}, 0.5f).OnComplete([&d, target] {
          DoMove(d.gameObject(), kGlue1Exit, 1).OnComplete([&d, target] {
            Effect(fx::Bubbles);
            Sound(sfx::Squish);
            d.gameObject()->SetActive(false);
            if (d.selection) d.selection->NextPhaseButton(2);
            GameController::ColliderOn(target);
          });
        });
      });
    });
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
    DoMove(d.gameObject(), ChildPosition(target, 0), 1).OnComplete([&d, target] { Cut(d, target); });
  }

 private:
  static void Cut(DragDrop& d, GameObject* target) {
    Loop(loop::Scissors, true);
    GameObject* blade = Child(d.gameObject(), 0);
    if (blade && blade->animator()) {
      blade->animator()->SetEnabled(true);
      blade->animator()->Reset();
    }
    DoMove(d.gameObject(), ChildPosition(target, 1), 1).OnComplete([&d, target, blade] {
      Loop(loop::Scissors, false);
      target->SetParent(nullptr, true);
      if (target->body()) target->body()->dynamic = true;
      if (d.counter > 1 && d.selection)
        if (GameObject* rest = ValueAt(d.selection->Items, 3)) {
          Vec3 p = rest->position();
          p.y -= 0.5f;
          rest->SetPosition(p);
        }
      SetAnimator(blade, false);
      Show(Child(target, 2), false);
      DoMove(d.gameObject(), d.pos, 1).OnComplete([&d] { Done(d); });
    });
  }

  static void Done(DragDrop& d) {
    GameController* gc = d.selection;
    if (d.counter == 1) {
      Sound(sfx::Ding);
      if (gc) {
        gc->HandHintOn(PositionOf(ValueAt(gc->indePos, 4)).xy(), PositionOf(ValueAt(gc->Items2, 2)), {0, 0, -220});
        GameController::ColliderOn(ValueAt(gc->Items2, 0));
      }
      d.allowToDrag = true;
      SetCollider(d.gameObject(), true);
    } else {
      Sound(sfx::Twinkle);
      Effect(fx::Bubbles);
      if (gc) {
        gc->HandHintOn({-3.64f, 0.62f}, PositionOf(ValueAt(gc->Items2, 4)), {0, 0, -67});
        GameController::ColliderOn(ValueAt(gc->Items, 0));
        GameController::ColliderOn(ValueAt(gc->Items2, 3));
      }
      d.gameObject()->SetActive(false);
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
    GameObject* place = d.selection ? ValueAt(d.selection->Items2, 5) : nullptr;
    DoMove(d.gameObject(), PositionOf(place), 1).OnComplete([&d, place] {
      const Vec3 p = PositionOf(place);
      DoMove(d.gameObject(), {p.x, p.y - 2.5f, 0}, 1).OnComplete([&d] { Placed(d); });
    });
  }

 private:
  static void Placed(DragDrop& d) {
    Sound(sfx::Ding);
    Effect(fx::Sparkle);
    if (d.selection) {
      d.selection->NextPhaseButton(5);
      GameController::ColliderOn(ValueAt(d.selection->Items, 0));
    }
    SetCollider(d.gameObject(), false);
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
  GameObject* stream = Child(d.gameObject(), 0);
  if (stream && stream->particles()) stream->particles()->Stop();
  co_await Wait(0.5);
  Show(Child(d.gameObject(), 2), false);
  Loop(1, false);  // stops the first loop channel, whatever it plays: the pouring
  DoRotate(d.gameObject(), {0, 0, 0}, 1).OnComplete([&d] {
    DoMove(d.gameObject(), d.pos, 0.5f).OnComplete([&d] {
      if (d.TextScript) d.TextScript->NarrationStep(0, 6);
      if (d.selection) d.selection->StartCoroutine(JugNarrationEnd());
      d.gameObject()->SetActive(false);
      if (d.selection) GameController::ColliderOn(ValueAt(d.selection->Items, 0));
    });
  });
}

class Jug final : public DragTool {
 public:
  void Reaction(DragDrop& d, GameObject* target) override {
    d.allowToDrag = false;
    SetCollider(d.gameObject(), false);
    SetCollider(target, false);
    DoMove(d.gameObject(), ChildPosition(target, 2), 1).OnComplete([&d] { Pour(d); });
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
  static void Pour(DragDrop& d) {
    DoRotate(d.gameObject(), {0, 0, -90}, 0.5f).OnComplete([&d] {
      Effect(fx::SteamPuff);
      GameObject* stream = Child(d.gameObject(), 0);
      if (stream && stream->particles()) stream->particles()->Play();
      Show(Child(d.gameObject(), 1), false);
      Show(Child(d.gameObject(), 2), true);
      d.isJug = true;
      Loop(loop::Pouring, true);
    });
  }
};

}  // namespace

void RegisterDragTools() {
  RegisterDragTool("Cutter", std::make_unique<Cutter>());
  RegisterDragTool("Glue", std::make_unique<Glue>());
  RegisterDragTool("Glue1", std::make_unique<SingleGlue>());
  RegisterDragTool("Scissor", std::make_unique<Scissor>());
  RegisterDragTool("Glass", std::make_unique<Glass>());
  RegisterDragTool("Jug", std::make_unique<Jug>());
}

}  // namespace tl
