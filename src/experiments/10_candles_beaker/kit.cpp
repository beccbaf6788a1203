// The candles and beaker's item presses (scene 12), the lamp's line and the hand-off of the
// beaker's line.
#include "experiments/10_candles_beaker/candles_beaker.h"
#include "experiments/10_candles_beaker/indices.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
using namespace candles;

namespace {

class CandlesBeakerKit final : public ExperimentKit {
 public:
  // The items the buttons bring are in indices.h; the lamp's landing has its line, which shows
  // the light button.
  CandlesBeakerKit()
      : ExperimentKit({.script = "Experment10",
                       .lists = {.Items = item::kCount,
                                 .pos = item::kCount,
                                 .Btn = item::kCount,
                                 .indePos = item::kHintedCount,
                                 .rot = item::kHintedCount,
                                 .pos1 = item::kHintedCount,
                                 .text = text::kCount}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] {
      GameObject* landed = ObjectEntry(gc.Items, id, "Items");
      Sound(sfx::Twinkle);
      EffectAt(fx::Sparkle, landed);
      if (id == item::kLamp) gc.Narrate(text::kLampHere, line::kThenLight);
      if (id >= item::kHintedCount) return;
      gc.isActive = true;
      gc.StandardHint(id);
      GameController::ColliderOn(landed);
      if (id != item::kVinegar) GameController::AnimationOn(landed);
    });
  }

  bool HandOff(S2_PaperCircuit& n, GameController& c, int line) override {
    Experment10* e = As<Experment10>(n.exp10);
    if (line == line::kTiltBeaker) {
      c.isActive = true;
      // From the beaker to the first lit candle (without them, beside the first arrow point).
      GameObject* candle = e ? ValueAt(e->candles, place::kFirst) : nullptr;
      const Vec2 p0 = e ? ValueAt(e->pos1, place::kFirst) : Vec2{};
      const Vec2 end = candle ? PositionOf(candle).xy() : Vec2{p0.x + 1, p0.y - 0.5f};
      HintBetween(c, end, e && e->beaker ? PositionOf(e->beaker).xy() : Vec2{0.12f, -0.85f}, {0, 0, 115.9f});
      if (e) {
        e->isBeaker = true;
        e->beakerId = beakerStep::kOverCandles;
        e->stop = false;
      }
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
