// The cola fountain's item presses (scene 5): the bottle, the candies, the door and the clip land
// with their hints and make the next thing draggable.
#include "experiments/03_cola_fountain/cola_fountain.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class ColaFountainKit final : public ExperimentKit {
 public:
  // Items 0-3 and the prize, item 10; items 1 to 3 switch Items2[1], [2] and [5].
  ColaFountainKit()
      : ExperimentKit({.scene = 5,
                       .operation = "Experiment3",
                       .script = "Experment3",
                       .lists = {.Items = 11, .pos = 11, .Btn = 12, .indePos = 4, .rot = 4, .Items2 = 6}}) {}

  void CollectItem(GameController& gc, int id) override {
    if (PressWithoutItem(gc, id)) return;
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
    // Right after the item shows: the door swaps Items2[1] for Items2[2], the clip shows Items2[5].
    if (id == 2) {
      Show(ObjectEntry(gc.Items2, 1, "Items2"), false);
      Show(ObjectEntry(gc.Items2, 2, "Items2"), true);
    } else if (id == 3) {
      Show(ObjectEntry(gc.Items2, 5, "Items2"), true);
    }
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    GameObject* item = ObjectEntry(gc.Items, id, "Items");
    switch (id) {
      case 0:
      case 1:
      case 2:
      case 3: {
        gc.isActive = true;
        EffectAt(fx::Fizz, item);
        GameObject* start = ObjectEntry(gc.indePos, id, "indePos");
        const Vec3* turn = Entry(gc.rot, id, "rot");
        if (start && turn) gc.HintFrom(start, *turn);
        Experment3* cola = Needed(As<Experment3>(gc.exp3), "exp3");
        if (cola)
          if (const Vec2* target = Entry(cola->pos2, id, "exp3.pos2")) gc.movePos = Vec3(*target);
        if (id == 0 || id == 3) GameController::ColliderOn(ObjectEntry(gc.Items, 0, "Items"));
        if (!cola) break;
        if (id == 1) {
          GameController::ColliderOn(ObjectEntry(cola->mentos, 0, "exp3.mentos"));
          Show(ObjectEntry(gc.Items2, 1, "Items2"), true);  // the open tube the candies go into
        }
        if (id == 2) GameController::ColliderOn(Needed(cola->Door, "exp3.Door"));
        if (id == 3) GameController::ColliderOn(Needed(cola->clip, "exp3.clip"));
        break;
      }
      case 5:
      case 6:
        HintToFirstItem(gc, id, item);
        break;
      case 8:
        HintUpAtTheLeft(gc, item);
        break;
      case 10:  // the prize: the ending card offers the way on, so no further button
        EffectAt(fx::Bubbles, item);
        break;
      default:  // 4, 7, 9 and above 10
        EffectAt(fx::Bubbles, item);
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
