// The arc of a cap taken off its bottle.
#include "experiments/shared/cap_hop.h"

#include <algorithm>

namespace tl {

Vec3 CapHopPoint(Vec3 from, const CapHop& hop, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Vec3 p = from + (hop.landAt - from) * t;
  p.y += 4 * hop.height * t * (1 - t);
  return p;
}

Routine HopCapOff(ObjectRef cap, CapHop hop) {
  GameObject* c = cap.Get();
  if (!c) co_return;
  if (c->parent()) c->SetParent(nullptr, /*worldPositionStays=*/true);
  if (Body* body = c->body()) {
    body->dynamic = false;
    body->velocity = {};
  }
  // A finger that let go of the cap puts it back where it was touched after this call, in the
  // same frame: the hop starts from where the cap stands in the next one.
  co_await Wait(0);
  if (!cap) co_return;
  const Vec3 from = cap->position();
  const float startTurn = cap->eulerAngles().z;
  float elapsed = Time::deltaTime();
  while (elapsed < hop.seconds) {
    const float t = hop.seconds > 0 ? elapsed / hop.seconds : 1.0f;
    cap->SetPosition(CapHopPoint(from, hop, t));
    cap->SetEulerAngles({0, 0, startTurn + hop.turn * t});
    co_await Wait(0);
    if (!cap) co_return;
    elapsed += Time::deltaTime();
  }
  cap->SetPosition(hop.landAt);
  cap->SetEulerAngles({0, 0, startTurn + hop.turn});
}

}  // namespace tl
