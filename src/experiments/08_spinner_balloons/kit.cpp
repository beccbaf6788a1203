// The spinner and balloons' item presses (scene 10) and the hand-offs of its lines 3 and 5.
#include "experiments/08_spinner_balloons/spinner_balloons.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class SpinnerBalloonsKit final : public ExperimentKit {
 public:
  // Items 0-3 and 9; Items2[4]; the hand-offs use Items2[0] and [10]; item 3 narrates text 3.
  // The script reads Items2 up to [16]: the balloons on the circles, full [11..13] and empty [14..16].
  SpinnerBalloonsKit()
      : ExperimentKit(
            {.scene = 10,
             .operation = "Experiment8",
             .script = "Experment8",
             .lists = {
                 .Items = 10, .pos = 10, .Btn = 10, .indePos = 10, .rot = 10, .pos1 = 10, .Items2 = 17, .text = 4}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

  bool HandOff(S2_PaperCircuit&, GameController& c, int line) override {
    if (line == 5) {
      c.isActive = true;
      EffectAt(fx::Sparkle, ValueAt(c.Items, 6));
      HintBetween(c, {0.91f, -1.69f}, {0.95f, 0.24f}, {0, 0, 190});
      GameController::AnimationOn(ValueAt(c.Items2, 0));
      GameController::ColliderOn(ValueAt(c.Items2, 0));
      return true;
    }
    if (line == 3) {
      GameController::ColliderOn(ValueAt(c.Items2, 10));
      GameController::AnimationOn(ValueAt(c.Items2, 10));
      return true;
    }
    return false;
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    if (id == 9) {  // the prize: the celebration takes over, so no hand hint is left cycling
      EffectAt(fx::Sparkle, ObjectEntry(gc.Items, id, "Items"));
      return;
    }
    if (id <= 8 && id != 3) gc.StandardLanding(id);
    switch (id) {
      case 1: {
        GameObject* balloon = ObjectEntry(gc.Items2, 4, "Items2");
        GameController::AnimationOn(balloon);
        GameController::ColliderOn(balloon);
        break;
      }
      case 2: {
        GameObject* stick = ObjectEntry(gc.Items, 4, "Items");
        GameController::ColliderOn(stick);
        GameController::AnimationOn(stick);
        break;
      }
      case 3:
        gc.Narrate(3, 3);
        break;
      default:
        GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
        break;
    }
  }
};

}  // namespace

const ExperimentFolder kSpinnerBalloons([](ScriptRegistry& registry) {
  registry.Add<Experment8>();
  RegisterExperimentKit(std::make_unique<SpinnerBalloonsKit>());
});

}  // namespace tl
