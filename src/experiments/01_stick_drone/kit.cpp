// The stick drone's item presses: each group's item lands and makes its first piece draggable.
#include "experiments/01_stick_drone/drone_flight.h"
#include "experiments/01_stick_drone/indices.h"
#include "experiments/01_stick_drone/stick_drone.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {

using namespace drone;

namespace {

// The drone's piece groups by the item that brings them.
struct DroneGroup {
  int item;
  std::vector<GameObject*> SticksDraging::*pieces;
  const char* name;
};
constexpr DroneGroup kDroneGroups[] = {
    {item::kSticks, &SticksDraging::Sticks, "exp1.Sticks"},
    {item::kArms, &SticksDraging::fanSticks, "exp1.fanSticks"},
    {item::kMotors, &SticksDraging::motors, "exp1.motors"},
    {item::kBatteries, &SticksDraging::batteries, "exp1.batteries"},
    {item::kWires, &SticksDraging::Wires, "exp1.Wires"},
    {item::kFans, &SticksDraging::fans, "exp1.fans"},
};

class StickDroneKit final : public ExperimentKit {
 public:
  StickDroneKit()
      : ExperimentKit({.script = "SticksDraging",
                       .lists = {.Items = 11, .pos = 11, .Btn = 11, .indePos = 9, .rot = 9, .pos1 = 9, .text = 10}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    if (id > item::kFans) return;  // past the last piece (the trophy): nothing to enable
    if (id == item::kHub) {        // no collider, the next button
      gc.NextButton(item::kArms);
      Effect(fx::Sparkle);
      return;
    }
    gc.isActive = true;
    EffectAt(fx::Confetti, ObjectEntry(gc.Items, id, "Items"));
    gc.StandardHint(id);
    SticksDraging* drone = Needed(As<SticksDraging>(gc.exp1), "exp1");
    // The glue's arrival ends the cutting: its scraps and the cutter leave the table.
    if (id == item::kGlue && drone) drone->StartChain(drone->TidyAfterCutting());
    if (id == item::kCutter || id == item::kGlue) {  // dragged themselves
      GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
      return;
    }
    if (!drone) return;
    for (const DroneGroup& g : kDroneGroups)
      if (g.item == id) GameController::ColliderOn(ObjectEntry(drone->*g.pieces, piece::kFirst, g.name));
  }
};

}  // namespace

const ExperimentFolder kStickDrone([](ScriptRegistry& registry) {
  registry.Add<SticksDraging>();
  registry.Add<DroneFlight>();
  RegisterExperimentKit(std::make_unique<StickDroneKit>());
});

}  // namespace tl
