// The stick drone's item presses: each group's item lands and makes its first piece draggable.
#include "experiments/01_stick_drone/stick_drone.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

// The drone's piece groups by the item that brings them.
struct DroneGroup {
  int item;
  std::vector<GameObject*> SticksDraging::*pieces;
  const char* name;
};
constexpr DroneGroup kDroneGroups[] = {
    {0, &SticksDraging::Sticks, "exp1.Sticks"}, {4, &SticksDraging::fanSticks, "exp1.fanSticks"},
    {5, &SticksDraging::motors, "exp1.motors"}, {6, &SticksDraging::batteries, "exp1.batteries"},
    {7, &SticksDraging::Wires, "exp1.Wires"},   {8, &SticksDraging::fans, "exp1.fans"},
};

class StickDroneKit final : public ExperimentKit {
 public:
  // Items 0-8 and 10 (the trophy, after the drone's line, text 5).
  StickDroneKit()
      : ExperimentKit({.scene = 3,
                       .operation = "SelectItems",
                       .script = "SticksDraging",
                       .lists = {.Items = 11, .pos = 11, .Btn = 11, .indePos = 9, .rot = 9, .pos1 = 9, .text = 6}}) {}

  void CollectItem(GameController& gc, int id) override {
    gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    if (id > 8) return;
    if (id == 3) {  // the hub: no collider, the next button
      gc.NextButton(4);
      Effect(fx::Sparkle);
      return;
    }
    gc.isActive = true;
    EffectAt(fx::Confetti, ObjectEntry(gc.Items, id, "Items"));
    gc.StandardHint(id);
    if (id == 1 || id == 2) {  // the cutter and the glue are dragged themselves
      GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
      return;
    }
    SticksDraging* drone = Needed(As<SticksDraging>(gc.exp1), "exp1");
    if (!drone) return;
    for (const DroneGroup& g : kDroneGroups)
      if (g.item == id) GameController::ColliderOn(ObjectEntry(drone->*g.pieces, 0, g.name));
  }
};

}  // namespace

const ExperimentFolder kStickDrone([](ScriptRegistry& registry) {
  registry.Add<SticksDraging>();
  RegisterExperimentKit(std::make_unique<StickDroneKit>());
});

}  // namespace tl
