// Liquid levels drawn as resizable sprites (pivot at the bottom, so they grow upwards): a level
// that rises or falls at a rate per second of game time, so a fill ends at the same height at any
// frame rate, and never goes below empty.
#pragma once

#include "platform/engine/engine.h"

namespace tl {

// Grows (rate > 0) or shrinks (rate < 0) the sprite's height by rate x dt, never below 0 and never
// past `limit` (units of the sprite's size, world units at scale 1). Returns the new height; 0 for
// an object without a sprite.
float ChangeLevel(GameObject* level, float ratePerSecond, float dt, float limit = INFINITY);

// Grows the sprite's width and height by the rates x dt (a spreading foam or spray). Returns the
// new height; 0 for an object without a sprite.
float Spread(GameObject* spray, Vec2 ratePerSecond, float dt);

// The sprite's height; 0 without a sprite.
float LevelOf(const GameObject* level);
void SetLevel(GameObject* level, float height);

}  // namespace tl
