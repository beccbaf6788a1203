// Pours, shakes and levels that the vinegar experiments share: the colour bottle tipped into the
// vinegar, a box shaken out over the funnel, and a liquid level that rises or drains each frame.
#pragma once

#include <functional>

#include "platform/engine/engine.h"

namespace tl {

// One frame of a rising level: the drawn height of `level`'s sprite grows by rate x dt. On the
// frame it reaches `top` the height is set to exactly `top` and true is returned (also when it
// was already there); false while it still rises. Without a sprite it is done at once, so a
// faulty scene never holds the experiment up.
bool RiseLevel(GameObject* level, float rate, float top, float dt);
// One frame of a level that drains sideways: the drawn width shrinks by rate x dt; on the frame it
// reaches 0 the width is set to exactly 0 and true is returned.
bool DrainLevel(GameObject* level, float rate, float dt);

// The colour bottle tipped into the vinegar: it tilts (`tilted` runs as the tilt starts), the drop
// at its mouth grows, the colour falls in (effect sound "bloop"; the drop and the clear vinegar,
// child 0 of each, hide; the coloured vinegar, the vinegar's child 1, shows) and the bottle turns
// back up. The caller moves it away after.
Routine PourColour(ObjectRef colorBottle, ObjectRef vinegar, std::function<void()> tilted);

// A box shaken `shakes` times between `high` and `low` (each leg `legSeconds`), `onShake` after
// every stroke.
Routine ShakeBox(ObjectRef box, Vec3 high, Vec3 low, int shakes, float legSeconds, std::function<void()> onShake);

}  // namespace tl
