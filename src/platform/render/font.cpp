// Text in the game's font: UTF-8 decoding, advance-width measuring, greedy wrapping and glyph
// quads from an atlas baked once with stb_truetype's packer.
#include "platform/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/log.h"

namespace tl {
namespace {

constexpr uint32_t kReplacement = '?';
// Typographic marks that turn up in written text beyond Latin-1.
constexpr uint32_t kExtraCodePoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026};
// Transparent border around each glyph in the atlas, wide enough that linear filtering of a
// glyph shrunk to half size never reaches its neighbour.
constexpr int kGlyphPadding = 2;

// Decodes one code point starting at s[i] and advances i. Malformed or overlong sequences,
// surrogates and values past U+10FFFF decode as '?' and consume one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  uint32_t cp = 0, min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Splits on '\n'. A '\n' ending the text adds no empty line, which would push centred text up.
std::vector<std::string_view> Paragraphs(std::string_view s) {
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
}

}  // namespace

struct Font::Impl {
  std::vector<unsigned char> ttf;  // stbtt_fontinfo points into these bytes
  stbtt_fontinfo info{};
};

Font::Font() { latin_.fill(-1); }
Font::~Font() = default;

bool Font::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    impl_.reset();
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open font " + path);
  auto impl = std::make_unique<Impl>();
  impl->ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0);
  if (impl->ttf.size() < 12 || offset < 0 || !stbtt_InitFont(&impl->info, impl->ttf.data(), offset)) {
    return fail("not a TrueType font: " + path);
  }
  impl_ = std::move(impl);
  const stbtt_fontinfo& info = impl_->info;

  scale_ = stbtt_ScaleForPixelHeight(&info, kBakePixelHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  ascent_ = ascent * scale_;

  codePoints_.clear();
  glyphs_.clear();
  latin_.fill(-1);
  extras_.clear();
  auto add = [&](uint32_t cp) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (index == 0) return;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
    Glyph g;
    g.index = index;
    g.advance = advance * scale_;
    const int slot = static_cast<int>(glyphs_.size());
    if (cp < 256) {
      latin_[cp] = static_cast<int16_t>(slot);
    } else {
      extras_.push_back({cp, slot});
    }
    codePoints_.push_back(cp);
    glyphs_.push_back(g);
  };
  for (uint32_t cp = 32; cp <= 126; ++cp) add(cp);
  for (uint32_t cp = 160; cp <= 255; ++cp) add(cp);
  for (uint32_t cp : kExtraCodePoints) add(cp);
  for (uint32_t cp = 0x0400; cp <= 0x045F; ++cp) add(cp);  // Cyrillic, for the Russian texts
  if (latin_['?'] < 0 || latin_[' '] < 0) return fail("font has no '?' or space: " + path);
  question_ = latin_['?'];
  kern_.assign(glyphs_.size() * glyphs_.size(), std::numeric_limits<float>::quiet_NaN());
  atlas_.clear();
  baked_ = false;
  return true;
}

bool Font::Covers(uint32_t cp) const {
  if (cp < 256) return latin_[cp] >= 0;
  return std::any_of(extras_.begin(), extras_.end(), [cp](const auto& e) { return e.first == cp; });
}

const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
  if (cp < 256) {
    const int slot = latin_[cp];
    return glyphs_[slot >= 0 ? slot : question_];
  }
  for (const auto& [code, slot] : extras_) {
    if (code == cp) return glyphs_[slot];
  }
  return glyphs_[question_];
}

float Font::Kern(const Glyph& a, const Glyph& b) const {
  // GPOS pair lookups cost more than the rest of the layout together: each pair is asked once.
  const size_t n = glyphs_.size();
  float& cached = kern_[static_cast<size_t>(&a - glyphs_.data()) * n + static_cast<size_t>(&b - glyphs_.data())];
  if (std::isnan(cached)) cached = stbtt_GetGlyphKernAdvance(&impl_->info, a.index, b.index) * scale_;
  return cached;
}

// Controls other than tab (shown as a space) take no room.
template <typename Fn>
void Font::Advance(Pen& pen, std::string_view utf8, Fn&& fn) const {
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp == '\t') cp = ' ';
    if (cp < 32 || (cp >= 127 && cp < 160)) continue;
    const Glyph& g = GlyphFor(cp);
    if (pen.prev) pen.x += Kern(*pen.prev, g);
    fn(g, pen.x);
    pen.x += g.advance;
    pen.prev = &g;
  }
}

float Font::Width(const Pen& pen, float size) { return pen.x * size / kBakePixelHeight; }

float Font::Measure(std::string_view utf8, float size) const {
  if (!impl_) return 0;
  Pen pen;
  Advance(pen, utf8, [](const Glyph&, float) {});
  return Width(pen, size);
}

std::vector<std::string> Font::Wrap(std::string_view utf8, float size, float wrapWidth) const {
  // Widths grow by carrying the pen along: the same additions in the same order as Measure makes
  // over the finished line, so a line accepted here measures exactly the same there.
  const auto walk = [this](Pen& pen, std::string_view s) { Advance(pen, s, [](const Glyph&, float) {}); };
  std::vector<std::string> lines;
  for (std::string_view para : Paragraphs(utf8)) {
    if (wrapWidth <= 0 || !impl_) {
      lines.emplace_back(para);
      continue;
    }
    std::string current;
    Pen line;
    size_t i = 0;
    for (;;) {
      while (i < para.size() && IsSpace(para[i])) ++i;
      if (i >= para.size()) break;
      size_t end = i;
      while (end < para.size() && !IsSpace(para[end])) ++end;
      const std::string_view word = para.substr(i, end - i);
      i = end;

      Pen trial = line;
      if (!current.empty()) walk(trial, " ");
      walk(trial, word);
      if (Width(trial, size) <= wrapWidth) {
        if (!current.empty()) current += ' ';
        current += word;
        line = trial;
        continue;
      }
      if (!current.empty()) lines.push_back(std::move(current));
      current.clear();
      trial = Pen{};
      walk(trial, word);
      if (Width(trial, size) <= wrapWidth) {
        current = std::string(word);
        line = trial;
        continue;
      }
      // Wider than a whole line: fill each line with as many characters as fit, at least one.
      size_t pieceStart = 0;
      Pen piece;
      for (size_t k = 0; k < word.size();) {
        size_t next = k;
        NextCodePoint(word, next);
        Pen grown = piece;
        walk(grown, word.substr(k, next - k));
        if (k > pieceStart && Width(grown, size) > wrapWidth) {
          lines.emplace_back(word.substr(pieceStart, k - pieceStart));
          pieceStart = k;
          grown = Pen{};
          walk(grown, word.substr(k, next - k));
        }
        piece = grown;
        k = next;
      }
      current = std::string(word.substr(pieceStart));
      line = piece;
    }
    lines.push_back(std::move(current));
  }
  return lines;
}

void Font::Bake() {
  baked_ = true;
  std::vector<uint8_t> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_packedchar> packed(codePoints_.size());
  std::vector<int> codes(codePoints_.begin(), codePoints_.end());
  int ok = 0;
  stbtt_pack_context pc;
  if (stbtt_PackBegin(&pc, coverage.data(), kAtlasSize, kAtlasSize, 0, kGlyphPadding, nullptr)) {
    stbtt_PackSetOversampling(&pc, 1, 1);
    stbtt_pack_range range{};
    range.font_size = kBakePixelHeight;
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    ok = stbtt_PackFontRanges(&pc, impl_->ttf.data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
  }
  // Letters left out keep empty boxes and draw as nothing.
  if (!ok) Debug::Warn("font atlas too small: some letters are not drawn");

  // Only the rows the packer filled are kept (in steps of 16, padding included).
  int used = 0;
  for (const stbtt_packedchar& c : packed) used = std::max(used, static_cast<int>(c.y1) + kGlyphPadding);
  atlasHeight_ = ok ? std::clamp((used + 15) / 16 * 16, 16, kAtlasSize) : kAtlasSize;
  const size_t texels = static_cast<size_t>(kAtlasSize) * atlasHeight_;
  atlas_.assign(texels * 4, 255);
  for (size_t p = 0; p < texels; ++p) atlas_[p * 4 + 3] = coverage[p];
  constexpr float kInv = 1.0f / kAtlasSize;
  const float kInvHeight = 1.0f / static_cast<float>(atlasHeight_);
  for (size_t k = 0; k < glyphs_.size(); ++k) {
    const stbtt_packedchar& c = packed[k];
    Glyph& g = glyphs_[k];
    g.x0 = c.xoff;
    g.y0 = c.yoff;
    g.x1 = c.xoff2;
    g.y1 = c.yoff2;
    g.u0 = c.x0 * kInv;
    g.v0 = c.y0 * kInvHeight;
    g.u1 = c.x1 * kInv;
    g.v1 = c.y1 * kInvHeight;
  }
}

const std::vector<uint8_t>& Font::Atlas() {
  if (!baked_ && impl_) Bake();
  return atlas_;
}

void Font::AppendText(DrawList& list, TextureId atlas, std::string_view utf8, Vec2 centre, const TextStyle& style) {
  if (!impl_ || style.size <= 0) return;
  Atlas();
  const std::vector<std::string> lines = Wrap(utf8, style.size, style.wrapWidth);
  std::vector<float> widths;
  widths.reserve(lines.size());
  float blockWidth = std::max(style.wrapWidth, 0.0f);
  for (const std::string& line : lines) {
    widths.push_back(Measure(line, style.size));
    if (style.wrapWidth <= 0) blockWidth = std::max(blockWidth, widths.back());
  }
  const float k = style.size / kBakePixelHeight;  // atlas pixels -> world units
  const float left = centre.x - blockWidth * 0.5f;
  float lineTop = centre.y + lines.size() * style.size * 0.5f;
  for (size_t n = 0; n < lines.size(); ++n, lineTop -= style.size) {
    float x = left;
    if (style.align == TextStyle::Align::Center) x = centre.x - widths[n] * 0.5f;
    if (style.align == TextStyle::Align::Right) x = left + blockWidth - widths[n];
    const float baseline = lineTop - ascent_ * k;
    Pen pen;
    Advance(pen, lines[n], [&](const Glyph& g, float penX) {
      if (g.x1 <= g.x0 || g.y1 <= g.y0) return;  // spaces
      const float x0 = x + (penX + g.x0) * k, x1 = x + (penX + g.x1) * k;
      const float y0 = baseline - g.y0 * k, y1 = baseline - g.y1 * k;
      const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      list.AddQuad(atlas, corners, g.u0, g.v0, g.u1, g.v1, style.color);
    });
  }
}

}  // namespace tl
