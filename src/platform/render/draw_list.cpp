#include "platform/render/draw_list.h"

#include <algorithm>

namespace tl {

uint32_t PackColor(Color c) {
  auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void DrawList::AddQuad(TextureId texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color tint) {
  const uint32_t rgba = PackColor(tint);
  if (runs_.empty() || runs_.back().texture != texture) {
    runs_.push_back({texture, static_cast<uint32_t>(vertices_.size() / 4), 0});
  }
  ++runs_.back().quadCount;
  vertices_.push_back({corners[0].x, corners[0].y, u0, v0, rgba});
  vertices_.push_back({corners[1].x, corners[1].y, u1, v0, rgba});
  vertices_.push_back({corners[2].x, corners[2].y, u1, v1, rgba});
  vertices_.push_back({corners[3].x, corners[3].y, u0, v1, rgba});
}

}  // namespace tl
