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
  const Vec3 from = c->position();
  const float startTurn = c->eulerAngles().z;
  float elapsed = 0;
  while (elapsed < hop.seconds) {
    co_await Wait(0);
    if (!cap) co_return;
    elapsed += Time::deltaTime();
    const float t = hop.seconds > 0 ? std::min(elapsed / hop.seconds, 1.0f) : 1.0f;
    cap->SetPosition(CapHopPoint(from, hop, t));
    cap->SetEulerAngles({0, 0, startTurn + hop.turn * t});
  }
  cap->SetPosition(hop.landAt);
  cap->SetEulerAngles({0, 0, startTurn + hop.turn});
}

}  // namespace tl
