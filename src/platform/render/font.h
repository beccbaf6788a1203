// A TrueType font for the game's text: measuring, greedy word wrapping and glyph quads drawn
// from a baked atlas (stb_truetype). Knows nothing of backends beyond the atlas's TextureId.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"

namespace tl {

class Font {
 public:
  static constexpr int kAtlasSize = 1024;           // atlas is kAtlasSize x kAtlasSize pixels
  static constexpr float kBakePixelHeight = 64.0f;  // ascent to descent, in atlas pixels

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads a TrueType file and its metrics (cheap: no rasterising yet). False and *error when the
  // file is unreadable or not a font.
  bool Load(const std::string& path, std::string* error);

  // Covered characters: ASCII 32-126, Latin-1 160-255 and a few typographic marks (dashes, curly
  // quotes, ellipsis). Any other code point, and malformed UTF-8, shows as '?'.
  bool Covers(uint32_t codePoint) const;

  // Advance width in world units of one line of text at line height `size` (kerning included,
  // no wrapping; '\n' counts as nothing).
  float Measure(std::string_view utf8, float size) const;

  // Breaks text into lines no wider than wrapWidth (world units) at line height `size`: greedy by
  // words, a word wider than a line is broken between characters (at least one per line). '\n'
  // always breaks; a final '\n' adds no line. With wrapWidth <= 0 only '\n' breaks and spacing
  // is kept as written; otherwise runs of spaces become one and spaces at line ends are dropped.
  std::vector<std::string> Wrap(std::string_view utf8, float size, float wrapWidth) const;

  // The rasterised glyphs: kAtlasSize x AtlasHeight() RGBA pixels, rows top to bottom, white with
  // the glyph coverage in alpha so quads tint text with their colour. Baked on the first call.
  const std::vector<uint8_t>& Atlas();
  // Rows of the atlas the glyphs fill (at most kAtlasSize): the rest is never uploaded.
  int AtlasHeight() {
    Atlas();
    return atlasHeight_;
  }

  // Lays out text as `style` says and appends one quad per visible glyph, textured with `atlas`
  // (the backend's copy of Atlas()). The block of lines (style.size apart) is centred on `centre`;
  // lines align inside a block as wide as style.wrapWidth, or as the widest line when it is 0.
  void AppendText(DrawList& list, TextureId atlas, std::string_view utf8, Vec2 centre, const TextStyle& style);

 private:
  struct Glyph {
    int index = 0;                         // glyph index in the font
    float advance = 0;                     // atlas pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to pen and baseline, pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  const Glyph& GlyphFor(uint32_t codePoint) const;
  // Where the next glyph of a line goes (atlas pixels) and the glyph before it, for kerning.
  struct Pen {
    float x = 0;
    const Glyph* prev = nullptr;
  };
  float Kern(const Glyph& a, const Glyph& b) const;
  // Moves the pen over utf8, calling fn(glyph, penX) where each glyph starts.
  template <typename Fn>
  void Advance(Pen& pen, std::string_view utf8, Fn&& fn) const;
  static float Width(const Pen& pen, float size);
  void Bake();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<uint32_t> codePoints_;  // covered, in the order of glyphs_
  std::vector<Glyph> glyphs_;
  std::array<int16_t, 256> latin_{};              // code point -> glyphs_ index, -1 when not covered
  std::vector<std::pair<uint32_t, int>> extras_;  // code points past 255 -> glyphs_ index
  int question_ = 0;                              // glyphs_ index of '?'
  float scale_ = 1;                               // font units -> atlas pixels
  float ascent_ = 0;                              // atlas pixels above the baseline
  mutable std::vector<float> kern_;               // glyphs_ pair -> kerning in atlas pixels, NaN until asked
  std::vector<uint8_t> atlas_;
  int atlasHeight_ = kAtlasSize;
  bool baked_ = false;
};

}  // namespace tl
