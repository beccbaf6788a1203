// Registers the experiment folders with the scene loader and the framework.
#include "experiments/experiments.h"

#include "framework/experiment_kit.h"

namespace tl {

void RegisterExperimentScripts(ScriptRegistry& registry) { RegisterExperimentFolders(registry); }

}  // namespace tl
