// PNG reading and writing over stb_image, and the edge bleeding that keeps filtered sprites
// free of dark fringes.
#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace tl {

// Goes through DecodePngFile and then copies the pixels, because an Image owns a vector while the
// decoder's buffer is freed when `decoded` goes out of scope. `out` is cleared first, so a failed
// load never leaves an older picture in it.
bool LoadPng(const std::string& path, Image& out, std::string* error) {
  out = Image{};
  DecodedPng decoded;
  if (!DecodePngFile(path, decoded, error)) return false;
  out.width = decoded.width;
  out.height = decoded.height;
  out.rgba.assign(decoded.rgba.get(), decoded.rgba.get() + static_cast<size_t>(decoded.width) * decoded.height * 4);
  return true;
}

bool DecodePngFile(const std::string& path, DecodedPng& out, std::string* error) {
  out = DecodedPng{};
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image expand every picture to RGBA, while `channels` still reports what
  // the file itself holds.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = std::string("cannot read ") + path + ": " + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  // Two channels are grey with alpha, four are RGBA. PreparePicture skips its scan for alpha below
  // 255 when this is false.
  out.alphaInFile = channels == 2 || channels == 4;
  out.rgba.reset(pixels);  // stb_image allocates with malloc
  return true;
}

bool DecodePng(std::span<const uint8_t> bytes, const std::string& what, Image& out, std::string* error) {
  out = Image{};
  // stb_image takes the length as an int, so larger buffers are turned away before the cast below
  // could overflow.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "cannot read " + what + ": no PNG data";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = "cannot read " + what + ": " + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::string& path, int w, int h, const uint8_t* rgba, std::string* error) {
  if (w <= 0 || h <= 0 || !rgba) {
    if (error) *error = "cannot write " + path + ": no pixels";
    return false;
  }
  // The last argument is the row stride in bytes: rows must be tightly packed, with no padding.
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba, w * 4)) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Tries ever smaller centred rectangles and takes the first that is opaque throughout, hence the
// largest of those tried. `out` is written only on success.
bool FindOpaqueInterior(const uint8_t* rgba, int width, int height, float out[4]) {
  if (width < 32 || height < 32) return false;
  auto at = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] == 255; };
  auto opaque = [&](int x0, int y0, int x1, int y1) {
    // The rim first: a rounded corner or a notch shows there at once.
    for (int x = x0; x < x1; ++x)
      if (!at(x, y0) || !at(x, y1 - 1)) return false;
    for (int y = y0; y < y1; ++y)
      if (!at(x0, y) || !at(x1 - 1, y)) return false;
    for (int y = y0 + 1; y < y1 - 1; ++y)
      for (int x = x0 + 1; x < x1 - 1; ++x)
        if (!at(x, y)) return false;
    return true;
  };
  const int limit = std::min(width, height) / 4;
  // The steps grow with the inset: 2, 5, 9, 15, 24 and so on. A 100 x 60 picture has limit 15, so
  // only 2, 5 and 9 are tried; success at 5 gives {0.06, 0.1, 0.94, 0.9}.
  for (int inset = 2; inset < limit; inset = inset * 3 / 2 + 2) {
    if (!opaque(inset, inset, width - inset, height - inset)) continue;
    const int in = inset + 1;  // filtering reads one texel further out
    out[0] = static_cast<float>(in) / width;
    out[1] = static_cast<float>(in) / height;
    out[2] = static_cast<float>(width - in) / width;
    out[3] = static_cast<float>(height - in) / height;
    return true;
  }
  return false;
}

bool FindVisibleBounds(const uint8_t* rgba, int width, int height, int out[4]) {
  // Inside the loop x1 and y1 are inclusive, and -1 means no visible pixel was found yet.
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    // Rows are visited downwards, so the latest visible one is the lowest and needs no max.
    y1 = y;
  }
  if (x1 < 0) return false;
  out[0] = std::max(x0 - 1, 0);
  out[1] = std::max(y0 - 1, 0);
  // One of the 2 turns the inclusive edge into an exclusive one, the other adds the rim. With
  // visible columns 3 to 6 in a width of 10, the bounds become 2 and 8.
  out[2] = std::min(x1 + 2, width);
  out[3] = std::min(y1 + 2, height);
  return true;
}

Image Crop(const uint8_t* rgba, int width, int height, const int b[4]) {
  Image out;
  // Bounds that are empty, reversed or outside the picture give an empty Image, so the sizes below
  // are always positive.
  if (b[0] < 0 || b[1] < 0 || b[2] > width || b[3] > height || b[0] >= b[2] || b[1] >= b[3]) return out;
  out.width = b[2] - b[0];
  out.height = b[3] - b[1];
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* from = rgba + (static_cast<size_t>(b[1] + y) * width + b[0]) * 4;
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * out.width * 4, from, static_cast<size_t>(out.width) * 4);
  }
  return out;
}

void BleedTransparentEdges(Image& image) { BleedTransparentEdges(image.rgba.data(), image.width, image.height); }

void BleedTransparentEdges(uint8_t* rgba, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // One pass in place spreads nothing further than a copy would: only invisible pixels are
  // written (and stay invisible), and only visible ones are read.
  auto at = [w](int x, int y) { return (static_cast<size_t>(y) * w + x) * 4; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = at(x, y);
      // Partly transparent pixels count as visible and keep their own colour.
      if (rgba[i + 3] != 0) continue;
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const size_t j = at(nx, ny);
          // This also skips the centre pixel, so n is at most 8.
          if (rgba[j + 3] == 0) continue;
          r += rgba[j];
          g += rgba[j + 1];
          b += rgba[j + 2];
          ++n;
        }
      }
      // Pixels with no visible neighbour keep their colour, so the bleed is one pixel wide.
      if (n == 0) continue;
      // The average is unweighted by alpha and rounds down: reds of 200 and 101 give 301 / 2 =
      // 150.
      rgba[i] = static_cast<uint8_t>(r / n);
      rgba[i + 1] = static_cast<uint8_t>(g / n);
      rgba[i + 2] = static_cast<uint8_t>(b / n);
    }
  }
}

}  // namespace tl
