// The cola fountain's item presses (scene 5): the bottle, the candies, the door and the clip land
// with their hints and make the next thing draggable.
#include "experiments/03_cola_fountain/cola_fountain.h"
#include "experiments/03_cola_fountain/indices.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {

using namespace cola;

namespace {

class ColaFountainKit final : public ExperimentKit {
 public:
  ColaFountainKit()
      : ExperimentKit({.script = "Experment3",
                       .lists = {.Items = 11, .pos = 11, .Btn = 12, .indePos = 4, .rot = 4, .Items2 = 6, .text = 4}}) {}

  void CollectItem(GameController& gc, int id) override {
    if (PressWithoutItem(gc, id)) return;
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
    // Right after the item shows: the door's ring takes the open tube's place, the clip's ring shows.
    if (id == item::kDoor) {
      Show(ObjectEntry(gc.Items2, item2::kCandyTarget, "Items2"), false);
      Show(ObjectEntry(gc.Items2, item2::kDoorTarget, "Items2"), true);
    } else if (id == item::kClip) {
      Show(ObjectEntry(gc.Items2, item2::kClipTarget, "Items2"), true);
    }
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    GameObject* landed = ObjectEntry(gc.Items, id, "Items");
    switch (id) {
      case item::kBottle:
      case item::kCandies:
      case item::kDoor:
      case item::kClip: {
        gc.isActive = true;
        EffectAt(fx::Fizz, landed);
        GameObject* start = ObjectEntry(gc.indePos, id, "indePos");
        const Vec3* turn = Entry(gc.rot, id, "rot");
        if (start && turn) gc.HintFrom(start, *turn);
        Experment3* cola = Needed(As<Experment3>(gc.exp3), "exp3");
        if (cola)
          if (const Vec2* target = Entry(cola->pos2, id, "exp3.pos2")) gc.movePos = Vec3(*target);
        if (id == item::kBottle || id == item::kClip)
          GameController::ColliderOn(ObjectEntry(gc.Items, item::kBottle, "Items"));
        if (!cola) break;
        if (id == item::kCandies) {
          GameController::ColliderOn(ObjectEntry(cola->mentos, candies::kFirst, "exp3.mentos"));
          Show(ObjectEntry(gc.Items2, item2::kCandyTarget, "Items2"), true);
        }
        if (id == item::kDoor) GameController::ColliderOn(Needed(cola->Door, "exp3.Door"));
        if (id == item::kClip) GameController::ColliderOn(Needed(cola->clip, "exp3.clip"));
        break;
      }
      case item::kSpareSparkleA:
      case item::kSpareSparkleB:
        HintToFirstItem(gc, id, landed);
        break;
      case item::kSpareSteam:
        HintUpAtTheLeft(gc, landed);
        break;
      case item::kPrize:  // the ending card offers the way on, so no further button
        EffectAt(fx::Bubbles, landed);
        break;
      default:  // the other spare ids and those past the prize
        EffectAt(fx::Bubbles, landed);
        gc.NextButton(id + 1);
        break;
    }
  }
};

}  // namespace

const ExperimentFolder kColaFountain([](ScriptRegistry& registry) {
  registry.Add<Experment3>();
  RegisterExperimentKit(std::make_unique<ColaFountainKit>());
});

}  // namespace tl
