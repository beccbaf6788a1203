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

bool RetireFallenCap(GameObject* cap) {
  constexpr float kBelowTheView = -7;  // the view ends at -5; a cap up to 4 units tall is out of it
  if (!cap || !cap->activeSelf() || cap->parent() || !cap->body() || !cap->body()->dynamic) return false;
  if (cap->position().y >= kBelowTheView) return false;
  cap->SetActive(false);
  return true;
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
