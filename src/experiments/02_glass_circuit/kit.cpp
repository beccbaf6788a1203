// Magnet, salt, wire and bulb in the glass: the item presses of scene 4.
#include "experiments/02_glass_circuit/glass_circuit.h"
#include "experiments/02_glass_circuit/indices.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {

using namespace circuit;

namespace {

class GlassCircuitKit final : public ExperimentKit {
 public:
  GlassCircuitKit()
      : ExperimentKit({.script = "Experiment1",
                       .lists = {.Items = 10, .pos = 10, .Btn = 11, .indePos = 9, .pos1 = 9, .Items2 = 2, .text = 4}}) {
  }

  void CollectItem(GameController& gc, int id) override {
    if (PressWithoutItem(gc, id)) return;
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Plonk);
    GameObject* landed = ObjectEntry(gc.Items, id, "Items");
    switch (id) {
      case item::kMagnet:
      case item::kSpare2:
        gc.isActive = true;
        EffectAt(fx::Fizz, landed);
        gc.HintFrom(ObjectEntry(gc.indePos, id, "indePos"), {0, 0, 139.5f});
        if (GameObject* target = Child(ObjectEntry(gc.Items, item::kGlass, "Items"), glass_child::kDropPoint))
          gc.movePos = target->position();
        GameController::ColliderOn(landed);
        break;
      case item::kSpare5:
      case item::kSpare6:
        HintToFirstItem(gc, id, landed);
        GameController::ColliderOn(landed);
        break;
      case item::kSalt:
        gc.isActive = true;
        EffectAt(fx::Bubbles, landed);
        gc.HintFrom(ObjectEntry(gc.indePos, item::kSalt, "indePos"), {0, 0, 139.5f});
        if (GameObject* target = ObjectEntry(gc.Items2, item2::kSaltTarget, "Items2")) gc.movePos = target->position();
        GameController::ColliderOn(landed);
        // The magnet's drop closed the glass; the salt and then the bulb go into it.
        GameController::ColliderOn(ObjectEntry(gc.Items, item::kGlass, "Items"));
        break;
      case item::kWire:
        // From the wire up to the bulb it clips onto (its pos1 entry), not to the wall above it.
        gc.isActive = true;
        EffectAt(fx::SteamPuff, landed);
        HintBetween(gc, ValueAt(gc.pos1, item::kWire), PositionOf(ObjectEntry(gc.indePos, item::kWire, "indePos")).xy(),
                    {0, 0, -25});
        GameController::ColliderOn(landed);
        break;
      case item::kBulb:
        EffectAt(fx::Sparkle, landed);
        gc.NextButton(item::kWire);
        GameController::ColliderOn(landed);
        break;
      case item::kWater:  // the jug pours, then opens the salt's button
        EffectAt(fx::Sparkle, landed);
        if (Experiment1* circuit = As<Experiment1>(gc.exp1)) circuit->StartChain(circuit->PourWater(landed));
        break;
      case item::kTrophy:  // the ending celebration takes over
        EffectAt(fx::Sparkle, landed);
        break;
      default:  // the glass and ids past the trophy
        EffectAt(fx::Sparkle, landed);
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
