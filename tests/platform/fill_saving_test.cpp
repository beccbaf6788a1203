// What the renderer leaves out to fill fewer pixels must not change a pixel: the parts of quads
// under an opaque middle cut out, and pictures trimmed of their transparent margins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/host/desktop/offscreen_gl.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/gles2_backend.h"
#include "platform/render/image.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
// A world rectangle of 15 x 10 units centred on the origin, the same 3:2 shape as the 300 x 200
// pixel GL context used further down.
const Rect kView{-7.5f, -5, 7.5f, 5, false};
const Color kSolid{1, 1, 1, 1};

// --- cutting out what an opaque middle hides ---------------------------------------------------

struct CutCase {
  // Printed with each failed check, because the generated test names hold only the case's index.
  const char* what;
  Rect under;    // the quad drawn first
  Rect hidden;   // the opaque middle drawn over it
  // 1 means the quad was left uncut.
  size_t quads;  // quads left of the one under
};

class CutOutTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutOutTest, PiecesCoverWhatShowsAndKeepThePictureInPlace) {
  const CutCase& c = GetParam();
  DrawList list;
  list.SetCullRect(kView);
  list.AddRect(1, c.under, kSolid, true);
  list.AddRect(2, c.hidden, kSolid);
  list.OccludeBeforeLast(c.hidden);
  // The extra quad is the card itself, which has to survive its own occlusion call.
  ASSERT_EQ(list.QuadCount(), c.quads + 1) << c.what;
  ASSERT_EQ(list.Runs().size(), 2u) << c.what;
  EXPECT_TRUE(list.Runs()[0].opaque);
  EXPECT_EQ(list.Runs()[0].quadCount, c.quads);

  // What is left of the quad under covers all of it but the hidden part, once.
  DrawList pieces;
  // i counts vertices, four to a quad. The pieces come first in the vertex array, since the quad
  // under was added before the card.
  for (size_t i = 0; i < c.quads * 4; i += 4) {
    const DrawVertex* v = &list.Vertices()[i];
    const Vec2 corners[4] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}, {v[3].x, v[3].y}};
    pieces.AddQuad(0, corners, 0, 0, 1, 1, {1, 1, 1, 0.5f});
  }
  // Reaches past every rectangle in the cases, so the view's edge clips nothing out of the sums.
  const Rect all{-100, -100, 100, 100, false};
  DrawList whole, hole;
  whole.AddRect(0, c.under, {1, 1, 1, 0.5f});
  // Only the overlap may be subtracted. The card past one edge spans x -9 to 0, but the room
  // starts at -7.5, so the hole is 7.5 x 5 = 37.5 of the room's 150 square units.
  const Rect cut{std::max(c.under.minX, c.hidden.minX), std::max(c.under.minY, c.hidden.minY),
                 std::min(c.under.maxX, c.hidden.maxX), std::min(c.under.maxY, c.hidden.maxY), false};
  // When the quad stays whole nothing was removed, so the hole list stays empty and the pieces
  // must add up to the full quad.
  if (c.quads != 1) hole.AddRect(0, cut, {1, 1, 1, 0.5f});
  // The sums count each layer, so overlapping pieces would come out too high and a gap too low.
  EXPECT_NEAR(pieces.Overdraw(all), whole.Overdraw(all) - hole.Overdraw(all), 1e-6) << c.what;

  // Every corner's texture coordinates are where the whole quad had that point of the picture.
  for (size_t i = 0; i < c.quads * 4; ++i) {
    const DrawVertex& v = list.Vertices()[i];
    // A cut at x = -2 in the room must get u = (-2 + 7.5) / 15 = 0.367. v runs downwards, 0 at
    // maxY and 1 at minY, hence the swapped subtraction below.
    EXPECT_NEAR(v.u, (v.x - c.under.minX) / (c.under.maxX - c.under.minX), 1e-5) << c.what;
    EXPECT_NEAR(v.v, (c.under.maxY - v.y) / (c.under.maxY - c.under.minY), 1e-5) << c.what;
  }
}

// The count follows from how many sides of the quad still show: four around a middle card, two
// beside a full-height panel or a covered corner, three when one edge is covered. The last overlap
// hides 1 of 150 square units and is not worth splitting for. Names use the index because gtest
// does not allow spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, CutOutTest,
    testing::Values(CutCase{"a card in the middle of the room", kView, Rect::FromCenter({0, 0}, {8, 5}), 4},
                    CutCase{"a panel across the room's full height", kView, {-2, -5, 3, 5, false}, 2},
                    CutCase{"a card over the room's corner", kView, {2, 0, 9, 7, false}, 2},
                    CutCase{"a card past one edge", kView, {-9, -2, 0, 3, false}, 3},
                    CutCase{"too small an overlap to pay for the pieces", kView, Rect::FromCenter({0, 0}, {1, 1}), 1}),
    [](const testing::TestParamInfo<CutCase>& p) { return std::to_string(p.index); });

TEST(CutOut, TurnedOrTranslucentQuadsStayWhole) {
  DrawList list;
  const float r = 0.3f, cs = std::cos(r), sn = std::sin(r);
  Vec2 turned[4];
  const Vec2 local[4] = {{-6, 4}, {6, 4}, {6, -4}, {-6, -4}};
  // Rotates the 12 x 8 quad by 0.3 radians about the origin. The card lies wholly inside it and
  // covers a quarter of its area, a larger share than the corner card that does cause a cut, so
  // the small-overlap case does not explain the result.
  for (int i = 0; i < 4; ++i) turned[i] = {local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs};
  list.AddQuad(1, turned, 0, 0, 1, 1, kSolid, true);
  list.AddRect(2, Rect::FromCenter({0, 0}, {6, 4}), kSolid);
  list.OccludeBeforeLast(Rect::FromCenter({0, 0}, {6, 4}));
  EXPECT_EQ(list.QuadCount(), 2u);
}

// --- on a real GL device -----------------------------------------------------------------------

class FillSavingGlTest : public testing::Test {
 protected:
  void SetUp() override {
    context_ = std::make_unique<OffscreenGlContext>(300, 200);
    // A skip here also skips the test body, but gtest still runs TearDown, with backend_ null and
    // dir_ empty.
    if (!context_->Ok()) GTEST_SKIP() << "no offscreen GL context: " << context_->Error();
    backend_ = MakeGles2Backend();
    ASSERT_NE(backend_, nullptr);
    viewport_.widthPx = context_->Width();
    viewport_.heightPx = context_->Height();
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("tl-fill-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The backend goes before the context, because GL objects can only be released while their
    // context exists.
    backend_.reset();
    context_.reset();
    fs::remove_all(dir_);
  }
  std::vector<uint8_t> Draw(const DrawList& list) {
    // Each call draws and reads back its own frame, so two calls may be arguments of one
    // Difference() in whichever order the compiler evaluates them.
    backend_->Draw(list, viewport_);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(backend_->ReadPixels(px, w, h));
    return px;
  }
  // Largest difference of any channel between two frames.
  static int Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // 256 is more than two bytes can differ by, so frames of unequal size fail any tolerance.
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
  }
  // Declared before backend_ so that implicit destruction, which runs in reverse order, also ends
  // with the context.
  std::unique_ptr<OffscreenGlContext> context_;
  std::unique_ptr<RenderBackend> backend_;
  Viewport viewport_;
  fs::path dir_;
};

// A checked picture w x h whose pixels inside `solid` (pixel bounds) are a colour pattern, soft
// at its rim, and transparent elsewhere.
Image Pattern(int w, int h, const int solid[4], bool soft) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = solid[1]; y < solid[3]; ++y)
    for (int x = solid[0]; x < solid[2]; ++x) {
      uint8_t* p = &im.rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Red and green wrap at 256 (x = 40 gives 280, stored as 24), and blue flips every 4 pixels,
      // so a shifted or stretched picture shows up as a large difference.
      p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(y * 5), p[2] = ((x / 4 + y / 4) % 2) * 255;
      const bool rim = x == solid[0] || y == solid[1] || x == solid[2] - 1 || y == solid[3] - 1;
      p[3] = soft && rim ? 90 : 255;
    }
  return im;
}

TEST_F(FillSavingGlTest, TheRoomCutAroundAnOpaqueCardDrawsTheSamePixels) {
  const int all[4] = {0, 0, 64, 40};
  const Image room = Pattern(64, 40, all, false);
  const int middle[4] = {0, 0, 32, 32};
  // Without the soft rim every alpha is 255, so the card really hides all that is cut away beneath
  // it.
  const Image card = Pattern(32, 32, middle, false);
  const TextureId roomTexture = backend_->CreateTexture(room.width, room.height, room.rgba.data());
  const TextureId cardTexture = backend_->CreateTexture(card.width, card.height, card.rgba.data());
  auto frame = [&](bool cut) {
    DrawList list;
    list.SetCullRect(viewport_.VisibleWorld());
    list.AddRect(roomTexture, kView, kSolid, true);
    list.AddRect(cardTexture, Rect::FromCenter({0.7f, -0.3f}, {7.3f, 5.1f}), kSolid);
    if (cut) list.OccludeBeforeLast(Rect::FromCenter({0.7f, -0.3f}, {7.3f, 5.1f}));
    // The card lies strictly inside the room, so cutting leaves four pieces plus the card. This
    // also proves that the second frame was really cut.
    EXPECT_EQ(list.QuadCount(), cut ? 5u : 2u);
    return Draw(list);
  };
  EXPECT_LE(Difference(frame(false), frame(true)), 1);
}

struct TrimCase {
  const char* what;
  float degrees;
  // u0 > u1 or v0 > v1 flips the picture on that axis.
  float u0, v0, u1, v1;  // of the whole picture
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.what; }

class TrimmedPictureGlTest : public FillSavingGlTest, public testing::WithParamInterface<TrimCase> {};

TEST_P(TrimmedPictureGlTest, DrawsTheSamePixelsAsTheWholePicture) {
  const TrimCase& c = GetParam();
  // A soft-edged picture in the middle of wide transparent margins.
  const int solid[4] = {37, 21, 90, 61};
  Image picture = Pattern(128, 96, solid, true);
  ASSERT_TRUE(WritePng((dir_ / "sprite.png").string(), picture.width, picture.height, picture.rgba.data(), nullptr));

  Canvas canvas(backend_.get(), dir_.string(), "");
  const Canvas::ImageInfo info = canvas.Image("sprite");
  ASSERT_TRUE(info.Trimmed());
  EXPECT_EQ(info.width, 128) << "callers see the whole picture";
  // The trim is stored as fractions of the whole picture and keeps one transparent pixel around
  // the visible part: left 37 - 1 = 36 of 128, bottom 61 + 1 = 62 of 96.
  EXPECT_NEAR(info.trim[0] * 128, solid[0] - 1, 1e-4);
  EXPECT_NEAR(info.trim[3] * 96, solid[3] + 1, 1e-4);

  // The whole picture as it was uploaded before trimming (its invisible pixels coloured alike).
  BleedTransparentEdges(picture);
  const TextureId whole = backend_->CreateTexture(picture.width, picture.height, picture.rgba.data());

  const float r = c.degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
  Vec2 corners[4];
  const Vec2 local[4] = {{-4, 3}, {4, 3}, {4, -3}, {-4, -3}};
  for (int i = 0; i < 4; ++i)
    corners[i] = {0.4f + local[i].x * cs - local[i].y * sn, -0.2f + local[i].x * sn + local[i].y * cs};
  const Color tint{1, 0.9f, 0.8f, 0.85f};

  DrawList reference;
  reference.clearColor = {0.2f, 0.5f, 0.3f, 1};
  reference.AddQuad(whole, corners, c.u0, c.v0, c.u1, c.v1, tint);
  // The tint is translucent, so the background shows through and has to match in both frames.
  canvas.List().clearColor = reference.clearColor;
  // Takes the same corners and whole-picture coordinates as the reference; fitting both to the
  // trimmed texture is left to the canvas.
  canvas.DrawImage("sprite", corners, tint, c.u0, c.v0, c.u1, c.v1);
  EXPECT_LE(Difference(Draw(reference), Draw(canvas.List())), 1) << c.what;
  // Equal pixels alone would also pass with no trimming, so this checks that less area was filled.
  EXPECT_LT(canvas.List().Overdraw(kView), reference.Overdraw(kView)) << c.what;
}

// The last case shows pixels 25.6 to 102.4 across and 9.6 to 67.2 down, still wider than the
// trimmed 36 to 91 by 20 to 62, so there is margin left to save even in a part.
INSTANTIATE_TEST_SUITE_P(Poses, TrimmedPictureGlTest,
                         testing::Values(TrimCase{"upright", 0, 0, 0, 1, 1}, TrimCase{"turned", 23, 0, 0, 1, 1},
                                         TrimCase{"flipped both ways", 0, 1, 1, 0, 0},
                                         TrimCase{"a part of it, turned and flipped", -40, 0.8f, 0.1f, 0.2f, 0.7f}),
                         [](const testing::TestParamInfo<TrimCase>& p) { return std::to_string(p.index); });

TEST(VisibleBounds, FindsTheVisiblePixelsWithARimOrNone) {
  const int solid[4] = {3, 2, 7, 5};
  const Image im = Pattern(10, 8, solid, true);
  int b[4];
  ASSERT_TRUE(FindVisibleBounds(im.rgba.data(), 10, 8, b));
  // Bounds are left, top, right, bottom with the last two exclusive, each moved out by one pixel
  // from 3, 2, 7, 5.
  EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{2, 1, 8, 6}));
  const int edge[4] = {0, 0, 10, 3};
  const Image top = Pattern(10, 8, edge, true);
  ASSERT_TRUE(FindVisibleBounds(top.rgba.data(), 10, 8, b));
  // Three sides already touch the picture's border and stay put; only the bottom has room to grow,
  // from 3 to 4.
  EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0, 0, 10, 4})) << "no rim past the picture's edge";
  const std::vector<uint8_t> clear(10 * 8 * 4, 0);
  EXPECT_FALSE(FindVisibleBounds(clear.data(), 10, 8, b));
}

}  // namespace
}  // namespace tl
