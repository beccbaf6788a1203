// Caps off and on, as tweens awaited by the pouring chains.
#include "experiments/shared/screw_cap.h"

#include "framework/scene_access.h"

namespace tl {

Routine CapOff(ObjectRef cap, Vec3 restAt, float seconds) {
  if (!cap) co_return;
  cap->SetParent(nullptr, true);
  // Up off the mouth first, then down onto the table.
  const Vec3 lifted = cap->position() + Vec3{0, 0.35f, 0};
  co_await Move(cap.Get(), lifted, seconds * 0.4f);
  if (!cap) co_return;
  co_await Move(cap.Get(), restAt, seconds * 0.6f);
}

Routine CapBackOn(ObjectRef cap, ObjectRef bottle, Vec3 onBottle, float seconds) {
  if (!cap || !bottle) co_return;
  // The bottle stands upright by now; its space maps to the world by its position and scale.
  const Vec3 scale = bottle->localScale();
  const Vec3 target = bottle->position() + Vec3{onBottle.x * scale.x, onBottle.y * scale.y, 0};
  co_await Move(cap.Get(), target, seconds);
  if (!cap || !bottle) co_return;
  cap->SetParent(bottle.Get(), true);
  cap->SetLocalPosition(onBottle);
  cap->SetLocalEulerAngles({0, 0, 0});
}

}  // namespace tl
