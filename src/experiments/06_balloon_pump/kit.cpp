// The balloon air pump's item presses (scene 8) and the hand-off of its line 7.
#include "experiments/06_balloon_pump/balloon_pump.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class BalloonPumpKit final : public ExperimentKit {
 public:
  // Items 0-6 and 10; item 6 narrates text 2, whose line hints item 6. The script shows the marks
  // Items2[0] to [4] and narrates texts 0, 1 and 3.
  BalloonPumpKit()
      : ExperimentKit(
            {.scene = 8,
             .operation = "Experiment6",
             .script = "Experment6",
             .lists = {.Items = 11, .pos = 11, .Btn = 11, .indePos = 7, .rot = 7, .pos1 = 7, .Items2 = 5, .text = 4}}) {
  }

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      Sound(sfx::Whoosh);
      if (id == 6) {
        gc.Narrate(2, 7);  // the hand-off of line 7 later opens item 6
      } else if (id <= 9) {
        gc.StandardLanding(id);
        GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
      }
    });
  }

  bool HandOff(S2_PaperCircuit&, GameController& c, int line) override {
    if (line != 7) return false;
    c.isActive = true;
    EffectAt(fx::Sparkle, ValueAt(c.Items, 6));
    HintBetween(c, ValueAt(c.pos1, 6), PositionOf(ValueAt(c.indePos, 6)).xy(), ValueAt(c.rot, 6));
    GameController::ColliderOn(ValueAt(c.Items, 6));
    return true;
  }
};

}  // namespace

const ExperimentFolder kBalloonPump([](ScriptRegistry& registry) {
  registry.Add<Experment6>();
  RegisterExperimentKit(std::make_unique<BalloonPumpKit>());
});

}  // namespace tl
