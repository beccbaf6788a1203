// Magnet, salt, wire and bulb in the glass: the item presses of scene 4.
#include "experiments/02_glass_circuit/glass_circuit.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class GlassCircuitKit final : public ExperimentKit {
 public:
  // Items 0, 1, 3, 4, 7-9; the hints of items 1, 4 and 8; item 9 is the prize.
  GlassCircuitKit()
      : ExperimentKit({.scene = 4,
                       .operation = "Experiment2",
                       .script = "Experiment1",
                       .lists = {.Items = 10, .pos = 10, .Btn = 11, .indePos = 9, .pos1 = 9, .Items2 = 2}}) {}

  void CollectItem(GameController& gc, int id) override {
    if (PressWithoutItem(gc, id)) return;
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Plonk);
    GameObject* item = ObjectEntry(gc.Items, id, "Items");
    switch (id) {
      case 1:
      case 2:
        gc.isActive = true;
        EffectAt(fx::Fizz, item);
        gc.HintFrom(ObjectEntry(gc.indePos, id, "indePos"), {0, 0, 139.5f});
        // the fourth child of item 0, where items 5 and 6 point too
        if (GameObject* target = Child(ObjectEntry(gc.Items, 0, "Items"), 3)) gc.movePos = target->position();
        GameController::ColliderOn(item);
        break;
      case 5:
      case 6:
        HintToFirstItem(gc, id, item);
        GameController::ColliderOn(item);
        break;
      case 4:
        gc.isActive = true;
        EffectAt(fx::Bubbles, item);
        gc.HintFrom(ObjectEntry(gc.indePos, 4, "indePos"), {0, 0, 139.5f});
        if (GameObject* target = ObjectEntry(gc.Items2, 1, "Items2")) gc.movePos = target->position();
        GameController::ColliderOn(item);
        // The magnet's drop closed the glass; the salt and then the bulb go into it.
        GameController::ColliderOn(ObjectEntry(gc.Items, 0, "Items"));
        break;
      case 8:
        // From the wire up to the bulb it clips onto (pos1[8]), not to the wall above it.
        gc.isActive = true;
        EffectAt(fx::SteamPuff, item);
        HintBetween(gc, ValueAt(gc.pos1, 8), PositionOf(ObjectEntry(gc.indePos, 8, "indePos")).xy(), {0, 0, -25});
        GameController::ColliderOn(item);
        break;
      case 7:
        EffectAt(fx::Sparkle, item);
        gc.NextButton(8);
        GameController::ColliderOn(item);
        break;
      case 9:  // the prize: the ending celebration takes over
        EffectAt(fx::Sparkle, item);
        break;
      default:  // 0, 3 and above 9
        EffectAt(fx::Sparkle, item);
        gc.NextButton(id + 1);
        break;
    }
  }
};

}  // namespace

const ExperimentFolder kGlassCircuit([](ScriptRegistry& registry) {
  registry.Add<Experiment1>();
  RegisterExperimentKit(std::make_unique<GlassCircuitKit>());
});

}  // namespace tl
