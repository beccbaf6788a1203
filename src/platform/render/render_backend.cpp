// Texture formats: their sizes on the device and the 16-bit packings.
#include "platform/render/render_backend.h"

#include <vector>

namespace tl {

size_t TextureBytes(int width, int height, TextureFormat format) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height) * (format == TextureFormat::Rgba8 ? 4 : 2);
}

// Rgba8 has no 16-bit packing, so for that format out is left untouched.
void PackTexels(const uint8_t* rgba, size_t count, TextureFormat format, uint16_t* out) {
  if (format == TextureFormat::Rgb565) {
    // Adding 127 rounds to the nearest step: 128 becomes (128 * 31 + 127) / 255 = 16, and 255
    // becomes 31.
    auto to = [](uint8_t c, unsigned max) { return (c * max + 127) / 255; };
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = rgba + i * 4;
      out[i] = static_cast<uint16_t>((to(p[0], 31) << 11) | (to(p[1], 63) << 5) | to(p[2], 31));
    }
  } else if (format == TextureFormat::La8) {
    // Written byte by byte so that luminance precedes alpha in memory on any byte order. Luminance
    // is taken from red alone; green and blue are dropped.
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i) {
      bytes[i * 2] = rgba[i * 4];
      bytes[i * 2 + 1] = rgba[i * 4 + 3];
    }
  }
}

void UnpackTexels(const uint16_t* texels, size_t count, TextureFormat format, uint8_t* rgba) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = rgba + i * 4;
    if (format == TextureFormat::Rgb565) {
      const unsigned t = texels[i];
      // Rounds to nearest as well: 16 becomes (16 * 255 + 15) / 31 = 132, while 0 and 31 give
      // exactly 0 and 255. Packing the result again yields the same 5 or 6 bits.
      p[0] = static_cast<uint8_t>(((t >> 11) * 255 + 15) / 31);
      p[1] = static_cast<uint8_t>((((t >> 5) & 63) * 255 + 31) / 63);
      p[2] = static_cast<uint8_t>(((t & 31) * 255 + 15) / 31);
      p[3] = 255;
    } else {
      const auto* bytes = reinterpret_cast<const uint8_t*>(texels);
      p[0] = p[1] = p[2] = bytes[i * 2];
      p[3] = bytes[i * 2 + 1];
    }
  }
}

// The fallback for backends without a direct 16-bit upload: it widens the texels to RGBA and lets
// CreateTextureAs store them in the requested format.
TextureId RenderBackend::CreatePackedTexture(int width, int height, const uint16_t* texels, TextureFormat format) {
  if (format == TextureFormat::Rgba8 || width <= 0 || height <= 0) return 0;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  UnpackTexels(texels, static_cast<size_t>(width) * height, format, rgba.data());
  return CreateTextureAs(width, height, rgba.data(), format);
}

}  // namespace tl
