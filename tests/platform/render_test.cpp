// Tests of the drawing side: viewport mapping, draw-list batching, PNG files, font layout, the
// canvas, and the OpenGL ES 2 backend and desktop host on a real offscreen context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/desktop/offscreen_gl.h"
#include "platform/host/host.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/font.h"
#include "platform/render/gles2_backend.h"
#include "platform/render/image.h"
#include "platform/render/pixel_budget.h"
#include "platform/render/picture_prefetch.h"
#include "platform/render/render_backend.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed when the test ends.
class ScratchDir {
 public:
  // suffix: for a second directory in the same test.
  explicit ScratchDir(const std::string& suffix = "") {
    // Null when no test is running, so a ScratchDir has to be made inside a test or as a fixture
    // member, which GoogleTest builds afresh for each test.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
    // Names of parameterised suites contain a slash, which would otherwise turn into nested
    // directories. The cast keeps negative char values away from isalnum.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    // The process id keeps test processes that run in parallel out of each other's directories.
    path_ = fs::temp_directory_path() / ("tl_render_" + std::to_string(getpid()) + "_" + name);
    // An earlier run that crashed may have left a directory under the same process id, so it is
    // emptied before use.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  // Gives a string for the functions that take file names. It only joins the path: folders inside
  // the leaf have to be created by the test.
  std::string operator/(const std::string& leaf) const { return (path_ / leaf).string(); }
  std::string Str() const { return path_.string(); }

 private:
  fs::path path_;
};

// Stream extraction skips whole runs of whitespace, so repeated or leading spaces give no empty
// words.
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// --- Viewport -----------------------------------------------------------------------------------

struct Drawable {
  int w, h;
  // GoogleTest prints the parameter with this when a case fails.
  friend std::ostream& operator<<(std::ostream& os, const Drawable& d) { return os << d.w << "x" << d.h; }
};

class ViewportTest : public testing::TestWithParam<Drawable> {
 protected:
  // Only the pixel size is set; the size of the view, 15 x 10 world units around the origin, comes
  // from the defaults of Viewport.
  Viewport MakeViewport() const {
    Viewport v;
    v.widthPx = GetParam().w;
    v.heightPx = GetParam().h;
    return v;
  }
};

TEST_P(ViewportTest, ShowsTheWholeViewCentredWithoutStretching) {
  const Viewport v = MakeViewport();
  const Rect world = v.VisibleWorld();
  constexpr float kEps = 1e-4f;
  // The visible world may be larger than the view but must contain it. For 1920 x 1080 the scale
  // is min(1920 / 15, 1080 / 10) = 108, so maxY is 5 and maxX about 8.89.
  EXPECT_LE(world.minX, -7.5f + kEps);
  EXPECT_GE(world.maxX, 7.5f - kEps);
  EXPECT_LE(world.minY, -5.0f + kEps);
  EXPECT_GE(world.maxY, 5.0f - kEps);
  // Scaled to fit: the view touches the drawable on at least one axis.
  EXPECT_TRUE(std::abs(world.maxX - 7.5f) < kEps || std::abs(world.maxY - 5.0f) < kEps);
  // Whatever is visible beyond the view is shared equally by the two sides.
  EXPECT_NEAR(world.minX, -world.maxX, kEps);
  EXPECT_NEAR(world.minY, -world.maxY, kEps);
  // Same scale on both axes.
  EXPECT_NEAR((world.maxX - world.minX) / (world.maxY - world.minY), static_cast<float>(v.widthPx) / v.heightPx, 1e-4);
  const Vec2 origin = v.WorldToScreen({0, 0});
  EXPECT_NEAR(origin.x, v.widthPx / 2.0f, 1e-3);
  EXPECT_NEAR(origin.y, v.heightPx / 2.0f, 1e-3);
  // The drawable's top-left pixel corner is the world's top-left (y up in the world).
  const Vec2 topLeft = v.ScreenToWorld({0, 0});
  const Vec2 bottomRight = v.ScreenToWorld({static_cast<float>(v.widthPx), static_cast<float>(v.heightPx)});
  EXPECT_NEAR(topLeft.x, world.minX, 1e-3);
  EXPECT_NEAR(topLeft.y, world.maxY, 1e-3);
  EXPECT_NEAR(bottomRight.x, world.maxX, 1e-3);
  EXPECT_NEAR(bottomRight.y, world.minY, 1e-3);
}

TEST_P(ViewportTest, ScreenAndWorldRoundTrip) {
  const Viewport v = MakeViewport();
  // The last point lies outside the 15 x 10 view, so the mapping must not clamp to it; a touch in
  // the margin still has to get its true position.
  for (const Vec2 w : {Vec2{0, 0}, Vec2{-7.5f, 5}, Vec2{7.5f, -5}, Vec2{3.25f, 1.5f}, Vec2{-10, -8}}) {
    const Vec2 back = v.ScreenToWorld(v.WorldToScreen(w));
    EXPECT_NEAR(back.x, w.x, 1e-4);
    EXPECT_NEAR(back.y, w.y, 1e-4);
  }
  for (const Vec2 px :
       {Vec2{0, 0}, Vec2{17, 933}, Vec2{static_cast<float>(v.widthPx), static_cast<float>(v.heightPx)}}) {
    const Vec2 back = v.WorldToScreen(v.ScreenToWorld(px));
    // The tolerance is wider than for world units because pixel coordinates run to well over a
    // thousand, where a float has fewer digits left after the point.
    EXPECT_NEAR(back.x, px.x, 1e-2);
    EXPECT_NEAR(back.y, px.y, 1e-2);
  }
}

// One drawable has exactly the 3:2 shape of the view, one is wider and two are taller, so both the
// fit by width and the fit by height are used.
INSTANTIATE_TEST_SUITE_P(Drawables, ViewportTest,
                         testing::Values(Drawable{1500, 1000}, Drawable{1920, 1080}, Drawable{1024, 768},
                                         Drawable{800, 1280}),
                         [](const testing::TestParamInfo<Drawable>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

// --- DrawList -----------------------------------------------------------------------------------

TEST(DrawListTest, StartsANewRunOnlyWhenTheTextureChanges) {
  DrawList list;
  const Rect r = Rect::FromCenter({0, 0}, {1, 1});
  for (TextureId t : {1u, 1u, 2u, 2u, 2u, 1u, 0u, 0u}) list.AddRect(t, r, {});
  // Each run is texture, first quad, number of quads. Texture 1 gets a second run instead of
  // joining the first: later quads cover earlier ones, so reordering them to save a run would
  // change the picture.
  const std::vector<DrawRun> expected = {{1, 0, 2}, {2, 2, 3}, {1, 5, 1}, {0, 6, 2}};
  ASSERT_EQ(list.Runs().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.Runs()[i].texture, expected[i].texture) << "run " << i;
    EXPECT_EQ(list.Runs()[i].firstQuad, expected[i].firstQuad) << "run " << i;
    EXPECT_EQ(list.Runs()[i].quadCount, expected[i].quadCount) << "run " << i;
  }
  EXPECT_EQ(list.QuadCount(), 8u);

  // After Clear the same texture starts a fresh run at quad 0, not a continuation of the old one.
  list.Clear();
  list.AddRect(0, r, {});
  ASSERT_EQ(list.Runs().size(), 1u);
  EXPECT_EQ(list.Runs()[0].firstQuad, 0u);
  EXPECT_EQ(list.Runs()[0].quadCount, 1u);
}

TEST(DrawListTest, QuadKeepsCornerOrderTextureCoordinatesAndTint) {
  DrawList list;
  const Vec2 corners[4] = {{-1, 2}, {3, 2}, {3, -4}, {-1, -4}};
  // The four numbers are u and v of the top-left corner, then u and v of the bottom-right one.
  list.AddQuad(5, corners, 0.25f, 0.5f, 0.75f, 1.0f, Color{1, 0.5f, 0, 0.25f});
  const auto& v = list.Vertices();
  ASSERT_EQ(v.size(), 4u);
  // The corners go clockwise from the top left, and v grows downwards while y grows upwards.
  const float expectedUv[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1}, {0.25f, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, corners[i].x);
    EXPECT_EQ(v[i].y, corners[i].y);
    EXPECT_EQ(v[i].u, expectedUv[i][0]);
    EXPECT_EQ(v[i].v, expectedUv[i][1]);
  }
  // Bytes r, g, b, a in memory, as the backend's normalised UNSIGNED_BYTE attribute reads them.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&v[0].rgba);
  EXPECT_EQ(bytes[0], 255);
  // 0.5 * 255 is 127.5 and must round to 128; alpha 0.25 gives 63.75 and so 64. Cutting off the
  // fraction would give 127 and 63.
  EXPECT_EQ(bytes[1], 128);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 64);

  // AddRect's corners run top-left, top-right, bottom-right, bottom-left with y up.
  list.AddRect(0, Rect{-2, -1, 2, 1, false}, {});
  EXPECT_EQ(v[4].x, -2);
  EXPECT_EQ(v[4].y, 1);
  EXPECT_EQ(v[6].x, 2);
  EXPECT_EQ(v[6].y, -1);
}

// --- PNG files ----------------------------------------------------------------------------------

TEST(RenderImageTest, PngRoundTripKeepsPixelsRowsAndAlpha) {
  ScratchDir dir;
  // The third pixel is blue with alpha 0. Its colour must survive the file, so neither writing nor
  // reading may multiply colour by alpha or clear invisible pixels.
  const std::vector<uint8_t> px = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,  // top row
                                   10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
  std::string error;
  ASSERT_TRUE(WritePng(dir / "p.png", 3, 2, px.data(), &error)) << error;
  Image img;
  ASSERT_TRUE(LoadPng(dir / "p.png", img, &error)) << error;
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.rgba, px);
}

TEST(RenderImageTest, FailuresNameTheFile) {
  ScratchDir dir;
  Image img;
  std::string error;
  EXPECT_FALSE(LoadPng(dir / "absent.png", img, &error));
  EXPECT_NE(error.find("absent.png"), std::string::npos) << error;
  // A failed load leaves no pixels behind that a caller could take for a picture.
  EXPECT_TRUE(img.rgba.empty());
  const uint8_t px[4] = {};
  // The folders are missing on purpose: WritePng does not create them but fails and names the
  // file.
  EXPECT_FALSE(WritePng(dir / "no/such/dir/x.png", 1, 1, px, &error));
  EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}

TEST(RenderImageTest, BleedColoursOnlyInvisibleNeighboursOfVisiblePixels) {
  // red | clear | blue | clear | clear(far from anything visible)
  Image img{6, 1, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  // Linear filtering mixes in the colour of transparent neighbours, so black ones would give a
  // picture dark edges. Giving them the colour of the visible pixels beside them prevents that.
  BleedTransparentEdges(img);
  // The pixel between red and blue gets the plain average of both, (127, 0, 127), though blue has
  // alpha 200. The one after blue turns blue, and the last two, with no visible neighbour, stay
  // black. No alpha changes.
  const std::vector<uint8_t> expected = {255, 0, 0,   255, 127, 0, 127, 0, 0, 0, 255, 200,
                                         0,   0, 255, 0,   0,   0, 0,   0, 0, 0, 0,   0};
  EXPECT_EQ(img.rgba, expected);
}

// --- Font ---------------------------------------------------------------------------------------

class FontTest : public testing::Test {
 protected:
  // Loads the font once for a whole suite. On failure font_ stays null and error_ keeps the reason
  // for SetUp to show. The derived fixtures are suites of their own, so this runs again for each
  // after TearDownTestSuite has reset the pointer.
  static void SetUpTestSuite() {
    font_ = new Font;
    if (!font_->Load(TL_FONT_PATH, &error_)) {
      delete font_;
      font_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  void SetUp() override {
    // Skipping in SetUp also skips the test body, which is why the tests can use font_ without
    // checking it.
    if (!font_) GTEST_SKIP() << "font unavailable: " << error_;
  }
  static Font* font_;
  static std::string error_;
};
// Static members that are not inline need this definition outside the class to link.
Font* FontTest::font_ = nullptr;
std::string FontTest::error_;

struct WrapCase {
  const char* name;
  const char* text;
  float size, width;
  friend std::ostream& operator<<(std::ostream& os, const WrapCase& c) { return os << c.name; }
};

// Takes the shared font from FontTest and adds only the parameter, so that a missing font skips
// these cases too.
class FontWrapTest : public FontTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(FontWrapTest, LinesFitKeepWordsWholeAndFillGreedily) {
  const WrapCase& c = GetParam();
  const std::vector<std::string> lines = font_->Wrap(c.text, c.size, c.width);
  ASSERT_FALSE(lines.empty());
  std::string joined, original;
  for (const std::string& line : lines) {
    // Measured at the same size the text was wrapped at, with no tolerance: a line may fill the
    // width but not pass it.
    EXPECT_LE(font_->Measure(line, c.size), c.width) << '"' << line << '"';
    EXPECT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ') << '"' << line << '"';
    EXPECT_NE(line.back(), ' ') << '"' << line << '"';
    for (char ch : line)
      if (ch != ' ') joined += ch;
  }
  // Spaces are left out on both sides because wrapping drops those at a line break. What is left
  // must match in order, which catches a lost, doubled or moved letter even when a long word is
  // split.
  for (const char* p = c.text; *p; ++p)
    if (*p != ' ') original += *p;
  EXPECT_EQ(joined, original) << "characters lost or repeated";

  // Every word that fits on a line is on one line, whole.
  std::vector<std::string> lineWords;
  for (const std::string& line : lines) {
    for (const std::string& w : Words(line)) lineWords.push_back(w);
  }
  for (const std::string& w : Words(c.text)) {
    // A word wider than the line has to be split, so only words that would fit alone are required
    // to be whole.
    if (font_->Measure(w, c.size) <= c.width) {
      EXPECT_NE(std::find(lineWords.begin(), lineWords.end(), w), lineWords.end()) << "split: " << w;
    }
  }
  // Greedy: the next line's first word would not have fitted at the end of this one.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_GT(font_->Measure(lines[i] + " " + Words(lines[i + 1]).front(), c.size), c.width)
        << '"' << lines[i] << "\" could take more";
  }
}

// The accented text is written as two adjacent literals because a hex escape takes in all the hex
// digits after it, and the next letter, f, is one. The case of width 100 covers text that needs no
// break.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontWrapTest,
    testing::Values(WrapCase{"Sentence", "The quick brown fox jumps over the lazy dog by the river bank", 0.5f, 3.0f},
                    WrapCase{"Narrow", "Mix the red and the blue paint to see what colour you get!", 0.5f, 1.6f},
                    WrapCase{"LongWord", "A supercalifragilisticexpialidocious experiment", 0.5f, 2.0f},
                    WrapCase{"Accents",
                             "Les \xC3\xA9l\xC3\xA8ves pr\xC3\xA9"
                             "f\xC3\xA8rent l'\xC3\xA9t\xC3\xA9 \xC3\xA0 l'hiver",
                             0.6f, 3.5f},
                    WrapCase{"Wide", "Fits on one line", 0.5f, 100.0f}),
    [](const testing::TestParamInfo<WrapCase>& p) { return std::string(p.param.name); });

TEST_F(FontTest, NewlinesBreakSpacesCollapseAndZeroWidthNeverWraps) {
  // A newline breaks the line even where there is plenty of room left.
  EXPECT_EQ(font_->Wrap("One\nTwo words", 0.5f, 100), (std::vector<std::string>{"One", "Two words"}));
  // An empty line between two newlines is kept, but a newline at the very end adds no line after
  // it.
  EXPECT_EQ(font_->Wrap("a\n\nb\n", 0.5f, 100), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(font_->Wrap("a   b  c", 0.5f, 100), (std::vector<std::string>{"a b c"}));
  // Narrower than any letter: one letter a line rather than nothing or a loop.
  EXPECT_EQ(font_->Wrap("Magnet", 1.0f, 0.01f), (std::vector<std::string>{"M", "a", "g", "n", "e", "t"}));
  const std::string longText = "This sentence is far wider than any screen could ever show  at once";
  // Width 0 turns wrapping off and returns the text as it came, with its double space, whereas
  // wrapping at a real width collapses such runs.
  EXPECT_EQ(font_->Wrap(longText, 0.5f, 0), (std::vector<std::string>{longText}));
}

// The decoder is tested through its effect on width: if two texts measure the same, the bytes were
// taken as the expected characters.
struct DecodeCase {
  const char* name;
  const char* text;
  const char* shownAs;  // text measuring the same
  friend std::ostream& operator<<(std::ostream& os, const DecodeCase& c) { return os << c.name; }
};

class FontDecodeTest : public FontTest, public testing::WithParamInterface<DecodeCase> {};

TEST_P(FontDecodeTest, MeasuresLikeItsReplacement) {
  EXPECT_FLOAT_EQ(font_->Measure(GetParam().text, 1), font_->Measure(GetParam().shownAs, 1));
}

// C0 cannot start a valid sequence and AF is then a stray continuation byte, so the overlong case
// shows two question marks. A newline adds no width, while a tab counts as a space. Texts are
// split after an escape because b is a hex digit too.
INSTANTIATE_TEST_SUITE_P(Utf8, FontDecodeTest,
                         testing::Values(DecodeCase{"Uncovered",
                                                    "a\xE2\x98\x83"
                                                    "b",
                                                    "a?b"},  // snowman
                                         DecodeCase{"FourByte",
                                                    "a\xF0\x9F\x98\x80"
                                                    "b",
                                                    "a?b"},  // emoji: one '?', not four
                                         DecodeCase{"StrayByte",
                                                    "a\xFF"
                                                    "b",
                                                    "a?b"},
                                         DecodeCase{"Truncated", "ab\xC3", "ab?"},
                                         DecodeCase{"Overlong",
                                                    "a\xC0\xAF"
                                                    "b",
                                                    "a??b"},
                                         DecodeCase{"Tab", "a\tb", "a b"}, DecodeCase{"Newline", "a\nb", "ab"}),
                         [](const testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

TEST_F(FontTest, CoversLatinOneLettersSoTheyAreNotQuestionMarks) {
  // These are é, ç, ü, Å, ß and the curly apostrophe, the last of them outside Latin-1. The
  // snowman below stands for a character the font does not have.
  for (uint32_t cp : {0xE9u, 0xE7u, 0xFCu, 0xC5u, 0xDFu, 0x2019u}) EXPECT_TRUE(font_->Covers(cp)) << cp;
  EXPECT_FALSE(font_->Covers(0x2603));
  // 'é' is narrower than '?' in this font: it is not drawn as one.
  EXPECT_NE(font_->Measure("\xC3\xA9", 1), font_->Measure("?", 1));
}

// --- Canvas -------------------------------------------------------------------------------------

// Records what the canvas asks of a backend.
class FakeBackend : public RenderBackend {
 public:
  struct Texture {
    int width, height;
    std::vector<uint8_t> rgba;
    TextureFormat format = TextureFormat::Rgba8;
    // Compares size, pixels and format, which lets a test compare the whole list of uploads of two
    // backends at once.
    bool operator==(const Texture&) const = default;
  };
  TextureId CreateTexture(int width, int height, const uint8_t* rgba) override {
    // Both ways of creating a texture end up in the same list, so ids follow the order of upload
    // whichever one the canvas calls.
    return CreateTextureAs(width, height, rgba, TextureFormat::Rgba8);
  }
  TextureId CreateTextureAs(int width, int height, const uint8_t* rgba, TextureFormat format) override {
    // The pixels are copied, so the record does not depend on the caller's buffer after the call.
    // Four bytes a pixel are read whatever the format: the canvas hands over RGBA even when it
    // asks for a 16-bit texture.
    textures.push_back({width, height, std::vector<uint8_t>(rgba, rgba + size_t(width) * height * 4), format});
    return static_cast<TextureId>(textures.size());  // 1, 2, ...: 0 is the built-in white
  }
  void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
  void Draw(const DrawList&, const Viewport&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  std::vector<Texture> textures;
};

class CanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    // Warnings are kept outside the canvas and outlive a test, so without this the counts below
    // would include those of earlier tests.
    Debug::Clear();
    fs::create_directories(dir_ / "pics");
    // Soft white all over: nothing to trim, and not opaque.
    uint8_t px[3 * 2 * 4];
    for (size_t i = 0; i < sizeof px; i += 4) px[i] = px[i + 1] = px[i + 2] = 255, px[i + 3] = 128;
    // A failed assertion here keeps the test body from running, so the tests can rely on the
    // picture being there.
    ASSERT_TRUE(WritePng(dir_ / "pics/star.png", 3, 2, px, nullptr));
  }
  ScratchDir dir_;
  FakeBackend backend_;
  const Rect box_ = Rect::FromCenter({0, 0}, {2, 1});
};

// Without a backend the canvas does not even look for files: the picture that exists has size 0,
// and the missing one causes no warning.
TEST_F(CanvasTest, HeadlessRecordsNothingAndLoadsNothing) {
  Canvas canvas(nullptr, dir_.Str(), TL_FONT_PATH);
  EXPECT_FALSE(canvas.Active());
  canvas.DrawImage("pics/star", box_, {});
  canvas.DrawImage("missing", box_, {});
  canvas.DrawRect(box_, {});
  canvas.DrawText("Hello", {0, 0}, {});
  EXPECT_EQ(canvas.List().QuadCount(), 0u);
  EXPECT_EQ(canvas.Image("pics/star").width, 0);
  EXPECT_TRUE(Debug::Warnings().empty());
}

TEST_F(CanvasTest, LoadsEachPictureOnceAndDrawsWithItsTexture) {
  Canvas canvas(&backend_, dir_.Str(), TL_FONT_PATH);
  canvas.DrawImage("pics/star", box_, {});
  const Vec2 corners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Draws to four free corners with only a part of the picture: u from 0.5 to 1 and v from 0 to
  // 0.5, its top-right quarter.
  canvas.DrawImage("pics/star", corners, {}, 0.5f, 0, 1, 0.5f);
  ASSERT_EQ(backend_.textures.size(), 1u);
  // Two draws by name give one upload, so the canvas remembers the texture under the picture's
  // name.
  EXPECT_EQ(backend_.textures[0].width, 3);
  EXPECT_EQ(backend_.textures[0].height, 2);
  const Canvas::ImageInfo info = canvas.Image("pics/star");
  EXPECT_EQ(info.texture, 1u);
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.height, 2);
  // Both quads use the same texture one after the other, so they share a run and cost one draw.
  ASSERT_EQ(canvas.List().Runs().size(), 1u);
  EXPECT_EQ(canvas.List().Runs()[0].texture, 1u);
  EXPECT_EQ(canvas.List().Runs()[0].quadCount, 2u);
  // Vertex 4 is the top-left corner of the second quad and vertex 6 its bottom-right one.
  EXPECT_EQ(canvas.List().Vertices()[4].u, 0.5f);
  EXPECT_EQ(canvas.List().Vertices()[6].v, 0.5f);
  EXPECT_TRUE(Debug::Warnings().empty());
}

TEST_F(CanvasTest, MissingPictureWarnsOnceNamingTheFileAndDrawsWhite) {
  Canvas canvas(&backend_, dir_.Str(), TL_FONT_PATH);
  // A failed load has to be remembered like a successful one; otherwise the file would be looked
  // for and the warning repeated on each frame.
  for (int frame = 0; frame < 3; ++frame) canvas.DrawImage("lab/beaker", box_, {});
  ASSERT_EQ(Debug::Warnings().size(), 1u);
  EXPECT_NE(Debug::Warnings()[0].find(dir_ / "lab/beaker.png"), std::string::npos) << Debug::Warnings()[0];
  EXPECT_TRUE(backend_.textures.empty());
  ASSERT_EQ(canvas.List().Runs().size(), 1u);
  // Texture 0 is the built-in white, so the missing picture still shows as a plain box in the
  // right place instead of vanishing.
  EXPECT_EQ(canvas.List().Runs()[0].texture, 0u);
  EXPECT_EQ(canvas.List().QuadCount(), 3u);
  EXPECT_EQ(canvas.Image("lab/beaker").width, 0);
}

TEST_F(CanvasTest, MissingFontWarnsOnceAndDrawsNoText) {
  Canvas canvas(&backend_, dir_.Str(), dir_ / "no-font.ttf");
  canvas.DrawText("Hello", {0, 0}, {});
  // The second text must neither try the font again nor warn again.
  canvas.DrawText("Again", {0, 0}, {});
  EXPECT_EQ(canvas.List().QuadCount(), 0u);
  ASSERT_EQ(Debug::Warnings().size(), 1u);
  EXPECT_NE(Debug::Warnings()[0].find("no-font.ttf"), std::string::npos) << Debug::Warnings()[0];
}

TEST_F(CanvasTest, TextUsesOneWhiteAtlasWhoseGlyphsAreWhereTheQuadsPoint) {
  if (!fs::exists(TL_FONT_PATH)) GTEST_SKIP() << "no font at " << TL_FONT_PATH;
  Canvas canvas(&backend_, dir_.Str(), TL_FONT_PATH);
  canvas.DrawText("Hello", {0, 0}, {});
  canvas.DrawText("W\xC3\xA9ll", {0, 2}, {});
  ASSERT_EQ(backend_.textures.size(), 1u) << "the atlas is uploaded once";
  const FakeBackend::Texture& atlas = backend_.textures[0];
  ASSERT_EQ(atlas.width, Font::kAtlasSize);
  bool allWhite = true;
  for (size_t i = 0; i < atlas.rgba.size(); i += 4) {
    // The shape of a letter is in the alpha channel alone. A darker colour at its edges would be
    // multiplied into the text colour.
    allWhite &= atlas.rgba[i] == 255 && atlas.rgba[i + 1] == 255 && atlas.rgba[i + 2] == 255;
  }
  EXPECT_TRUE(allWhite) << "colour comes from the quad tint only";
  const auto& v = canvas.List().Vertices();
  ASSERT_EQ(canvas.List().QuadCount(), 9u);  // H e l l o W é l l
  ASSERT_EQ(canvas.List().Runs().size(), 1u);
  for (size_t q = 0; q < canvas.List().QuadCount(); ++q) {
    // Vertices 0 and 2 of a quad are its top-left and bottom-right corners, so their u and v span
    // the glyph's box in the atlas.
    const DrawVertex& a = v[q * 4];
    const DrawVertex& b = v[q * 4 + 2];
    unsigned ink = 0;
    for (int y = int(a.v * atlas.height); y < int(b.v * atlas.height); ++y) {
      for (int x = int(a.u * atlas.width); x < int(b.u * atlas.width); ++x) {
        // Adds up the alpha of the texels inside the box. A sum of 0 would mean that the quad
        // points beside its letter.
        ink += atlas.rgba[(size_t(y) * atlas.width + x) * 4 + 3];
      }
    }
    EXPECT_GT(ink, 0u) << "quad " << q << " samples an empty part of the atlas";
  }
}

// A card-like picture: transparent rim, soft edge, opaque middle (large enough for the canvas to
// look for that middle).
void WriteCard(const fs::path& path) {
  constexpr int kSize = 300;
  std::vector<uint8_t> px(size_t(kSize) * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance in pixels to the nearest side, 0 on the outermost row. Below 4 the pixel stays
      // transparent, 4 to 7 is half covered, and from 8 on it is opaque, which leaves a middle of
      // 284 x 284.
      const int edge = std::min({x, y, kSize - 1 - x, kSize - 1 - y});
      uint8_t* p = &px[(size_t(y) * kSize + x) * 4];
      if (edge < 4) continue;
      p[0] = 200, p[1] = 90, p[2] = 40;
      p[3] = edge < 8 ? 128 : 255;
    }
  }
  // A failed assertion in a helper returns from the helper only; the calling test goes on, though
  // it is marked as failed.
  ASSERT_TRUE(WritePng(path, kSize, kSize, px.data(), nullptr));
}

TEST_F(CanvasTest, PicturesPreparedAheadUploadAsTheyWouldHaveAndAreTakenOnce) {
  if (!fs::exists(TL_FONT_PATH)) GTEST_SKIP() << "no font at " << TL_FONT_PATH;
  WriteCard(dir_ / "pics/card.png");
  const std::vector<uint8_t> wall(4 * 4 * 4, 255);
  ASSERT_TRUE(WritePng(dir_ / "pics/wall.png", 4, 4, wall.data(), nullptr));
  // An opaque picture, one with an opaque middle, one that does not exist and one that is half
  // transparent throughout, so each way of preparing a picture is compared.
  const std::vector<std::string> names = {"pics/wall", "pics/card", "lab/missing", "pics/star"};
  // Each picture drawn, then a line of text: what the device gets, and what the canvas knows.
  auto draw = [&](Canvas& canvas) {
    std::vector<Canvas::ImageInfo> infos;
    for (const std::string& name : names) {
      canvas.DrawImage(name, box_, {});
      infos.push_back(canvas.Image(name));
    }
    canvas.DrawText("Hello", {0, 0}, {});
    return infos;
  };
  // The reference: the same drawing with each picture loaded at the moment it is first drawn.
  Canvas plain(&backend_, dir_.Str(), TL_FONT_PATH);
  const std::vector<Canvas::ImageInfo> plainInfos = draw(plain);
  const std::vector<std::string> plainWarnings = Debug::Warnings();

  // The first canvas has already warned about the missing picture; its warnings are saved above
  // and cleared here so that the two lists can be compared.
  Debug::Clear();
  FakeBackend device;
  Canvas ahead(&device, dir_.Str(), TL_FONT_PATH);
  auto prefetch = std::make_unique<PicturePrefetch>(dir_.Str(), names, TL_FONT_PATH);
  // The canvas takes ownership in the next step, so this pointer is only for looking and is good
  // as long as the canvas keeps the prefetch.
  const PicturePrefetch* pending = prefetch.get();
  ahead.UsePrefetch(std::move(prefetch));
  const std::vector<Canvas::ImageInfo> aheadInfos = draw(ahead);
  // The missing picture counts as taken too, so a failed load does not stay in the queue.
  EXPECT_EQ(pending->Pending(), 0u) << "every picture asked for was taken from it";

  // The missing picture uploads nothing, since it is drawn with the built-in white texture.
  ASSERT_EQ(device.textures.size(), 4u) << "wall, card, star, font atlas";
  EXPECT_TRUE(device.textures == backend_.textures) << "same pixels, sizes and formats";
  // The wall has no transparent pixel, so it can go into 16 bits without alpha; the card in the
  // next check needs its alpha and keeps all four channels.
  EXPECT_EQ(device.textures[0].format, TextureFormat::Rgb565);
  EXPECT_EQ(device.textures[1].format, TextureFormat::Rgba8);
  EXPECT_EQ(Debug::Warnings(), plainWarnings) << "the missing picture is still named once";
  ASSERT_EQ(aheadInfos.size(), plainInfos.size());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(aheadInfos[i].opaque, plainInfos[i].opaque);
    EXPECT_EQ(aheadInfos[i].hasInterior, plainInfos[i].hasInterior);
    // The four numbers that bound the opaque middle must be equal exactly, not nearly: both ways
    // have to come to the same result.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(aheadInfos[i].interior[k], plainInfos[i].interior[k]);
  }
  EXPECT_TRUE(aheadInfos[1].hasInterior) << "the card's middle was found";
}

TEST_F(CanvasTest, PicturesPreparedAheadForAnotherFolderOrSceneAreNotUsed) {
  ScratchDir other("_other");
  fs::create_directories(other / "pics");
  const uint8_t red[4] = {255, 0, 0, 255};
  // One pixel wide, while the picture of the same name in the canvas's own folder is three, so the
  // width tells which one was used.
  ASSERT_TRUE(WritePng(other / "pics/star.png", 1, 1, red, nullptr));
  Canvas canvas(&backend_, dir_.Str(), TL_FONT_PATH);
  canvas.UsePrefetch(std::make_unique<PicturePrefetch>(other.Str(), std::vector<std::string>{"pics/star"}, ""));
  canvas.DrawImage("pics/star", box_, {});
  ASSERT_EQ(backend_.textures.size(), 1u);
  EXPECT_EQ(backend_.textures[0].width, 3) << "the canvas's own folder's picture, not the other one";

  // A picture the next scene does not show is dropped before anyone draws it.
  Canvas next(&backend_, other.Str(), TL_FONT_PATH);
  auto prefetch = std::make_unique<PicturePrefetch>(other.Str(), std::vector<std::string>{"pics/star", "pics/moon"}, "");
  const PicturePrefetch* pending = prefetch.get();
  next.UsePrefetch(std::move(prefetch));
  // The star was prepared but is not in the list, so it is dropped and only the moon is left.
  // There is no file for the moon, yet it stays pending until someone asks for it.
  next.KeepOnly({"pics/moon"});
  EXPECT_EQ(pending->Pending(), 1u);
}

// Glyph quads of one DrawText grouped by the line they sit on.
struct LineExtent {
  // Starts inside out, with the minimum above the maximum, so the first glyph sets all four
  // values.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

class CanvasTextLayoutTest : public CanvasTest, public testing::WithParamInterface<TextStyle::Align> {};

TEST_P(CanvasTextLayoutTest, BlockIsCentredAndLinesAlignInsideIt) {
  if (!fs::exists(TL_FONT_PATH)) GTEST_SKIP() << "no font at " << TL_FONT_PATH;
  Canvas canvas(&backend_, dir_.Str(), TL_FONT_PATH);
  TextStyle style;
  style.size = 0.5f;
  style.wrapWidth = 4.0f;
  style.align = GetParam();
  const std::string text = "Pour the water slowly into the glass and watch the level rise";
  const Vec2 centre{1.5f, -2.0f};
  // Taken from the canvas rather than written down, as the breaks depend on the font. At least
  // three lines are needed to tell the alignments apart.
  const size_t lineCount = canvas.WrapText(text, style).size();
  ASSERT_GE(lineCount, 3u);
  canvas.DrawText(text, centre, style);

  // Lines are style.size apart and the block is centred on the given point. With four lines of 0.5
  // around y = -2 the top is at -1.
  const float top = centre.y + lineCount * style.size / 2;
  std::map<int, LineExtent> lines;
  const auto& v = canvas.List().Vertices();
  for (size_t i = 0; i < v.size(); i += 4) {
    const float midY = (v[i].y + v[i + 2].y) / 2;
    LineExtent& e = lines[static_cast<int>((top - midY) / style.size)];
    e.minX = std::min(e.minX, v[i].x);
    e.maxX = std::max(e.maxX, v[i + 2].x);
    e.minY = std::min(e.minY, v[i + 2].y);
    e.maxY = std::max(e.maxY, v[i].y);
  }
  // Fails if a wrapped line drew nothing or if a glyph landed outside the lines of the block.
  ASSERT_EQ(lines.size(), lineCount);
  EXPECT_EQ(lines.begin()->first, 0);
  EXPECT_EQ(lines.rbegin()->first, static_cast<int>(lineCount) - 1);
  const float tolerance = 0.1f * style.size;  // side bearings of the first and last letters
  // Alignment is measured against the wrap width, not against the longest line: 4 units around x =
  // 1.5 run from -0.5 to 3.5.
  const float left = centre.x - style.wrapWidth / 2, right = centre.x + style.wrapWidth / 2;
  for (const auto& [n, e] : lines) {
    EXPECT_GE(e.minX, left - tolerance) << "line " << n;
    EXPECT_LE(e.maxX, right + tolerance) << "line " << n;
    EXPECT_GE(e.minY, top - (n + 1) * style.size - tolerance) << "line " << n;
    EXPECT_LE(e.maxY, top - n * style.size + tolerance) << "line " << n;
    switch (style.align) {
      case TextStyle::Align::Left:
        EXPECT_NEAR(e.minX, left, tolerance) << "line " << n;
        break;
      case TextStyle::Align::Right:
        EXPECT_NEAR(e.maxX, right, tolerance) << "line " << n;
        break;
      case TextStyle::Align::Center:
        EXPECT_NEAR((e.minX + e.maxX) / 2, centre.x, tolerance) << "line " << n;
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, CanvasTextLayoutTest,
                         testing::Values(TextStyle::Align::Left, TextStyle::Align::Center, TextStyle::Align::Right),
                         [](const testing::TestParamInfo<TextStyle::Align>& p) {
                           return p.param == TextStyle::Align::Left     ? std::string("Left")
                                  : p.param == TextStyle::Align::Center ? std::string("Center")
                                                                        : std::string("Right");
                         });

// --- OpenGL ES 2 backend on an offscreen context ------------------------------------------------

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
// The whole 15 x 10 view in world units; anything a drawable shows beyond it is margin in the
// clear colour.
const Rect kView{-7.5f, -5, 7.5f, 5, false};

struct Rgb {
  int r, g, b;
};

// Pixels read back from the backend, indexed top-left origin.
struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  Rgb At(int x, int y) const {
    // Row 0 is the top one. There is no range check, so callers have to keep x and y inside the
    // frame.
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 2) {
  // Compares channel by channel. The small default tolerance allows for drivers that round a half
  // differently, such as 127 or 128 for half white.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

class RenderGlTest : public testing::Test {
 protected:
  // Creates the context before the backend, which makes its GL calls on it. A skip or failed
  // assertion here returns from this function only, so each test has to check IsSkipped before it
  // draws.
  void Open(int w, int h) {
    context_ = std::make_unique<OffscreenGlContext>(w, h);
    if (!context_->Ok()) GTEST_SKIP() << "no offscreen GL context: " << context_->Error();
    backend_ = MakeGles2Backend();
    ASSERT_NE(backend_, nullptr);
    // Uses the size the context reports, so drawing and reading back agree on the dimensions.
    viewport_.widthPx = context_->Width();
    viewport_.heightPx = context_->Height();
  }
  Frame DrawAndRead(const DrawList& list) {
    backend_->Draw(list, viewport_);
    Frame f;
    // An expectation rather than an assertion, because a function that returns a value cannot use
    // ASSERT macros.
    EXPECT_TRUE(backend_->ReadPixels(f.rgba, f.width, f.height));
    EXPECT_EQ(f.width, viewport_.widthPx);
    EXPECT_EQ(f.height, viewport_.heightPx);
    return f;
  }
  void TearDown() override {
    backend_.reset();  // before its context
    context_.reset();
  }
  std::unique_ptr<OffscreenGlContext> context_;
  std::unique_ptr<RenderBackend> backend_;
  Viewport viewport_;
};

class RenderGlViewTest : public RenderGlTest, public testing::WithParamInterface<Drawable> {};

TEST_P(RenderGlViewTest, ViewIsCentredUnstretchedAndUpright) {
  Open(GetParam().w, GetParam().h);
  if (IsSkipped()) return;
  DrawList list;
  // Blue appears in neither rectangle, so a blue pixel can only be margin.
  list.clearColor = kBlue;
  list.AddRect(0, kView, kRed);
  list.AddRect(0, Rect{-7.5f, 0, 0, 5, false}, kGreen);  // top-left quarter of the view
  const Frame f = DrawAndRead(list);

  // Where the view must land: scaled to fit, centred.
  const float s = std::min(f.width / 15.0f, f.height / 10.0f);
  const int x0 = static_cast<int>(std::lround(f.width / 2.0f - 7.5f * s));
  const int x1 = static_cast<int>(std::lround(f.width / 2.0f + 7.5f * s));
  const int y0 = static_cast<int>(std::lround(f.height / 2.0f - 5 * s));
  const int y1 = static_cast<int>(std::lround(f.height / 2.0f + 5 * s));
  const int midY = f.height / 2, midX = f.width / 2;
  // Samples lie a pixel or two off the edges, where rounding of the view's border cannot change
  // the colour.
  EXPECT_TRUE(Near(f.At(x0 + 1, y1 - 2), {255, 0, 0})) << "bottom-left inside";
  EXPECT_TRUE(Near(f.At(x1 - 2, midY), {255, 0, 0})) << "right edge inside";
  EXPECT_TRUE(Near(f.At(x0 + 1, y0 + 1), {0, 255, 0})) << "top-left quarter (rows read top to bottom)";
  EXPECT_TRUE(Near(f.At(midX + 2, y0 + 1), {255, 0, 0})) << "top-right quarter";
  // A drawable of nearly the view's shape, such as 301 x 201, has no margin to sample, and reading
  // at x0 - 2 would leave the frame.
  if (x0 >= 2) {
    EXPECT_TRUE(Near(f.At(x0 - 2, midY), {0, 0, 255})) << "left margin";
    EXPECT_TRUE(Near(f.At(x1 + 1, midY), {0, 0, 255})) << "right margin";
  }
  if (y0 >= 2) {
    EXPECT_TRUE(Near(f.At(midX, y0 - 2), {0, 0, 255})) << "top margin";
    EXPECT_TRUE(Near(f.At(midX, y1 + 1), {0, 0, 255})) << "bottom margin";
  }
  bool opaque = true;
  // The fourth byte of each pixel: what is read back must be fully opaque, in the margins as well.
  for (size_t i = 3; i < f.rgba.size(); i += 4) opaque &= f.rgba[i] == 255;
  EXPECT_TRUE(opaque);
}

INSTANTIATE_TEST_SUITE_P(Drawables, RenderGlViewTest,
                         testing::Values(Drawable{400, 200}, Drawable{200, 400}, Drawable{301, 201}),
                         [](const testing::TestParamInfo<Drawable>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

TEST_F(RenderGlTest, TextureTopRowIsSampledAtVZero) {
  Open(300, 200);
  if (IsSkipped()) return;
  // Four different colours, so a picture that is upside down or mirrored would fail at one of the
  // samples.
  const uint8_t px[] = {255, 0, 0,   255, 0,   255, 0,   255,   // top: red, green
                        0,   0, 255, 255, 255, 255, 255, 255};  // bottom: blue, white
  DrawList list;
  list.AddRect(backend_->CreateTexture(2, 2, px), kView, kWhite);
  const Frame f = DrawAndRead(list);
  // Quarter points of the view are the texel centres, where linear filtering gives the texel.
  EXPECT_TRUE(Near(f.At(75, 50), {255, 0, 0}, 8));
  EXPECT_TRUE(Near(f.At(225, 50), {0, 255, 0}, 8));
  EXPECT_TRUE(Near(f.At(75, 150), {0, 0, 255}, 8));
  EXPECT_TRUE(Near(f.At(225, 150), {255, 255, 255}, 8));
}

TEST_F(RenderGlTest, BlendsStraightAlphaAndTintsTextures) {
  Open(300, 200);
  if (IsSkipped()) return;
  const uint8_t halfWhite[] = {255, 255, 255, 128};
  const TextureId t = backend_->CreateTexture(1, 1, halfWhite);
  DrawList list;
  list.AddRect(0, kView, kRed);
  // Half white over red keeps red at 255 and lifts green and blue to half, 128.
  list.AddRect(0, Rect{-7.5f, 0, 0, 5, false}, Color{1, 1, 1, 0.5f});  // top-left
  // The tint turns the white texel blue and leaves its alpha at 128 / 255. Over red that gives 127
  // of red and 128 of blue; multiplying the colour by alpha before blending as well would make the
  // blue only about 64.
  list.AddRect(t, Rect{0, 0, 7.5f, 5, false}, Color{0, 0, 1, 1});      // top-right: blue at half
  const Frame f = DrawAndRead(list);
  EXPECT_TRUE(Near(f.At(40, 40), {255, 128, 128}));
  EXPECT_TRUE(Near(f.At(260, 40), {127, 0, 128}));
  // In the lower half, which neither overlay covers, so the red background must be unchanged.
  EXPECT_TRUE(Near(f.At(150, 150), {255, 0, 0}));
}

TEST_F(RenderGlTest, RunsPastSixteenBitIndicesAndLaterRunsStillDraw) {
  Open(300, 200);
  if (IsSkipped()) return;
  const uint8_t white[] = {255, 255, 255, 255};
  const TextureId t = backend_->CreateTexture(1, 1, white);
  DrawList list;
  list.clearColor = kBlue;
  constexpr int kQuads = 20000;  // more than 65536 vertices in one run
  // These lie left of the visible world and only use up indices. The last quad starts at vertex
  // 79996; cut to 16 bits that would be 14460, one of these invisible quads, and the view would
  // stay blue.
  for (int i = 0; i < kQuads - 1; ++i) list.AddRect(0, Rect::FromCenter({-20, 0}, {0.1f, 0.1f}), kRed);
  list.AddRect(0, kView, kGreen);                           // the run's last quad
  list.AddRect(t, Rect::FromCenter({0, 0}, {1, 1}), kRed);  // a run starting past it
  ASSERT_EQ(list.Runs().size(), 2u);
  const Frame f = DrawAndRead(list);
  EXPECT_TRUE(Near(f.At(10, 10), {0, 255, 0}));
  // At 20 px a unit the small rectangle covers 140 to 160 by 90 to 110, so this is its centre.
  EXPECT_TRUE(Near(f.At(150, 100), {255, 0, 0}));
}

TEST_F(RenderGlTest, UpdateTextureReplacesPixelsAndSize) {
  Open(300, 200);
  if (IsSkipped()) return;
  const uint8_t red[] = {255, 0, 0, 255};
  const uint8_t green[] = {0, 255, 0, 255};
  const uint8_t blue4[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const TextureId t = backend_->CreateTexture(1, 1, red);
  DrawList list;
  // The list holds only the texture's id, so the same list drawn again after an update must show
  // the new pixels.
  list.AddRect(t, kView, kWhite);
  backend_->UpdateTexture(t, 1, 1, green);
  EXPECT_TRUE(Near(DrawAndRead(list).At(150, 100), {0, 255, 0}));
  // The size changes from 1 x 1 to 2 x 2 under the same id, so the backend cannot simply overwrite
  // the old pixels in place.
  backend_->UpdateTexture(t, 2, 2, blue4);
  EXPECT_TRUE(Near(DrawAndRead(list).At(150, 100), {0, 0, 255}));
}

// --- Desktop host -------------------------------------------------------------------------------

// Draws a red view on blue for a few frames, recording what the host calls.
class ScriptedApp : public HostApp {
 public:
  bool Frame(double dt, const std::vector<InputEvent>&) override {
    calls.push_back("frame");
    dts.push_back(dt);
    // True asks for another frame, so the third call ends the run.
    return ++frames < 3;
  }
  void Render(RenderBackend& backend, const Viewport& viewport) override {
    calls.push_back("render");
    DrawList list;
    list.clearColor = kBlue;
    list.AddRect(0, kView, kRed);
    backend.Draw(list, viewport);
  }
  // The size goes into the recorded text, so the order of calls and the size can be checked
  // together.
  void Resize(int w, int h) override { calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h)); }
  int frames = 0;
  std::vector<double> dts;
  std::vector<std::string> calls;
};

class RenderDesktopHostTest : public testing::Test {
 protected:
  void SetUp() override {
    // The 0 keeps a driver that is already set in the environment. This has to come before the
    // probe, because SDL reads the variable when it starts its video part.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A trial context to find out whether GL works here at all. It is gone when SetUp returns,
    // before the host opens its own.
    OffscreenGlContext probe(16, 16);
    if (!probe.Ok()) GTEST_SKIP() << "no offscreen GL context: " << probe.Error();
    options_.width = 300;
    options_.height = 100;
    // Replaces measured time, so the run does not depend on the speed of the machine. 0.25 is
    // exact in binary, which lets the steps be compared with ==.
    options_.fixedDt = 0.25;
  }
  ScratchDir dir_;
  DesktopOptions options_;
  ScriptedApp app_;
};

TEST_F(RenderDesktopHostTest, ResizesFirstStepsFixedFramesAndShootsTheLastOne) {
  options_.screenshotPath = dir_ / "shot.png";
  ASSERT_EQ(RunDesktopHost(options_, app_), 0);
  // Resize comes before the first frame, so the app knows its size when it starts. The third frame
  // is still rendered although Frame returned false, and that is the one in the screenshot.
  const std::vector<std::string> expected = {"resize 300x100", "frame", "render", "frame", "render", "frame", "render"};
  EXPECT_EQ(app_.calls, expected);
  EXPECT_EQ(app_.dts, (std::vector<double>{0.25, 0.25, 0.25}));
  Image shot;
  std::string error;
  ASSERT_TRUE(LoadPng(options_.screenshotPath, shot, &error)) << error;
  ASSERT_EQ(shot.width, 300);
  ASSERT_EQ(shot.height, 100);
  auto at = [&](int x, int y) {
    const uint8_t* p = &shot.rgba[(size_t(y) * shot.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_TRUE(Near(at(150, 50), {255, 0, 0}));
  // At 300 x 100 the scale is 10, so the view runs from x = 75 to 225: 70 is still margin and 80
  // is inside.
  EXPECT_TRUE(Near(at(70, 50), {0, 0, 255})) << "the view is 150 px wide, centred";
  EXPECT_TRUE(Near(at(80, 50), {255, 0, 0}));
  EXPECT_EQ(shot.rgba[3], 255);
}

TEST_F(RenderDesktopHostTest, AWindowOverThePixelBudgetIsDrawnSmallerAndStretchedOverIt) {
  options_.width = 2400;  // 3.6 MP, about twice the budget
  options_.height = 1500;
  options_.screenshotPath = dir_ / "big.png";
  ASSERT_EQ(RunDesktopHost(options_, app_), 0);
  // The app is expected to hear this smaller size, not that of the window, since it is the surface
  // it draws on.
  const DrawableSize budgeted = BudgetedDrawable(2400, 1500, 1, PixelBudget{});
  ASSERT_LT(budgeted.width, 2400);
  ASSERT_EQ(app_.calls.front(), "resize " + std::to_string(budgeted.width) + "x" + std::to_string(budgeted.height));
  Image shot;
  std::string error;
  ASSERT_TRUE(LoadPng(options_.screenshotPath, shot, &error)) << error;
  ASSERT_EQ(shot.width, 2400) << "the whole window is shown";
  ASSERT_EQ(shot.height, 1500);
  auto at = [&](int x, int y) {
    const uint8_t* p = &shot.rgba[(size_t(y) * shot.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
  };
  // The 15 x 10 view fills the window's height, centred: 2250 px wide, 75 px of margin a side.
  EXPECT_TRUE(Near(at(1200, 750), {255, 0, 0}));
  // The view begins at x = 75, so 60 and 90 lie on either side of its left edge. On the right it
  // ends at 2325, between 2310 and 2340. An unstretched drawable would miss these points.
  EXPECT_TRUE(Near(at(60, 750), {0, 0, 255})) << "left margin";
  EXPECT_TRUE(Near(at(90, 750), {255, 0, 0}));
  EXPECT_TRUE(Near(at(2340, 20), {0, 0, 255})) << "right margin, top row (not upside down or shifted)";
  EXPECT_TRUE(Near(at(2310, 1480), {255, 0, 0}));
}

TEST_F(RenderDesktopHostTest, UnwritableScreenshotFails) {
  // The folder does not exist. The run itself goes well, but a screenshot that cannot be saved has
  // to show in the exit code, or a script would take it for done.
  options_.screenshotPath = dir_ / "missing-dir/shot.png";
  EXPECT_EQ(RunDesktopHost(options_, app_), 1);
}

}  // namespace
}  // namespace tl
