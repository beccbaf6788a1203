// A cover or cap that is tapped off its bottle and falls away as a physics body, and the reset a
// dragged bottle gets when it is let go away from its target.
#pragma once

#include "platform/engine/engine.h"

namespace tl {

// Frees the cap from its bottle: detached from its parent where it stands in the world and its
// body switched to dynamic, so gravity takes it from the next physics step. Safe to call again
// (a freed cap stays free) and with a cap that has no body (it is detached only).
void FreeFallingCap(GameObject* cap);

// The cap was held by the finger after it was freed and is let go: it starts its fall afresh from
// where it is put back, instead of with the speed gravity gave it while the finger held it.
void RestartFall(GameObject* cap);

// A freed cap that has fallen out of the bottom of the view is done with: it is hidden, so that
// it no longer falls for ever nor keeps a collider nobody can reach. True when it was hidden now.
bool RetireFallenCap(GameObject* cap);

// A bottle let go away from its target: back to its resting scale and its idle animation from the
// start, whatever it was while held.
void ResetReleasedBottle(GameObject* bottle, Vec2 restingScale);

}  // namespace tl
