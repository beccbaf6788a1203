// The bottle car's item presses (scene 6): every item lands with a sparkle and its hint, and only
// then can it be picked: its collider (or that of the first element of its group) goes on at the
// landing, so nothing is grabbed in mid-flight.
#include "experiments/04_bottle_car/bottle_car.h"
#include "experiments/04_bottle_car/indices.h"
#include "experiments/04_bottle_car/race.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {

using namespace car;

namespace {

class BottleCarKit final : public ExperimentKit {
 public:
  BottleCarKit()
      : ExperimentKit(
            {.script = "Experment4",
             .lists = {
                 .Items = 10, .pos = 10, .Btn = 12, .indePos = 10, .rot = 10, .pos1 = 10, .Items2 = 16, .text = 6}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      Sound(sfx::Whoosh);
      if (id > item::kTires) return;
      gc.StandardLanding(id);
      Pickable(gc, id);
    });
  }

 private:
  static void Pickable(GameController& gc, int id) {
    GameObject* landed = ObjectEntry(gc.Items, id, "Items");
    if (!landed) return;
    Experment4* exp = As<Experment4>(gc.exp4);
    const bool isGroup = id == item::kStraws || id == item::kRedStraws || id == item::kTires;
    const std::vector<GameObject*>* group = !exp                     ? nullptr
                                            : id == item::kStraws    ? &exp->straws
                                            : id == item::kRedStraws ? &exp->redsStraws
                                            : id == item::kTires     ? &exp->Tires
                                                                     : nullptr;
    if (group)
      GameController::ColliderOn(ObjectEntry(*group, part::kFirst, "exp4 list"));
    else if (!isGroup)
      GameController::ColliderOn(landed);
  }
};

}  // namespace

const ExperimentFolder kBottleCar([](ScriptRegistry& registry) {
  registry.Add<Experment4>();
  RegisterBottleCarRace(registry);
  RegisterExperimentKit(std::make_unique<BottleCarKit>());
});

}  // namespace tl
