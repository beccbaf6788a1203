// A contact sheet: screenshots scaled into a grid of equal cells, a caption under each and a title
// above, painted into one RGBA picture; and the plan of which frames of a kept input script to take.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"

namespace tl::sheet {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// Paints lines of text with a TrueType font (stb_truetype), coverage blended over the picture.
class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // False and *error when the file is unreadable or not a font.
  bool Load(const std::string& path, std::string* error);
  // Width in pixels of one line at `pixelHeight` (ascent to descent).
  int Measure(std::string_view utf8, float pixelHeight) const;
  // Draws one line with its top at y; what would pass x + maxWidth is cut and ends in "...".
  void Draw(Image& image, int x, int y, std::string_view utf8, float pixelHeight, Rgb colour, int maxWidth) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct Layout {
  int columns = 4;
  int cellWidth = 450, cellHeight = 300;  // each picture is fitted into this, keeping its shape
  int gap = 16;                           // around the sheet and between cells
  int captionHeight = 30;                 // below each cell
  int titleHeight = 50;                   // above the grid; 0 for no title
  float captionPixels = 20, titlePixels = 32;
};

struct Cell {
  Image picture;
  std::string caption;
};

// Sheet size in pixels for `count` cells.
int SheetWidth(const Layout& layout, int count);
int SheetHeight(const Layout& layout, int count);

// Area-average scaling into a box of w x h, keeping the picture's shape: the rest is `fill`.
Image FitInto(const Image& picture, int w, int h, Rgb fill);

// The cells left to right, top to bottom, each framed by a thin outline, captions left-aligned.
Image Compose(const std::vector<Cell>& cells, const std::string& title, const Layout& layout, const TextPainter& text);

// --- which frames to take ------------------------------------------------------------------

// What a kept input script tells about its frames: the frame each step button is pressed in and
// the frame the replay stops at ("# Replay: ... --frames N", else the last event's frame).
struct ScriptMarks {
  std::map<int, int> stepPress;  // step button -> frame of its press
  int lastFrame = 0;
};
// The frame (1-based, 60 per second) in which the program applies an event timed `seconds`.
int FrameOfTime(double seconds);
bool ReadScriptMarks(std::istream& script, ScriptMarks& marks, std::string* error);

struct PlannedFrame {
  int frame = 0;
  std::string caption;
};
// A frame list: one "ANCHOR caption" a line, blank lines, '#' comments and "title ..." skipped.
// ANCHOR is a frame number, or start, stepN (the press of step button N) or end, each with an
// optional +S or -S seconds: "step3+2.5 the bottle on the table", "end the card". Anchored lines
// keep pointing at the same moment when the script is recorded again. Frames are clamped to
// 1..lastFrame and must rise down the list.
bool PlanFrames(std::istream& list, const ScriptMarks& marks, std::vector<PlannedFrame>& out, std::string* error);

}  // namespace tl::sheet
