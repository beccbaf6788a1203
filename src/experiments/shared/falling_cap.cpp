// Caps and covers that fall away, and the released bottle's reset.
#include "experiments/shared/falling_cap.h"

namespace tl {

void FreeFallingCap(GameObject* cap) {
  if (!cap) return;
  if (cap->parent()) cap->SetParent(nullptr, /*worldPositionStays=*/true);
  if (Body* body = cap->body()) body->dynamic = true;
}

void RestartFall(GameObject* cap) {
  if (cap && cap->body()) cap->body()->velocity = {};
}

void ResetReleasedBottle(GameObject* bottle, Vec2 restingScale) {
  if (!bottle) return;
  bottle->SetLocalScale({restingScale.x, restingScale.y, bottle->localScale().z});
  if (Animator* a = bottle->animator()) {
    a->SetEnabled(true);
    a->Reset();
  }
}

}  // namespace tl
