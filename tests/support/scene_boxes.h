// Test support: where scene objects are drawn, as world rectangles, and who is inside whom.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"

namespace tl {

// The world rectangle a sprite covers (the bounding box of its turned rectangle).
inline Rect SpriteBox(const GameObject& o) {
  const Sprite& s = *o.sprite();
  const Affine2 m = o.LocalToWorld();
  const float x0 = -s.pivot.x * s.size.x, y0 = -s.pivot.y * s.size.y, x1 = x0 + s.size.x, y1 = y0 + s.size.y;
  Rect r{INFINITY, INFINITY, -INFINITY, -INFINITY, false};
  for (const Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
    const Vec2 p = m.Apply(c);
    r.minX = std::min(r.minX, p.x), r.maxX = std::max(r.maxX, p.x);
    r.minY = std::min(r.minY, p.y), r.maxY = std::max(r.maxY, p.y);
  }
  return r;
}

// Whether `o` is `root` or one of its descendants.
inline bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// A sprite that shows: its object shown, the sprite on and not fully transparent.
inline bool SpriteShown(const GameObject& o) {
  return o.activeInHierarchy() && o.sprite() && o.sprite()->enabled && o.sprite()->color.a > 0;
}

}  // namespace tl
