// Registers the experiment scripts with the scene loader.
#include "experiments/experiments.h"

#include "platform/scene/script_registry.h"

namespace tl {

void RegisterExperimentScripts(ScriptRegistry& registry) { (void)registry; }

}  // namespace tl
