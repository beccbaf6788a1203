// Registers the experiment scripts with the scene loader.
#include "experiments/experiments.h"

#include "experiments/bottle_car/experment4.h"
#include "experiments/candles_beaker/experment10.h"
#include "experiments/cola_fountain/experment3.h"
#include "experiments/lemon_battery/experment7.h"
#include "experiments/stick_drone/sticks_draging.h"
#include "experiments/vinegar_soda/experment9.h"
#include "platform/scene/script_registry.h"

namespace tl {

void RegisterExperimentScripts(ScriptRegistry& registry) {
  registry.Add<SticksDraging>();
  registry.Add<Experment3>();
  registry.Add<Experment4>();
  registry.Add<Experment7>();
  registry.Add<Experment9>();
  registry.Add<Experment10>();
}

}  // namespace tl
