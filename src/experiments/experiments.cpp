// Registers the experiment scripts with the scene loader and the experiments with the framework.
#include "experiments/experiments.h"

#include "experiments/01_stick_drone/stick_drone.h"
#include "experiments/02_glass_circuit/glass_circuit.h"
#include "experiments/03_cola_fountain/cola_fountain.h"
#include "experiments/04_bottle_car/bottle_car.h"
#include "experiments/04_bottle_car/race.h"
#include "experiments/05_clay_volcano/clay_volcano.h"
#include "experiments/06_balloon_pump/balloon_pump.h"
#include "experiments/07_lemon_battery/lemon_battery.h"
#include "experiments/08_spinner_balloons/spinner_balloons.h"
#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "experiments/10_candles_beaker/candles_beaker.h"
#include "platform/scene/script_registry.h"

namespace tl {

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
