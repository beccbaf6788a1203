// The balloon air pump's item presses (scene 8) and the hand-off of the balloon's line.
#include "experiments/06_balloon_pump/balloon_pump.h"
#include "experiments/06_balloon_pump/indices.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

using namespace pump;

class BalloonPumpKit final : public ExperimentKit {
 public:
  BalloonPumpKit()
      : ExperimentKit(
            {.script = "Experment6",
             .lists = {.Items = 11, .pos = 11, .Btn = 11, .indePos = 7, .rot = 7, .pos1 = 7, .Items2 = 6, .text = 7}}) {
  }

  void CollectItem(GameController& gc, int id) override {
    if (id == item::kPrize) {  // the hand that showed the trophy's button goes with it
      gc.isActive = false;
      gc.HandHintKilled();
    }
    gc.FlyItem(id, [&gc, id] {
      Sound(sfx::Whoosh);
      if (id == item::kBalloon) {
        gc.Narrate(text::kBalloonOn, line::kBalloonHint);  // the hand-off of that line opens the balloon
      } else if (id < item::kPrize) {
        gc.StandardLanding(id);
        GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
      }
    });
  }

  bool HandOff(S2_PaperCircuit&, GameController& c, int lineId) override {
    // The first button, the pump and the trophy: the hand taps the button as it opens.
    if (lineId == line::kToBottle || lineId == line::kToPump || lineId == line::kToPrize) {
      c.NextPhaseButton(lineId);
      const Vec2 at = PositionOf(ValueAt(c.Btn, lineId)).xy();
      c.HandHintOn(at, Vec3(at), {});
      return true;
    }
    if (lineId != line::kBalloonHint) return false;
    c.isActive = true;
    EffectAt(fx::Sparkle, ValueAt(c.Items, item::kBalloon));
    HintBetween(c, ValueAt(c.pos1, item::kBalloon), PositionOf(ValueAt(c.indePos, item::kBalloon)).xy(),
                ValueAt(c.rot, item::kBalloon));
    GameController::ColliderOn(ValueAt(c.Items, item::kBalloon));
    return true;
  }
};

}  // namespace

const ExperimentFolder kBalloonPump([](ScriptRegistry& registry) {
  registry.Add<Experment6>();
  RegisterExperimentKit(std::make_unique<BalloonPumpKit>());
});

}  // namespace tl
