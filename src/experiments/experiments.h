// The experiment scripts of scenes 3 to 12.
#pragma once

namespace tl {
class ScriptRegistry;
void RegisterExperimentScripts(ScriptRegistry& registry);
}  // namespace tl
