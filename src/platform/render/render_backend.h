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

// How a texture is kept on the device. The 16-bit forms halve the memory of pictures that lose
// nothing by them: opaque flat art in RGB 5-6-5, and the font's white glyphs as luminance and
// alpha (from the red and alpha bytes).
enum class TextureFormat { Rgba8, Rgb565, La8 };

// Bytes a texture of this size and format takes on the device.
size_t TextureBytes(int width, int height, TextureFormat format);

// `count` RGBA pixels as a 16-bit format keeps them: Rgb565 one native 16-bit word a texel, red
// in the top bits; La8 the red and alpha bytes. Rgba8 is not packed (nothing is written).
void PackTexels(const uint8_t* rgba, size_t count, TextureFormat format, uint16_t* out);
// Packed texels widened back to RGBA (La8 as grey), for devices that take only RGBA.
void UnpackTexels(const uint16_t* texels, size_t count, TextureFormat format, uint8_t* rgba);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // rgba: width * height * 4 bytes, rows top to bottom, straight (not premultiplied) alpha.
  virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba) = 0;
  // The same, kept in `format` where the device has it (the default keeps 8 bits a channel).
  virtual TextureId CreateTextureAs(int width, int height, const uint8_t* rgba, TextureFormat format) {
    (void)format;
    return CreateTexture(width, height, rgba);
  }
  // A 16-bit texture from texels already packed for `format` (PackTexels), so the packing can be
  // done ahead, off the device's thread. The default widens them back for CreateTextureAs.
  // Rgba8 has no packed form: texture 0 (white) is returned for it.
  virtual TextureId CreatePackedTexture(int width, int height, const uint16_t* texels, TextureFormat format);
  virtual void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) = 0;
  // Frees a texture; its id may be given out again. Ids the backend does not own are ignored.
  virtual void DeleteTexture(TextureId id) { (void)id; }
  // Clears to list.clearColor and draws every run in order, alpha-blended unless it is opaque.
  virtual void Draw(const DrawList& list, const Viewport& viewport) = 0;
  // The frame is shown on a surface of this many pixels. While it is larger than a Draw's
  // viewport, the frame is drawn off screen at the viewport's size and stretched over the whole
  // surface (the pixel budget of very large windows); 0 x 0, the default, draws straight on it.
  virtual void SetSurfaceSize(int widthPx, int heightPx) {
    (void)widthPx;
    (void)heightPx;
  }
  // Reads back the last drawn frame, rows top to bottom, alpha forced to 255.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

}  // namespace tl
