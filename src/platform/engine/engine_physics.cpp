// Physics: dynamic bodies fall under gravity unless a finger holds them; overlaps of colliders
// begin contacts and triggers, found in one pass and reported after it.
#include <algorithm>
#include <map>

#include "platform/engine/engine.h"

namespace tl {

void Engine::StepPhysics() {
  std::vector<GameObject*> bodies, colliders;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->body_ && o->body_->dynamic && deltaTime_ > 0) {
      Body& b = *o->body_;
      if (b.held) {
        // The drag has put it under the finger this frame; gravity gathers no speed meanwhile,
        // so a body let go falls from rest.
        b.velocity = {};
      } else {
        b.velocity.y += kGravity * b.gravityScale * deltaTime_;
        o->SetPosition(o->position() + b.velocity * deltaTime_);
      }
    }
    if (o->collider_ && o->collider_->enabled) {
      colliders.push_back(o);
      if (o->body_) bodies.push_back(o);
    }
  }
  // Overlaps are found first and reported after, so a handler cannot change the pass it is in.
  struct Event {
    ObjectHandle a, b;
    bool trigger;
  };
  std::vector<Event> events;
  std::map<std::pair<uint64_t, uint64_t>, bool> now;
  for (GameObject* a : bodies) {
    const Rect ra = a->ColliderBounds();
    for (GameObject* b : colliders) {
      if (a == b || (b->body_ && b->handle_.slot < a->handle_.slot)) continue;  // each body pair once
      if (!ra.Intersects(b->ColliderBounds())) continue;
      const uint64_t ka = (uint64_t{a->handle_.slot} << 32) | a->handle_.generation;
      const uint64_t kb = (uint64_t{b->handle_.slot} << 32) | b->handle_.generation;
      const std::pair<uint64_t, uint64_t> key = std::minmax(ka, kb);
      now[key] = true;
      if (!contacts_.count(key))
        events.push_back({a->handle(), b->handle(), a->collider_->isTrigger || b->collider_->isTrigger});
    }
  }
  contacts_ = std::move(now);
  for (const Event& e : events) {
    for (int side = 0; side < 2; ++side) {
      GameObject* self = Resolve(side ? e.b : e.a);
      GameObject* other = Resolve(side ? e.a : e.b);
      if (!self || !other) continue;
      for (size_t i = 0; i < self->scripts_.size(); ++i) {
        Script* s = self->scripts_[i].get();
        if (!s->enabled || !self->activeInHierarchy()) continue;
        if (e.trigger)
          s->OnTriggerEnter(other);
        else
          s->OnCollisionEnter(other);
      }
    }
  }
}

}  // namespace tl
