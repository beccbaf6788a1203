// The bottle car's item presses (scene 6): every item lands with a sparkle and its hint, and only
// then can it be picked: its collider (or that of the first element of its group) goes on at the
// landing, so nothing is grabbed in mid-flight.
#include "experiments/04_bottle_car/bottle_car.h"
#include "experiments/04_bottle_car/race.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class BottleCarKit final : public ExperimentKit {
 public:
  // Items 0-9; the marks Items2[0..13] are shown by the script's chains, 14-15 (the trays) go at
  // the race; Btn[10] starts the race and Btn[11] brings the prize.
  BottleCarKit()
      : ExperimentKit(
            {.scene = 6,
             .operation = "Experiment4",
             .script = "Experment4",
             .lists = {
                 .Items = 10, .pos = 10, .Btn = 12, .indePos = 10, .rot = 10, .pos1 = 10, .Items2 = 16, .text = 4}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      Sound(sfx::Whoosh);
      if (id > 9) return;
      gc.StandardLanding(id);
      Pickable(gc, id);
    });
  }

 private:
  static void Pickable(GameController& gc, int id) {
    GameObject* item = ObjectEntry(gc.Items, id, "Items");
    if (!item) return;
    Experment4* car = As<Experment4>(gc.exp4);
    const std::vector<GameObject*>* group = !car      ? nullptr
                                            : id == 2 ? &car->straws
                                            : id == 4 ? &car->redsStraws
                                            : id == 9 ? &car->Tires
                                                      : nullptr;
    if (group)
      GameController::ColliderOn(ObjectEntry(*group, 0, "exp4 list"));
    else if (id != 2 && id != 4 && id != 9)
      GameController::ColliderOn(item);
  }
};

}  // namespace

const ExperimentFolder kBottleCar([](ScriptRegistry& registry) {
  registry.Add<Experment4>();
  RegisterBottleCarRace(registry);
  RegisterExperimentKit(std::make_unique<BottleCarKit>());
});

}  // namespace tl
