/*
 * Converts between pixels and world units with one shared scale, so both point mappings stay
 * inverses.
 */
#include <algorithm>

#include "platform/render/render_backend.h"

namespace tl {

float Viewport::PixelsPerUnit() const {
  // The smaller ratio fits both axes: 2000 x 1000 gives min(133.3, 100) = 100.
  return std::min(static_cast<float>(widthPx) / viewWidth, static_cast<float>(heightPx) / viewHeight);
}

Vec2 Viewport::ScreenToWorld(Vec2 px) const {
  const float s = PixelsPerUnit();
  return {(px.x - widthPx * 0.5f) / s, (heightPx * 0.5f - px.y) / s};
}

Vec2 Viewport::WorldToScreen(Vec2 w) const {
  const float s = PixelsPerUnit();
  return {w.x * s + widthPx * 0.5f, heightPx * 0.5f - w.y * s};
}

Rect Viewport::VisibleWorld() const {
  const float s = PixelsPerUnit();
  // At 2000 x 1000, hw is 10, not 7.5.
  const float hw = widthPx * 0.5f / s, hh = heightPx * 0.5f / s;
  return {-hw, -hh, hw, hh, false};
}

}  // namespace tl
