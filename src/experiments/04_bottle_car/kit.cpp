// The bottle car's item presses (scene 6): every item lands with a sparkle and its hint.
#include "experiments/04_bottle_car/experment4.h"
#include "experiments/experiments.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {
namespace {

class BottleCarKit final : public ExperimentKit {
 public:
  // Items 0-9.
  BottleCarKit()
      : ExperimentKit({.scene = 6,
                       .operation = "Experiment4",
                       .script = "Experment4",
                       .lists = {.Items = 10, .pos = 10, .Btn = 10, .indePos = 10, .rot = 10, .pos1 = 10}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      Sound(sfx::Whoosh);
      if (id <= 9) gc.StandardLanding(id);
    });
  }
};

}  // namespace

void RegisterBottleCar() { RegisterExperimentKit(std::make_unique<BottleCarKit>()); }

}  // namespace tl
