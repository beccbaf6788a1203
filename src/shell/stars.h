// Stars: each finished experiment earns one, kept in the stored settings under a key of its own
// ("Star3" for the experiment of scene 3 ... "Star12"), beside the game's other settings. The
// ending card awards it; the selection carousel shows it on the experiment's page.
#pragma once

#include <string>

#include "shell/scenes.h"

namespace tl {

inline std::string StarKey(int scene) { return "Star" + std::to_string(scene); }

// Whether the experiment of `scene` has been finished on this device.
bool HasStar(int scene);
// Remembers the star of `scene`; a star already kept, or a scene that is no experiment of the
// experiment table, is not written.
void AwardStar(int scene);

}  // namespace tl
