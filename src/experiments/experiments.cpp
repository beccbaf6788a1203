// Registers the experiment scripts with the scene loader and the experiments with the framework.
#include "experiments/experiments.h"

#include "experiments/01_stick_drone/sticks_draging.h"
#include "experiments/02_glass_circuit/experiment1.h"
#include "experiments/03_cola_fountain/experment3.h"
#include "experiments/04_bottle_car/experment4.h"
#include "experiments/04_bottle_car/race.h"
#include "experiments/05_clay_volcano/experment5.h"
#include "experiments/06_balloon_pump/experment6.h"
#include "experiments/07_lemon_battery/experment7.h"
#include "experiments/08_spinner_balloons/experment8.h"
#include "experiments/09_vinegar_soda/experment9.h"
#include "experiments/10_candles_beaker/experment10.h"
#include "platform/scene/script_registry.h"

namespace tl {

// Fills the scene loader's registry with the script classes first, then calls each experiment's
// own function, which takes no registry. The calls are written out by hand, so an experiment left
// out here is not registered by this function.
void RegisterExperimentScripts(ScriptRegistry& registry) {
  registry.Add<SticksDraging>();
  registry.Add<Experiment1>();
  registry.Add<Experment3>();
  registry.Add<Experment4>();
  RegisterBottleCarRace(registry);
  registry.Add<Experment5>();
  registry.Add<Experment6>();
  registry.Add<Experment7>();
  registry.Add<Experment8>();
  registry.Add<Experment9>();
  registry.Add<Experment10>();

  // Kits may name their script as text: the candles kit says "Experment10". The compiler cannot
  // check that against the class added above, so a rename has to change both.
  RegisterStickDrone();
  RegisterGlassCircuit();
  RegisterColaFountain();
  RegisterBottleCar();
  RegisterClayVolcano();
  RegisterBalloonPump();
  RegisterLemonBattery();
  RegisterSpinnerBalloons();
  RegisterVinegarSoda();
  RegisterCandlesBeaker();
  RegisterDragTools();
}

}  // namespace tl
