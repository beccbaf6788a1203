// The scenes by number: the shell's three come first in the build list, then one scene per
// experiment in the order of the experiment table (experiment N in scene N + 2).
#pragma once

namespace tl {

inline constexpr int kLoadingScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kSelectionScene = 2;
inline constexpr int kFirstExperimentScene = 3;

// The scene experiment `number` (1 up) plays in.
constexpr int ExperimentScene(int number) { return kFirstExperimentScene + number - 1; }

}  // namespace tl
