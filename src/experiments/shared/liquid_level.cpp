// Liquid levels and sprays as resizable sprites.
#include "experiments/shared/liquid_level.h"

#include <algorithm>

namespace tl {

// Changes sprite sizes in steps scaled by dt and keeps them from going negative. An object without
// a sprite is left alone and reads as 0.
float ChangeLevel(GameObject* level, float ratePerSecond, float dt, float limit) {
  Sprite* s = level ? level->sprite() : nullptr;
  if (!s) return 0;
  // std::clamp needs its bounds in order, so a negative limit counts as 0. From 0.8 at rate 0.4
  // and dt 0.25, a limit of 0.85 stops it at 0.85, not 0.9.
  s->size.y = std::clamp(s->size.y + ratePerSecond * dt, 0.0f, std::max(limit, 0.0f));
  return s->size.y;
}

float Spread(GameObject* spray, Vec2 ratePerSecond, float dt) {
  Sprite* s = spray ? spray->sprite() : nullptr;
  if (!s) return 0;
  s->size.x = std::max(0.0f, s->size.x + ratePerSecond.x * dt);
  s->size.y = std::max(0.0f, s->size.y + ratePerSecond.y * dt);
  return s->size.y;
}

float LevelOf(const GameObject* level) { return level && level->sprite() ? level->sprite()->size.y : 0; }

void SetLevel(GameObject* level, float height) {
  if (level && level->sprite()) level->sprite()->size.y = std::max(0.0f, height);
}

}  // namespace tl
