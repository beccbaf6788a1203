// The lemon battery's item presses (scene 9) and the hand-off of its line 5.
#include "experiments/07_lemon_battery/lemon_battery.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

constexpr int kLight = 9;   // the light clipped on to the wires
constexpr int kPrize = 11;  // the trophy that ends the experiment

class LemonBatteryKit final : public ExperimentKit {
 public:
  // Items 0-9 and 11; item 4 narrates text 3.
  LemonBatteryKit()
      : ExperimentKit({.scene = 9,
                       .operation = "Experiment7",
                       .script = "Experment7",
                       .lists = {.Items = 12, .pos = 12, .Btn = 12, .indePos = 12, .rot = 12, .pos1 = 12, .text = 4}}) {
  }

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

  bool HandOff(S2_PaperCircuit&, GameController& c, int line) override {
    if (line != 5) return false;
    c.isActive = true;
    EffectAt(fx::Sparkle, ValueAt(c.Items, 6));  // Items[6], although the step is item 4's
    HintBetween(c, ValueAt(c.pos1, 4), PositionOf(ValueAt(c.indePos, 4)).xy(), ValueAt(c.rot, 4));
    GameObject* pair = ValueAt(c.Items, 4);
    GameController::ColliderOn(pair);
    // The pair's collider only holds the two wires; each wire is picked by its own.
    if (pair)
      for (int i = 0; i < pair->childCount(); ++i) GameController::ColliderOn(pair->GetChild(i));
    return true;
  }

 private:
  static void Landed(GameController& gc, int id) {
    GameObject* item = ObjectEntry(gc.Items, id, "Items");
    Experment7* battery = nullptr;
    if (id <= 3) battery = Needed(As<Experment7>(gc.exp7), "exp7");
    GameObject* firstLemon = battery ? ObjectEntry(battery->lemons, 0, "exp7.lemons") : nullptr;
    if (id == 0) GameController::ColliderOn(firstLemon);
    if (id >= 1 && id <= 3) {
      GameController::AnimationOn(firstLemon);
      GameController::ColliderOn(firstLemon);
      if (battery)
        if (const Vec2* at = Entry(battery->pos1, 0, "exp7.pos1")) gc.ArrowIndecator(at->x, at->y, 0, 0, -90, true);
    } else if (id == 4) {
      gc.Narrate(3, 5);
    } else if (id == kPrize) {
      // The prize is not dragged: the ending celebration takes over, so no hand hint is left cycling.
    } else {  // 0, and 5 to 9
      gc.isActive = true;
      gc.StandardHint(id);
      GameController::ColliderOn(item);
    }
    if (id == kLight)  // the ring where the light clips on shows with the light
      if (const Experment7* b = As<Experment7>(gc.exp7)) Show(Child(b->wireCollider, 0), true);
    Sound(sfx::Twinkle);
    EffectAt(fx::Sparkle, item);
  }
};

}  // namespace

const ExperimentFolder kLemonBattery([](ScriptRegistry& registry) {
  registry.Add<Experment7>();
  RegisterExperimentKit(std::make_unique<LemonBatteryKit>());
});

}  // namespace tl
