// The experiments of scenes 3 to 12: their scripts for the scene files, and their kits and drag
// tools for the framework. Each experiment lives in its own folder (NN_name/) and registers itself
// through one function here.
#pragma once

namespace tl {
class ScriptRegistry;

// Registers every experiment's scripts with the scene loader, and its kit and tools with the
// framework.
void RegisterExperimentScripts(ScriptRegistry& registry);

// One per experiment folder, called by RegisterExperimentScripts.
void RegisterStickDrone();
void RegisterGlassCircuit();
void RegisterColaFountain();
void RegisterBottleCar();
void RegisterClayVolcano();
void RegisterBalloonPump();
void RegisterLemonBattery();
void RegisterSpinnerBalloons();
void RegisterVinegarSoda();
void RegisterCandlesBeaker();
void RegisterDragTools();
}  // namespace tl
