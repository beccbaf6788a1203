// Decoded pictures in memory and PNG files on disk (stb_image / stb_image_write).
// Host-free: used by the Canvas to load art and by hosts and tests to write screenshots.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tl {

// 8-bit RGBA pixels, rows top to bottom, straight (not premultiplied) alpha.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// Decodes a PNG of any colour type into RGBA. On failure `out` is left empty, false is returned
// and *error (when given) says why.
bool LoadPng(const std::string& path, Image& out, std::string* error);
// The same for a PNG already in memory; `what` names it in the error.
bool DecodePng(std::span<const uint8_t> bytes, const std::string& what, Image& out, std::string* error);

// RGBA pixels as the decoder made them, not copied: for a picture that is uploaded and dropped.
struct DecodedPng {
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  int width = 0, height = 0;
  bool alphaInFile = false;             // the file has an alpha channel or a transparent palette entry
  std::unique_ptr<uint8_t, Free> rgba;  // width * height * 4 bytes
};
// Decodes the PNG at `path` into RGBA. False and *error when it cannot.
bool DecodePngFile(const std::string& path, DecodedPng& out, std::string* error);

// Finds a rectangle inside the picture where every pixel is fully opaque, as large as a few
// shrinking steps from the edges find (enough for rounded corners and soft outlines), one texel
// in from where filtering could reach a transparent one. Writes it as texture coordinates
// {u0, v0, u1, v1} (v = 0 at the top) and returns true; false when there is none worth having.
bool FindOpaqueInterior(const uint8_t* rgba, int width, int height, float out[4]);

// The smallest rectangle of pixels holding every one that is not wholly transparent, grown by one
// pixel on each side where there is room (the transparent rim that filtering reads), as pixel
// bounds x0, y0 (inclusive), x1, y1 (exclusive). False when every pixel is transparent.
bool FindVisibleBounds(const uint8_t* rgba, int width, int height, int out[4]);
// The rows x0 <= x < x1, y0 <= y < y1 of `image` as a picture of their own.
Image Crop(const uint8_t* rgba, int width, int height, const int bounds[4]);

// Writes w x h RGBA pixels (rows top to bottom) as a PNG. False and *error on failure.
bool WritePng(const std::string& path, int w, int h, const uint8_t* rgba, std::string* error);

// Gives every fully transparent pixel that touches a visible one the average colour of its visible
// neighbours (alpha stays 0). Linear filtering of straight-alpha pictures otherwise mixes in the
// black of the invisible pixels and draws dark fringes along the edges.
void BleedTransparentEdges(Image& image);
// The same on w x h RGBA pixels in place.
void BleedTransparentEdges(uint8_t* rgba, int width, int height);

}  // namespace tl
