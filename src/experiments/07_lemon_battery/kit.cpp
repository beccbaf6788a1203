// The lemon battery's item presses (scene 9) and the hand-off of its wire-pair line.
#include "experiments/07_lemon_battery/indices.h"
#include "experiments/07_lemon_battery/lemon_battery.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

using namespace lemon;

class LemonBatteryKit final : public ExperimentKit {
 public:
  // Items kLemon to kLight, and kPrize; the wire pair narrates text::kWiresJoin.
  LemonBatteryKit()
      : ExperimentKit({.script = "Experment7",
                       .lists = {.Items = 12, .pos = 12, .Btn = 12, .indePos = 12, .rot = 12, .pos1 = 12, .text = 7}}) {
  }

  void CollectItem(GameController& gc, int id) override {
    if (id == item::kPrize) {  // the hand that showed the trophy's button goes with it
      gc.isActive = false;
      gc.HandHintKilled();
    }
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

  bool HandOff(S2_PaperCircuit&, GameController& c, int line) override {
    // The light's switch and the trophy: the hand taps the button as it opens.
    if (line == line::kToLightSwitch || line == line::kToPrize) {
      c.NextPhaseButton(line);
      const Vec2 at = PositionOf(ValueAt(c.Btn, line)).xy();
      c.HandHintOn(at, Vec3(at), {});
      return true;
    }
    if (line != line::kWirePairHint) return false;
    c.isActive = true;
    EffectAt(fx::Sparkle, ValueAt(c.Items, item::kWire3));  // although the step is the wire pair's
    HintBetween(c, ValueAt(c.pos1, item::kWirePair), PositionOf(ValueAt(c.indePos, item::kWirePair)).xy(),
                ValueAt(c.rot, item::kWirePair));
    GameObject* pair = ValueAt(c.Items, item::kWirePair);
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
    if (id <= item::kSteel) battery = Needed(As<Experment7>(gc.exp7), "exp7");
    GameObject* firstLemon = battery ? ObjectEntry(battery->lemons, place::kFirst, "exp7.lemons") : nullptr;
    if (id == item::kLemon) GameController::ColliderOn(firstLemon);
    if (id >= item::kKnife && id <= item::kSteel) {
      GameController::AnimationOn(firstLemon);
      GameController::ColliderOn(firstLemon);
      if (battery)
        if (const Vec2* at = Entry(battery->pos1, place::kFirst, "exp7.pos1"))
          gc.ArrowIndecator(at->x, at->y, 0, 0, -90, true);
    } else if (id == item::kWirePair) {
      gc.Narrate(text::kWiresJoin, line::kWirePairHint);
    } else if (id == item::kPrize) {
      // The prize is not dragged: the ending celebration takes over, so no hand hint is left cycling.
    } else {  // the lemon, the loose wires and the light
      gc.isActive = true;
      gc.StandardHint(id);
      GameController::ColliderOn(item);
    }
    if (id == item::kLight)  // the ring where the light clips on shows with the light
      if (const Experment7* b = As<Experment7>(gc.exp7)) Show(Child(b->wireCollider, light_place_child::kRing), true);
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
