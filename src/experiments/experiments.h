// The experiments of scenes 3 up: each folder (NN_name/) registers its scripts, kit and tools by
// itself (an ExperimentFolder in its kit.cpp), and its row of the experiment table
// (assets/scenes/experiments.json) names its scene, operation and script.
#pragma once

namespace tl {
class ScriptRegistry;

// Registers every experiment folder's scripts with the scene loader, and its kit and tools with
// the framework.
void RegisterExperimentScripts(ScriptRegistry& registry);

}  // namespace tl
