// The drawing device a host provides: textures and one frame's DrawList.
// Implementations: OpenGL ES 2 (desktop and web). Headless runs have none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"

namespace tl {

// How the 15 x 10 world view maps onto the drawable: the whole view is visible, centred, scaled
// to fit without stretching; the rest of the drawable shows more of the world (the margins).
struct Viewport {
  int widthPx = 1500, heightPx = 1000;
  float viewWidth = 15, viewHeight = 10;  // world units that must stay visible
  float PixelsPerUnit() const;
  // Converts between drawable pixels (origin top-left, y down) and world units (origin centre, y up).
  Vec2 ScreenToWorld(Vec2 px) const;
  Vec2 WorldToScreen(Vec2 world) const;
  // World rectangle covered by the whole drawable.
  Rect VisibleWorld() const;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // rgba: width * height * 4 bytes, rows top to bottom, straight (not premultiplied) alpha.
  virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba) = 0;
  virtual void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) = 0;
  // Clears to list.clearColor and draws every run in order, alpha-blended.
  virtual void Draw(const DrawList& list, const Viewport& viewport) = 0;
  // Reads back the last drawn frame, rows top to bottom, alpha forced to 255.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

}  // namespace tl
