// The candles and beaker's item presses (scene 12) and the hand-offs of its lines 6 and 9.
#include "experiments/10_candles_beaker/candles_beaker.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class CandlesBeakerKit final : public ExperimentKit {
 public:
  // Items 0-4, 9 and 11; line 9 also shows Btn[10].
  CandlesBeakerKit()
      : ExperimentKit({.scene = 12,
                       .operation = "Experiment10",
                       .script = "Experment10",
                       .lists = {.Items = 12, .pos = 12, .Btn = 12, .indePos = 10, .rot = 10, .pos1 = 10}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      GameObject* item = ObjectEntry(gc.Items, id, "Items");
      Sound(sfx::Twinkle);
      EffectAt(fx::Sparkle, item);
      if (id > 9) return;
      gc.isActive = true;
      gc.StandardHint(id);
      GameController::ColliderOn(item);
      if (id != 4) GameController::AnimationOn(item);
    });
  }

  bool HandOff(S2_PaperCircuit& n, GameController& c, int line) override {
    Experment10* e = As<Experment10>(n.exp10);
    if (line == 6) {
      c.isActive = true;
      const Vec2 p0 = e ? ValueAt(e->pos1, 0) : Vec2{};
      HintBetween(c, {p0.x + 1, p0.y - 0.5f}, {0.12f, -0.85f}, {0, 0, 115.9f});
      if (e) {
        e->isBeaker = true;
        e->beakerId = 1;
        e->stop = false;
      }
      return true;
    }
    if (line == 9) {
      n.ShowStepButton(9);
      Show(ValueAt(c.Btn, 10), true);  // shown, not animated
      return true;
    }
    return false;
  }
};

}  // namespace

const ExperimentFolder kCandlesBeaker([](ScriptRegistry& registry) {
  registry.Add<Experment10>();
  RegisterExperimentKit(std::make_unique<CandlesBeakerKit>());
});

}  // namespace tl
