// The spinner and balloons' item presses (scene 10) and the hand-offs of its first-circle and
// first-tap-balloon lines.
#include "experiments/08_spinner_balloons/indices.h"
#include "experiments/08_spinner_balloons/spinner_balloons.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

using namespace spinner;

constexpr Vec2 kFirstCircleOnTheWheel{0.56f, 0.58f};
constexpr Vec2 kCircleOnTheMat{0.91f, -2.0f};

class SpinnerBalloonsKit final : public ExperimentKit {
 public:
  // Items kSpinner to kStick, and kPrize; Items2 kFirstBalloon; the hand-offs use Items2
  // kFirstCircle and kFirstTapBalloon; the tap balloons narrate text::kTapBalloons. The script
  // reads Items2 up to the last flat balloon (kFirstFlatBalloon + 2).
  SpinnerBalloonsKit()
      : ExperimentKit(
            {.script = "Experment8",
             .lists = {
                 .Items = 10, .pos = 10, .Btn = 10, .indePos = 10, .rot = 10, .pos1 = 10, .Items2 = 17, .text = 6}}) {}

  void CollectItem(GameController& gc, int id) override {
    if (id == item::kPrize) {  // the trophy's tap hint goes with it
      gc.isActive = false;
      gc.HandHintKilled();
    }
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

  bool HandOff(S2_PaperCircuit&, GameController& c, int line) override {
    if (line == line::kFirstCircle) {
      c.isActive = true;
      EffectAt(fx::Sparkle, ValueAt(c.Items, item::kPumpPressed));  // although the step is the circles'

      // From the first circle, on the wheel at the work place, down to the mat.
      HintBetween(c, kCircleOnTheMat, kFirstCircleOnTheWheel, {0, 0, 190});
      GameController::AnimationOn(ValueAt(c.Items2, item2::kFirstCircle));
      GameController::ColliderOn(ValueAt(c.Items2, item2::kFirstCircle));
      return true;
    }
    if (line == line::kFirstTapBalloon) {
      GameObject* balloon = ValueAt(c.Items2, item2::kFirstTapBalloon);
      GameController::ColliderOn(balloon);
      GameController::AnimationOn(balloon);
      if (balloon && balloon->activeInHierarchy()) {  // the hand rests on the balloon to tap
        const Vec2 at = balloon->ColliderBounds().Center();
        c.HandHintOn(at, Vec3(at), {0, 0, 0});
      }
      return true;
    }
    return false;
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    if (id == item::kPrize) {  // the celebration takes over, so no hand hint is left cycling
      EffectAt(fx::Sparkle, ObjectEntry(gc.Items, id, "Items"));
      return;
    }
    if (id < item::kPrize && id != item::kTapBalloons) gc.StandardLanding(id);
    switch (id) {
      case item::kBalloons: {
        GameObject* balloon = ObjectEntry(gc.Items2, item2::kFirstBalloon, "Items2");
        GameController::AnimationOn(balloon);
        GameController::ColliderOn(balloon);
        break;
      }
      case item::kStickCup: {
        GameObject* stick = ObjectEntry(gc.Items, item::kStick, "Items");
        GameController::ColliderOn(stick);
        GameController::AnimationOn(stick);
        break;
      }
      case item::kTapBalloons:
        gc.Narrate(text::kTapBalloons, line::kFirstTapBalloon);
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
