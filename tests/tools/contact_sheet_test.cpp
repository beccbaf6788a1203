// The contact sheet: cells placed in reading order at the sheet's size, pictures scaled by area and
// fitted keeping their shape, captions and title drawn; frame lists anchored on a script's marks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/contact_sheet/sheet.h"

namespace tl::sheet {
namespace {

using ::testing::HasSubstr;

Image Solid(int w, int h, Rgb c) {
  Image image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, 255});
  return image;
}

// Black and white pixels in a one-pixel checker: any sampling but an area average shows the pattern.
Image Checker(int w, int h) {
  Image image = Solid(w, h, {0, 0, 0});
  for (int y = 0; y < h; ++y)
    for (int x = (y + 1) % 2; x < w; x += 2)
      for (int c = 0; c < 3; ++c) image.rgba[(y * w + x) * 4 + c] = 255;
  return image;
}

Rgb At(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(y * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Pixels of the box that are dark as the ink is (text, outlines), none of the pictures' colours.
int InkIn(const Image& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb c = At(image, x, y);
      n += c.r < 120 && c.g < 120 && c.b < 140 && c.b > c.r;
    }
  return n;
}

TEST(ContactSheet, ComposesTheGridInReadingOrderWithCaptionsAndTitle) {
  TextPainter text;
  std::string error;
  ASSERT_TRUE(text.Load(TL_FONT_PATH, &error)) << error;
  Layout layout;
  layout.columns = 2;
  layout.cellWidth = 120, layout.cellHeight = 80;
  layout.gap = 10, layout.captionHeight = 24, layout.titleHeight = 30;
  layout.captionPixels = 16, layout.titlePixels = 22;
  const std::vector<Cell> cells = {{Checker(240, 160), "1: checker"},          // twice the cell: scaled down
                                   {Solid(60, 40, {0, 0, 255}), "2: blue"},    // half the cell: scaled up
                                   {Solid(50, 50, {0, 200, 0}), "3: green"}};  // square: fitted with paper at its sides
  const Image sheet = Compose(cells, "Three frames", layout, text);

  // Two columns, two rows, the gap around and between.
  ASSERT_EQ(sheet.width, 2 * 120 + 3 * 10);
  ASSERT_EQ(sheet.height, 30 + 2 * (80 + 24) + 3 * 10);
  ASSERT_EQ(sheet.rgba.size(), static_cast<size_t>(sheet.width) * sheet.height * 4);

  const int left = 10, right = 140, top = 40, second = 40 + 80 + 24 + 10;
  for (int dy : {10, 40, 70}) {
    const Rgb grey = At(sheet, left + 60, top + dy);
    EXPECT_NEAR(grey.r, 128, 2) << "the checker averaged, row " << dy;
  }
  const Rgb blue = At(sheet, right + 60, top + 40);
  EXPECT_TRUE(blue.r == 0 && blue.g == 0 && blue.b == 255);
  const Rgb green = At(sheet, left + 60, second + 40);
  EXPECT_TRUE(green.r == 0 && green.g == 200 && green.b == 0);
  const Rgb beside = At(sheet, left + 5, second + 40);  // the square is 80 wide in a 120 cell
  EXPECT_GT(beside.r, 200) << "paper beside the fitted square";

  // A caption under each of the three cells, none under the empty fourth; the title on top.
  for (auto [x, y] : {std::pair{left, top}, {right, top}, {left, second}})
    EXPECT_GT(InkIn(sheet, x, y + 82, x + 120, y + 80 + 24), 20) << "caption under the cell at " << x << "," << y;
  EXPECT_EQ(InkIn(sheet, right, second - 2, right + 120, second + 80 + 24), 0) << "the empty cell";
  EXPECT_GT(InkIn(sheet, 10, 0, sheet.width, 38), 40) << "the title";
}

TEST(ContactSheet, ACaptionTooLongIsCutInsideItsCell) {
  TextPainter text;
  std::string error;
  ASSERT_TRUE(text.Load(TL_FONT_PATH, &error)) << error;
  Image image = Solid(200, 30, {255, 255, 255});
  text.Draw(image, 0, 5, "a caption far longer than the hundred pixels it may take", 20, {0x2b, 0x2d, 0x42}, 100);
  EXPECT_GT(InkIn(image, 0, 0, 100, 30), 20);
  EXPECT_EQ(InkIn(image, 101, 0, 200, 30), 0);
}

constexpr const char* kScript =
    "# Replay: tinkerlab --headless --scene 4 --input THIS --frames 600 --state FILE\n"
    "# step button 0\n"
    "1.0000 press 0 0\n"
    "1.0167 release\n"
    "# step button 3\n"
    "2.5083 press 1 1\n"
    "2.5250 release\n";

ScriptMarks Marks() {
  std::istringstream script(kScript);
  ScriptMarks marks;
  std::string error;
  EXPECT_TRUE(ReadScriptMarks(script, marks, &error)) << error;
  return marks;
}

TEST(ContactSheetPlan, AnchorsResolveToTheFramesTheReplayShows) {
  // An event at 2.5083 s applies in frame 151 (2.5083 * 60 = 150.5 rounds up: frame 150 ends at 2.5 s).
  const struct {
    const char* line;
    int frame;
  } cases[] = {
      {"start the intro", 1},      {"start+4 popup", 241},         {"step0 pressed", 60}, {"step0-0.5 before", 30},
      {"step3 second press", 151}, {"step3+1.5 after", 241},       {"end card", 600},     {"end-2 climax", 480},
      {"90 a plain frame", 90},    {"step3+60 past the end", 600},
  };
  const ScriptMarks marks = Marks();
  for (const auto& c : cases) {
    std::istringstream list(std::string("title Some sheet\n# a comment\n\n") + c.line + "\n");
    std::vector<PlannedFrame> frames;
    std::string error;
    ASSERT_TRUE(PlanFrames(list, marks, frames, &error)) << c.line << ": " << error;
    ASSERT_EQ(frames.size(), 1u) << c.line;
    EXPECT_EQ(frames[0].frame, c.frame) << c.line;
  }
  std::istringstream list("step0  the bottle on the table\n");
  std::vector<PlannedFrame> frames;
  ASSERT_TRUE(PlanFrames(list, marks, frames, nullptr));
  EXPECT_EQ(frames[0].caption, "the bottle on the table");
}

TEST(ContactSheetPlan, AListThatNoLongerFitsTheScriptSaysWhere) {
  const struct {
    const char* list;
    const char* message;
  } cases[] = {
      {"step2 a step this script never presses\n", "line 1: the script presses no step button 2"},
      {"step3 later\nstep0 earlier\n", "line 2: frame 60 does not come after frame 151"},
      {"soon something\n", "expected a frame, start, stepN or end"},
      {"step0+ nothing after the sign\n", "expected seconds"},
      {"# only a comment\n", "no frames listed"},
  };
  const ScriptMarks marks = Marks();
  for (const auto& c : cases) {
    std::istringstream list(c.list);
    std::vector<PlannedFrame> frames;
    std::string error;
    EXPECT_FALSE(PlanFrames(list, marks, frames, &error)) << c.list;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.list;
  }
}

}  // namespace
}  // namespace tl::sheet
