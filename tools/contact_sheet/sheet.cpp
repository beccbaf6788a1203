// Painting the contact sheet (area-average scaling, stb_truetype captions) and reading which
// frames of a kept input script to take.
#include "tools/contact_sheet/sheet.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tl::sheet {

namespace {

// Code points of UTF-8 text; a malformed byte stands for itself, so nothing is lost silently.
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<uint8_t>(s[i]);
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask strips the length bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F,
    // leaving 3; the next byte adds six bits: (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<uint8_t>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    out.push_back(ok ? cp : c);
    // After a malformed sequence only its first byte is consumed, so the bytes behind it are
    // decoded afresh.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

// Clips to the image, so a rectangle may start at negative coordinates or reach past the edges.
// Pixels are overwritten as opaque, not blended.
void FillRect(Image& image, int x0, int y0, int w, int h, Rgb c) {
  for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
}

Image Blank(int w, int h, Rgb c) {
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<size_t>(w) * h * 4);
  FillRect(image, 0, 0, w, h, c);
  return image;
}

// Weights of the source samples that cover each destination sample of a 1-D area average.
struct Span {
  // weights[k] belongs to source sample first + k.
  int first = 0;
  std::vector<float> weights;
};
// Destination sample i covers the source range a to b, and each source sample weighs by its share
// of that range. From 5 to 2 the step is 2.5: sample 0 gets 0.4, 0.4, 0.2 from source 0 to 2,
// sample 1 gets 0.2, 0.4, 0.4 from source 2 to 4. The weights add up to 1, so brightness is kept.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(to);
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * step, b = (i + 1) * step;
    Span& s = spans[i];
    s.first = static_cast<int>(std::floor(a));
    // The bound by from - 1 keeps a rounding error in b from naming a sample past the end of the
    // source.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int k = s.first; k <= last; ++k)
      s.weights.push_back(static_cast<float>((std::min<double>(b, k + 1) - std::max<double>(a, k)) / step));
  }
  return spans;
}

}  // namespace

// info keeps a pointer into file's bytes, so file must stay unchanged for as long as info is used.
// An empty file also stands for "no font loaded", which Measure and Draw test.
struct TextPainter::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
};

TextPainter::TextPainter() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TextPainter::~TextPainter() = default;

// A path that cannot be opened yields no bytes and so takes the same error path as a bad font. A
// failed load also drops any font loaded earlier.
bool TextPainter::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  impl_->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (impl_->file.empty() || !stbtt_InitFont(&impl_->info, impl_->file.data(), 0)) {
    if (error) *error = path + ": not a readable TrueType font";
    impl_->file.clear();
    return false;
  }
  return true;
}

// Adds up scaled advances and the kerning between neighbours, then rounds up so that the result is
// not narrower than the text. Without a font the width is 0.
int TextPainter::Measure(std::string_view utf8, float pixelHeight) const {
  if (impl_->file.empty()) return 0;
  const float scale = stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
  float x = 0;
  int prev = 0;
  for (uint32_t cp : CodePoints(utf8)) {
    const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    if (prev) x += scale * stbtt_GetGlyphKernAdvance(&impl_->info, prev, glyph);
    x += scale * advance;
    prev = glyph;
  }
  return static_cast<int>(std::ceil(x));
}

void TextPainter::Draw(Image& image, int x, int y, std::string_view utf8, float pixelHeight, Rgb colour,
                       int maxWidth) const {
  if (impl_->file.empty()) return;
  std::string text(utf8);
  if (Measure(text, pixelHeight) > maxWidth) {
    // The longest run of whole characters that fits with the dots after it.
    size_t cut = text.size();
    // Each pass drops one whole character: the inner loop steps back over UTF-8 continuation bytes
    // until cut stands on a character's first byte. The width is measured again with the dots,
    // since they must fit as well.
    do {
      do --cut;
      while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80);
    } while (cut > 0 && Measure(text.substr(0, cut) + "...", pixelHeight) > maxWidth);
    // Not even one character fits together with the dots, so nothing is drawn.
    if (cut == 0) return;
    text = text.substr(0, cut) + "...";
  }
  const stbtt_fontinfo& info = impl_->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // The font's ascent is measured up from the baseline, so adding it to y puts the top of the line
  // at y.
  const int baseline = y + static_cast<int>(std::lround(ascent * scale));
  float pen = static_cast<float>(x);
  int prev = 0;
  std::vector<unsigned char> coverage;
  for (uint32_t cp : CodePoints(text)) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (prev) pen += scale * stbtt_GetGlyphKernAdvance(&info, prev, glyph);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The fraction of the pen position goes into the glyph's rasterization and the whole part into
    // left. At pen 10.75 the glyph is shifted by 0.75 and placed from pixel 10, which keeps letter
    // spacing even. The box and the bitmap must use the same shift, or their sizes would differ.
    const float shift = pen - std::floor(pen);
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      coverage.assign(static_cast<size_t>(w) * h, 0);
      stbtt_MakeGlyphBitmapSubpixel(&info, coverage.data(), w, h, w, scale, scale, shift, 0, glyph);
      const int left = static_cast<int>(std::floor(pen)) + x0, top = baseline + y0;
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          const int px = left + i, py = top + j;
          // Glyph parts outside the image are skipped pixel by pixel, so text may overlap an edge.
          if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
          const float a = coverage[static_cast<size_t>(j) * w + i] / 255.0f;
          uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
          // Coverage 0 keeps the pixel and 255 replaces it with the colour. The alpha byte is left
          // as it was.
          p[0] = static_cast<uint8_t>(std::lround(p[0] + (colour.r - p[0]) * a));
          p[1] = static_cast<uint8_t>(std::lround(p[1] + (colour.g - p[1]) * a));
          p[2] = static_cast<uint8_t>(std::lround(p[2] + (colour.b - p[2]) * a));
        }
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    pen += scale * advance;
    prev = glyph;
  }
}

// Fewer cells than columns make a narrower sheet: with the default layout, 2 cells give 2 * 450 +
// 3 * 16 = 948.
int SheetWidth(const Layout& layout, int count) {
  const int columns = std::max(1, std::min(layout.columns, count));
  return columns * layout.cellWidth + (columns + 1) * layout.gap;
}

// Rows are rounded up: 5 cells in 4 columns need 2 rows, and the default layout gives 50 + 2 * 330
// + 3 * 16 = 758.
int SheetHeight(const Layout& layout, int count) {
  const int columns = std::max(1, std::min(layout.columns, count));
  const int rows = std::max(1, (count + columns - 1) / columns);
  return layout.titleHeight + rows * (layout.cellHeight + layout.captionHeight) + (rows + 1) * layout.gap;
}

Image FitInto(const Image& picture, int w, int h, Rgb fill) {
  Image out = Blank(w, h, fill);
  if (picture.width <= 0 || picture.height <= 0) return out;
  // The smaller ratio makes both sides fit. A 900x300 picture in a 450x300 box has ratios 0.5 and
  // 1, so it becomes 450x150 with 75 rows of fill above and below.
  const double scale = std::min(static_cast<double>(w) / picture.width, static_cast<double>(h) / picture.height);
  // At least one pixel remains on each side, however thin the picture; Spans divides by this size.
  const int fw = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, w);
  const int fh = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, h);
  const int ox = (w - fw) / 2, oy = (h - fh) / 2;
  // Rows first, then columns; straight alpha is laid over the fill at the end.
  const std::vector<Span> across = Spans(picture.width, fw), down = Spans(picture.height, fh);
  // Holds the picture already scaled across but still at its source height; it starts at zero
  // because the loop below accumulates into it.
  std::vector<float> rows(static_cast<size_t>(fw) * picture.height * 4);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < fw; ++x)
      for (size_t k = 0; k < across[x].weights.size(); ++k) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + across[x].first + k) * 4];
        float* q = &rows[(static_cast<size_t>(y) * fw + x) * 4];
        for (int c = 0; c < 4; ++c) q[c] += p[c] * across[x].weights[k];
      }
  const float fillRgb[3] = {static_cast<float>(fill.r), static_cast<float>(fill.g), static_cast<float>(fill.b)};
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      float v[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < down[y].weights.size(); ++k) {
        const float* q = &rows[((down[y].first + k) * fw + x) * 4];
        for (int c = 0; c < 4; ++c) v[c] += q[c] * down[y].weights[k];
      }
      // The averaged alpha decides how much of the fill shows through, and the result is written
      // opaque.
      const float a = std::clamp(v[3] / 255.0f, 0.0f, 1.0f);
      uint8_t* p = &out.rgba[(static_cast<size_t>(oy + y) * w + ox + x) * 4];
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::clamp(std::lround(v[c] * a + fillRgb[c] * (1 - a)), 0L, 255L));
      p[3] = 255;
    }
  return out;
}

Image Compose(const std::vector<Cell>& cells, const std::string& title, const Layout& layout, const TextPainter& text) {
  constexpr Rgb kPaper{250, 243, 230}, kInk{0x2b, 0x2d, 0x42};
  constexpr int kOutline = 2;
  const int count = static_cast<int>(cells.size());
  // Must match the column count in SheetWidth and SheetHeight, or cells would land outside the
  // sheet they sized.
  const int columns = std::max(1, std::min(layout.columns, count));
  Image sheet = Blank(SheetWidth(layout, count), SheetHeight(layout, count), kPaper);
  if (layout.titleHeight > 0)
    text.Draw(sheet, layout.gap, layout.gap + (layout.titleHeight - static_cast<int>(layout.titlePixels)) / 2, title,
              layout.titlePixels, kInk, sheet.width - 2 * layout.gap);
  for (int i = 0; i < count; ++i) {
    const int x = layout.gap + (i % columns) * (layout.cellWidth + layout.gap);
    // In the default layout with at least 6 cells, cell 5 sits in column 1, row 1: x = 16 + 466 =
    // 482 and y = 50 + 16 + 346 = 412.
    const int y =
        layout.titleHeight + layout.gap + (i / columns) * (layout.cellHeight + layout.captionHeight + layout.gap);
    // The outline is a larger ink rectangle whose middle the picture then covers, so this has to
    // come before the copy.
    FillRect(sheet, x - kOutline, y - kOutline, layout.cellWidth + 2 * kOutline, layout.cellHeight + 2 * kOutline,
             kInk);
    const Image fitted = FitInto(cells[i].picture, layout.cellWidth, layout.cellHeight, kPaper);
    // FitInto returns exactly the cell's size, so whole rows can be copied without clipping.
    for (int row = 0; row < fitted.height; ++row)
      std::copy_n(&fitted.rgba[static_cast<size_t>(row) * fitted.width * 4], static_cast<size_t>(fitted.width) * 4,
                  &sheet.rgba[(static_cast<size_t>(y + row) * sheet.width + x) * 4]);
    const int captionTop = y + layout.cellHeight + kOutline +
                           (layout.captionHeight - kOutline - static_cast<int>(layout.captionPixels)) / 2;
    text.Draw(sheet, x, captionTop, cells[i].caption, layout.captionPixels, kInk, layout.cellWidth);
  }
  return sheet;
}

// Rounds up to the frame that reaches the time: 0.5 s is frame 30, 0.51 s (30.6) is frame 31, and
// 0 s is frame 1. The small subtraction keeps a rounding error just above a whole frame from
// costing another frame.
int FrameOfTime(double seconds) { return std::max(1, static_cast<int>(std::ceil(seconds * 60.0 - 1e-6))); }

bool ReadScriptMarks(std::istream& script, ScriptMarks& marks, std::string* error) {
  marks = ScriptMarks{};
  std::string line;
  int pendingStep = -1, lastEvent = 0, replayFrames = 0, lineNo = 0;
  while (std::getline(script, line)) {
    ++lineNo;
    if (line.empty()) continue;
    if (line[0] == '#') {
      int n = 0;
      if (std::sscanf(line.c_str(), "# step button %d", &n) == 1) pendingStep = n;
      const size_t at = line.find("--frames ");
      // 9 is the length of "--frames ". If several such lines occur, the last one counts.
      if (line.rfind("# Replay:", 0) == 0 && at != std::string::npos) replayFrames = std::atoi(line.c_str() + at + 9);
      continue;
    }
    std::istringstream fields(line);
    double t = 0;
    if (!(fields >> t)) {
      if (error) *error = "line " + std::to_string(lineNo) + ": expected a time";
      return false;
    }
    lastEvent = FrameOfTime(t);
    // A step's marker stands before the press of its button: the first event after it.
    if (pendingStep >= 0) marks.stepPress.emplace(pendingStep, lastEvent);
    // Cleared after each event, so later events are not taken for the step's press.
    pendingStep = -1;
  }
  // The replay length wins over the last event, as a replay may run on after it.
  marks.lastFrame = replayFrames > 0 ? replayFrames : lastEvent;
  if (marks.lastFrame <= 0) {
    if (error) *error = "the script has no events and no \"# Replay: ... --frames N\" line";
    return false;
  }
  return true;
}

// Each line is split into anchor and caption, the anchor is turned into a frame, and the frame is
// checked against the one before. On failure out may hold the frames accepted so far.
bool PlanFrames(std::istream& list, const ScriptMarks& marks, std::vector<PlannedFrame>& out, std::string* error) {
  out.clear();
  std::string line;
  int lineNo = 0;
  // Captures lineNo by reference, so the message names the line being read at the time of the
  // call.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(list, line)) {
    ++lineNo;
    const size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos || line[begin] == '#' || line.compare(begin, 6, "title ") == 0) continue;
    const size_t end = line.find_first_of(" \t", begin);
    const std::string anchor = line.substr(begin, end - begin);
    const size_t captionAt = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
    const std::string caption = captionAt == std::string::npos ? "" : line.substr(captionAt);

    // "step3+2.5" splits into base "step3" and the offset from the sign on. Without a sign, substr
    // takes the whole anchor.
    const size_t sign = anchor.find_first_of("+-");
    const std::string base = anchor.substr(0, sign);
    int frame = 0;
    if (base == "start") {
      frame = 1;
    } else if (base == "end") {
      frame = marks.lastFrame;
    } else if (base.rfind("step", 0) == 0 && base.size() > 4 &&
               base.find_first_not_of("0123456789", 4) == std::string::npos) {
      const auto found = marks.stepPress.find(std::stoi(base.substr(4)));
      if (found == marks.stepPress.end()) return fail("the script presses no step button " + base.substr(4));
      frame = found->second;
    } else if (!base.empty() && base.find_first_not_of("0123456789") == std::string::npos &&
               sign == std::string::npos) {
      frame = std::stoi(base);
    } else {
      return fail("expected a frame, start, stepN or end, got \"" + anchor + "\"");
    }
    if (sign != std::string::npos) {
      char* stop = nullptr;
      // Parsing starts at the sign, so it gives the offset its direction: "+2.5" adds 150 frames
      // and "-0.5" takes away 30. Trailing text, as in "+2s", is refused.
      const double seconds = std::strtod(anchor.c_str() + sign, &stop);
      if (stop == anchor.c_str() + sign + 1 || *stop != '\0')
        return fail("expected seconds after the sign in \"" + anchor + "\"");
      frame += static_cast<int>(std::lround(seconds * 60.0));
    }
    // Clamping comes before the order check, so with a last frame of 600, "end" followed by
    // "end+1" gives 600 twice and is refused.
    frame = std::clamp(frame, 1, marks.lastFrame);
    if (!out.empty() && frame <= out.back().frame)
      return fail("frame " + std::to_string(frame) + " does not come after frame " + std::to_string(out.back().frame));
    out.push_back({frame, caption});
  }
  if (out.empty()) return fail("no frames listed");
  return true;
}

}  // namespace tl::sheet
