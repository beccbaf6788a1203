// Pours, shakes and levels that the vinegar experiments share.
#include "experiments/shared/pouring.h"

#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

bool RiseLevel(GameObject* level, float rate, float top, float dt) {
  Sprite* s = level ? level->sprite() : nullptr;
  if (!s) return true;  // nothing to fill: the step goes on
  if (s->size.y < top) {
    s->size.y += rate * dt;
    return false;
  }
  s->size.y = top;  // the last frame may have overshot
  return true;
}

bool DrainLevel(GameObject* level, float rate, float dt) {
  Sprite* s = level ? level->sprite() : nullptr;
  if (!s) return true;
  // Draining shrinks the width, not the height that RiseLevel grows.
  if (s->size.x > 0) {
    s->size.x -= rate * dt;
    return false;
  }
  s->size.x = 0;
  return true;
}

Routine PourColour(ObjectRef colorBottle, ObjectRef vinegar, std::function<void()> tilted) {
  if (!colorBottle) co_return;
  TweenRef tilt = Rotate(colorBottle.Get(), {0, 0, -37.38f}, 1.0f);
  // Runs while the bottle is still turning, because the tween is started first and awaited
  // afterwards.
  if (tilted) tilted();
  co_await tilt;
  const ObjectRef drop = Child(colorBottle.Get(), 0);
  if (drop) co_await Scale(drop.Get(), {1, 1, 0}, 1.0f);
  Sound(sfx::Bloop);
  Show(drop.Get(), false);
  Show(Child(vinegar.Get(), 0), false);
  Show(Child(vinegar.Get(), 1), true);
  co_await Rotate(colorBottle.Get(), {0, 0, 70}, 1.0f);
}

// onShake runs after each down leg, so 3 shakes with 0.2 second legs take about 1.2 seconds and
// call it three times.
Routine ShakeBox(ObjectRef box, Vec3 high, Vec3 low, int shakes, float legSeconds, std::function<void()> onShake) {
  for (int i = 0; i < shakes && box; ++i) {
    co_await Move(box.Get(), high, legSeconds);
    co_await Move(box.Get(), low, legSeconds);
    if (onShake) onShake();
  }
}

}  // namespace tl
