// The baking-soda clay mountain's item presses (scene 7).
#include "experiments/05_clay_volcano/clay_volcano.h"
#include "experiments/05_clay_volcano/indices.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

using namespace volcano;

class ClayVolcanoKit final : public ExperimentKit {
 public:
  ClayVolcanoKit()
      : ExperimentKit(
            {.script = "Experment5",
             .lists = {
                 .Items = 11, .pos = 11, .Btn = 11, .indePos = 10, .rot = 10, .pos1 = 10, .Items2 = 13, .text = 2}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      Sound(sfx::Whoosh);
      if (id > item::kColorBottle) return;  // the prize only lands
      if (id == item::kPlate || id == item::kVinegar) {
        // The plate opens the bottle's button at once, the vinegar the colour bottle's.
        const int next = id == item::kPlate ? item::kBottle : item::kColorBottle;
        Show(ObjectEntry(gc.Btn, next, "Btn"), true);
        // The animation of the button just used: it lays the arrow hint along that button's row.
        gc.StartCoroutine(gc.ButtonAnimation(id));
      } else {
        gc.StandardLanding(id);
      }
      GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
    });
  }
};

}  // namespace

const ExperimentFolder kClayVolcano([](ScriptRegistry& registry) {
  registry.Add<Experment5>();
  RegisterExperimentKit(std::make_unique<ClayVolcanoKit>());
});

}  // namespace tl
