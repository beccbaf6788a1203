// Frame figures and fill savings of the draw list: what is culled, what an opaque cover drops,
// the overdraw and draw-call counts; the canvas's picture memory (formats, budget, scene changes).
#include "platform/render/draw_list.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/host/desktop/offscreen_gl.h"
#include "platform/render/canvas.h"
#include "platform/render/counting_backend.h"
#include "platform/render/gles2_backend.h"
#include "platform/render/image.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
// Checks what the draw list drops, folds and counts, how the canvas above it keeps picture memory
// within a budget, and whether the drawn pixels match plain blending. The list tests need no
// device: they add quads and read back runs, vertices and counts. The canvas tests draw small
// files from a temporary folder through a backend that adds up texture bytes. The last test
// renders offscreen and is skipped where no GL context can be made. This 15 x 10 view is the one
// the culling and overdraw numbers are worked out from.
const Rect kView{-7.5f, -5, 7.5f, 5, false};
const Color kSolid{1, 1, 1, 1};
const Color kHalf{1, 1, 1, 0.5f};

// Corners of a w x h rectangle centred on c, turned by `degrees`.
std::vector<Vec2> Turned(Vec2 c, float w, float h, float degrees) {
  const float r = degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
  std::vector<Vec2> out;
  // Corners run top left, top right, bottom right, bottom left, with y pointing up, and positive
  // degrees turn them counter-clockwise. A negative width swaps left and right and so reverses the
  // winding, which the flipped case relies on.
  for (Vec2 p : {Vec2{-w / 2, h / 2}, Vec2{w / 2, h / 2}, Vec2{w / 2, -h / 2}, Vec2{-w / 2, -h / 2}})
    out.push_back({c.x + p.x * cs - p.y * sn, c.y + p.x * sn + p.y * cs});
  return out;
}

struct OverdrawCase {
  const char* what;
  Vec2 centre;
  float w, h, degrees;
  double expected;  // share of the 15 x 10 view
};

class OverdrawTest : public testing::TestWithParam<OverdrawCase> {};

// No cull rectangle is set, so the clipping to the view has to come from Overdraw itself.
TEST_P(OverdrawTest, CountsTheAreaInsideTheViewOnly) {
  const OverdrawCase& c = GetParam();
  DrawList list;
  const std::vector<Vec2> q = Turned(c.centre, c.w, c.h, c.degrees);
  list.AddQuad(1, q.data(), 0, 0, 1, 1, kHalf);
  EXPECT_NEAR(list.Overdraw(kView), c.expected, 1e-4) << c.what;
}

// The view's area is 150. The quad on the right edge spans x from 6.5 to 8.5, so half of its area
// of 4 counts. The turned square is centred on the view's corner, which leaves a quarter of its 4
// inside. The flipped quad must count 6, not -6.
INSTANTIATE_TEST_SUITE_P(Quads, OverdrawTest,
                         testing::Values(OverdrawCase{"inside", {0, 0}, 3, 2, 0, 6.0 / 150},
                                         OverdrawCase{"larger than the view", {0, 0}, 20, 12, 0, 1.0},
                                         OverdrawCase{"half over the right edge", {7.5f, 0}, 2, 2, 0, 2.0 / 150},
                                         OverdrawCase{"turned 45 degrees on a corner", {7.5f, 5}, 2, 2, 45, 1.0 / 150},
                                         OverdrawCase{
                                             "flipped (corners wound the other way)", {0, 0}, -3, 2, 0, 6.0 / 150}));

TEST(DrawListTest, QuadsWhollyOutsideTheCullRectAreDroppedAndEdgeTouchersKept) {
  DrawList list;
  list.SetCullRect(kView);
  list.AddRect(1, Rect::FromCenter({9, 0}, {2, 2}), kHalf);      // 8..10: outside
  list.AddRect(1, Rect::FromCenter({8.5f, 0}, {2, 2}), kHalf);   // 7.5..9.5: touches the edge
  list.AddRect(1, Rect::FromCenter({0, -6.5f}, {2, 2}), kHalf);  // below
  // The last rectangle ends at y = -5.5, below the view's edge at -5, so just the one that touches
  // the edge remains.
  EXPECT_EQ(list.QuadCount(), 1u);
}

TEST(DrawListTest, AnOpaqueCoverDropsWhatWasDrawnBeforeAndIsDrawnUnblended) {
  DrawList list;
  list.SetCullRect(kView);
  list.AddRect(2, Rect::FromCenter({0, 0}, {3, 3}), kSolid);
  // At 20 x 12 this covers the whole cull rectangle, so the quad of texture 2 before it can no
  // longer be seen and is removed. What comes later is drawn on top and stays.
  list.AddRect(1, Rect::FromCenter({0, 0}, {20, 12}), kSolid, true);  // the room
  list.AddRect(3, Rect::FromCenter({0, 0}, {3, 3}), kHalf);
  ASSERT_EQ(list.Runs().size(), 2u);
  EXPECT_EQ(list.Runs()[0].texture, 1u);
  EXPECT_TRUE(list.Runs()[0].opaque);
  EXPECT_FALSE(list.Runs()[1].opaque);
  EXPECT_EQ(list.DrawCalls(), 2u);
}

TEST(DrawListTest, NothingIsDroppedBehindACoverThatIsNotWhollyOpaque) {
  struct Cover {
    const char* what;
    std::vector<Vec2> corners;
    Color tint;
    bool opaque;
  };
  // Each cover fails in one way. The third is 14 wide in a view of 15, leaving half a unit on
  // either side. For the fourth the bounding box does contain the view, but the view's corner
  // (7.5, 5) lies 8.25 along the turned quad's width, past its half width of 8, so the corners
  // themselves have to be tested.
  const Cover covers[] = {
      {"translucent tint", Turned({0, 0}, 20, 12, 0), kHalf, true},
      {"transparent picture", Turned({0, 0}, 20, 12, 0), kSolid, false},
      {"leaves a margin", Turned({0, 0}, 14, 12, 0), kSolid, true},
      {"turned so a corner shows", Turned({0, 0}, 16, 11, 10), kSolid, true},
  };
  for (const Cover& c : covers) {
    DrawList list;
    list.SetCullRect(kView);
    list.AddRect(2, Rect::FromCenter({0, 0}, {3, 3}), kSolid);
    list.AddQuad(1, c.corners.data(), 0, 0, 1, 1, c.tint, c.opaque);
    EXPECT_EQ(list.QuadCount(), 2u) << c.what;
  }
}

TEST(DrawListTest, AFullViewDimIsFoldedIntoWhatIsUnderItAndLaterQuadsStayAsTheyAre) {
  DrawList list;
  list.SetCullRect(kView);
  list.clearColor = {0, 0, 1, 1};
  list.AddRect(0, Rect::FromCenter({0, 0}, {2, 2}), {1, 0, 0, 1});
  // Instead of a quad over the whole view, the dim is worked into what is already there: the
  // earlier colours are scaled by 1 - 0.25, and 0.25 of the dim's colour is added.
  list.AddRect(0, Rect::FromCenter({0, 0}, {20, 20}), {0, 1, 0, 0.25f});  // the dim
  list.AddRect(0, Rect::FromCenter({3, 0}, {2, 2}), {1, 1, 1, 1});
  ASSERT_EQ(list.QuadCount(), 2u);
  const DrawVertex& under = list.Vertices()[0];
  // Red 1 becomes 0.75, and the dim's green share of 0.25 goes into the separate add colour,
  // because a tint can only scale a picture and not add to it.
  EXPECT_EQ(under.rgba, PackColor({0.75f, 0, 0, 1}));
  // The mask limits the comparison to the low three bytes; the top byte is left out.
  EXPECT_EQ(under.add & 0xffffffu, PackColor({0, 0.25f, 0, 0}) & 0xffffffu);
  // A quad has four vertices, so index 4 starts the second one, which was added after the dim and
  // must not be changed by it.
  EXPECT_EQ(list.Vertices()[4].rgba, PackColor({1, 1, 1, 1}));
  EXPECT_EQ(list.Vertices()[4].add, 0u);
  const Color clear = list.ClearColorShown();
  // The clear colour is folded the same way: blue 1 becomes (0, 0.25, 0.75).
  EXPECT_FLOAT_EQ(clear.g, 0.25f);
  EXPECT_FLOAT_EQ(clear.b, 0.75f);
  list.Clear();
  EXPECT_FLOAT_EQ(list.ClearColorShown().b, 1.0f) << "a fold lasts one frame";
}

TEST(DrawListTest, QuadsWhollyInsideALaterOpaqueMiddleAreDroppedAndTheRunsJoinAgain) {
  DrawList list;
  list.AddRect(1, Rect::FromCenter({0, 0}, {1, 1}), kHalf);   // inside: goes
  list.AddRect(2, Rect::FromCenter({0, 0}, {1, 1}), kHalf);   // inside: goes
  list.AddRect(1, Rect::FromCenter({3, 0}, {1, 1}), kHalf);   // half out: its outer half stays
  list.AddRect(1, Rect::FromCenter({-5, 0}, {1, 1}), kHalf);  // outside: stays
  list.AddRect(3, Rect::FromCenter({0, 0}, {8, 6}), kSolid);  // the card
  // The rectangle is smaller than the 8 x 6 card because just the card's middle is known to be
  // opaque. The card is the last quad and is not tested against it.
  list.OccludeBeforeLast(Rect::FromCenter({0, 0}, {6, 4}));
  ASSERT_EQ(list.QuadCount(), 3u);
  ASSERT_EQ(list.Runs().size(), 2u);
  EXPECT_EQ(list.Runs()[0].texture, 1u);
  // The runs were textures 1, 2, 1, 3. With the first two quads gone, the remaining quads of
  // texture 1 form one run, and the card's first quad moves from index 4 to 2.
  EXPECT_EQ(list.Runs()[0].quadCount, 2u);
  EXPECT_EQ(list.Runs()[1].texture, 3u);
  EXPECT_EQ(list.Runs()[1].firstQuad, 2u);
  // This quad spanned x from 2.5 to 3.5. The part up to 3 is hidden, so its left edge moves to 3
  // and u moves to 0.5 with it, which keeps the picture in place.
  EXPECT_FLOAT_EQ(list.Vertices()[0].x, 3.0f);
  EXPECT_FLOAT_EQ(list.Vertices()[0].u, 0.5f);
  EXPECT_FLOAT_EQ(list.Vertices()[4].x, -5.5f);
}

TEST(OpaqueInteriorTest, FoundInsideRoundedCornersAndNotAroundAHole) {
  constexpr int kSize = 64;
  auto card = [](int corner) {
    std::vector<uint8_t> px(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Distances to the nearest side edges. Their sum is smallest at a corner, so the cut is a
        // triangle: with 12, the texels at distances 0 to 11 along an edge are removed and the one
        // at 12 stays.
        const int dx = std::min(x, kSize - 1 - x), dy = std::min(y, kSize - 1 - y);
        if (dx + dy < corner) px[(y * kSize + x) * 4 + 3] = 0;  // cut corners
      }
    return px;
  };
  float uv[4];
  std::vector<uint8_t> px = card(12);
  ASSERT_TRUE(FindOpaqueInterior(px.data(), kSize, kSize, uv));
  EXPECT_GT(uv[0], 0.0f);
  // The interior has to begin inside the first 16 texels, so a far too small rectangle would not
  // pass.
  EXPECT_LT(uv[0], 0.25f);
  EXPECT_NEAR(uv[0] + uv[2], 1.0f, 1e-6);
  // Every texel the interior reaches, and its neighbours, is opaque.
  for (int y = int(uv[1] * kSize) - 1; y <= int(uv[3] * kSize); ++y)
    for (int x = int(uv[0] * kSize) - 1; x <= int(uv[2] * kSize); ++x) ASSERT_EQ(px[(y * kSize + x) * 4 + 3], 255);

  px[(32 * kSize + 32) * 4 + 3] = 128;  // a see-through spot in the middle
  EXPECT_FALSE(FindOpaqueInterior(px.data(), kSize, kSize, uv));
  std::vector<uint8_t> small(16 * 16 * 4, 255);
  EXPECT_FALSE(FindOpaqueInterior(small.data(), 16, 16, uv)) << "too small to be worth it";
}

// One quad more than a call can hold makes two calls for texture 1, and the other texture needs a
// third. The quads are translucent, so none of them hides those before it.
TEST(DrawListTest, LongRunsCountOneDrawCallPerChunk) {
  DrawList list;
  for (uint32_t i = 0; i < kMaxQuadsPerDrawCall + 1; ++i) list.AddRect(1, Rect::FromCenter({0, 0}, {1, 1}), kHalf);
  list.AddRect(2, Rect::FromCenter({0, 0}, {1, 1}), kHalf);
  EXPECT_EQ(list.DrawCalls(), 3u);
}

// --- picture memory ---------------------------------------------------------------------------

class CanvasMemoryTest : public testing::Test {
 protected:
  // The process id in the folder's name keeps test processes that run side by side from sharing
  // files.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tl-canvas-memory-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // 10 x 10 pictures: 400 bytes at 8 bits a channel, 200 in RGB 5-6-5.
    std::vector<uint8_t> px(10 * 10 * 4, 255);
    for (const char* name : {"a", "b", "c"})
      ASSERT_TRUE(WritePng((dir_ / name).string() + ".png", 10, 10, px.data(), nullptr));
    // One such pixel is enough to keep the whole picture at 8 bits a channel, so "soft" costs 400
    // bytes where the others cost 200.
    px[3] = 0;  // one transparent pixel
    ASSERT_TRUE(WritePng((dir_ / "soft.png").string(), 10, 10, px.data(), nullptr));
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Draw(Canvas& canvas, const char* name) { canvas.DrawImage(name, Rect::FromCenter({0, 0}, {1, 1}), kSolid); }
  fs::path dir_;
  // A member of the fixture, so it outlives the canvases that the test bodies create with its
  // address.
  CountingBackend backend_;
};

TEST_F(CanvasMemoryTest, OpaquePicturesAreKept16BitAndDrawnOpaque) {
  const std::vector<uint8_t> rgb(10 * 10 * 3, 200);  // a file without an alpha channel
  // The last argument is the length of a row in bytes, 10 pixels of 3 bytes.
  ASSERT_TRUE(stbi_write_png((dir_ / "rgb.png").string().c_str(), 10, 10, 3, rgb.data(), 30));
  // The font path names no file; these tests draw pictures and no text.
  Canvas canvas(&backend_, dir_.string(), "/nonexistent.ttf");
  Draw(canvas, "rgb");
  EXPECT_EQ(backend_.TextureBytes(), 200u);
  // Frees "rgb", so the next 200 bytes are those of "a" alone. The list still holds the quad drawn
  // with it, which is why three runs are found at the end.
  canvas.KeepOnly({});
  Draw(canvas, "a");  // alpha in the file, all of it opaque
  EXPECT_EQ(backend_.TextureBytes(), 200u);
  Draw(canvas, "soft");
  EXPECT_EQ(backend_.TextureBytes(), 600u);
  ASSERT_EQ(canvas.List().Runs().size(), 3u);
  EXPECT_TRUE(canvas.List().Runs()[0].opaque);
  EXPECT_TRUE(canvas.List().Runs()[1].opaque);
  EXPECT_FALSE(canvas.List().Runs()[2].opaque);
}

TEST_F(CanvasMemoryTest, OverBudgetThePictureDrawnLongestAgoGoesButNoneOfThisFrame) {
  Canvas canvas(&backend_, dir_.string(), "/nonexistent.ttf");
  canvas.SetTextureBudget(400);  // two opaque pictures
  // Frames are what gives a picture its age; pictures drawn in the current one are not given up.
  canvas.BeginFrame();
  Draw(canvas, "a");
  canvas.BeginFrame();
  Draw(canvas, "b");
  canvas.BeginFrame();
  Draw(canvas, "b");
  Draw(canvas, "c");  // "a" goes
  EXPECT_EQ(backend_.TextureBytes(), 400u);
  Draw(canvas, "a");  // "b" and "c" are this frame's: over budget rather than lost
  EXPECT_EQ(backend_.TextureBytes(), 600u);
  canvas.BeginFrame();
  // The budget of 400 is used up by "soft" alone, so room is made until none of the 600 older
  // bytes is left.
  Draw(canvas, "soft");  // 400 bytes: the three older ones make room
  EXPECT_EQ(backend_.TextureBytes(), 400u);
}

TEST_F(CanvasMemoryTest, KeepOnlyFreesTheOthersWhichLoadAgainOnUse) {
  Canvas canvas(&backend_, dir_.string(), "/nonexistent.ttf");
  Draw(canvas, "a");
  Draw(canvas, "b");
  canvas.KeepOnly({"b"});
  EXPECT_EQ(backend_.TextureBytes(), 200u);
  // The picture was freed, not forgotten: drawing it by name reads the file again.
  Draw(canvas, "a");
  EXPECT_EQ(backend_.TextureBytes(), 400u);
  EXPECT_NE(canvas.Image("a").texture, 0u);
}

TEST_F(CanvasMemoryTest, AnUnseenPictureIsNotLoaded) {
  Canvas canvas(&backend_, dir_.string(), "/nonexistent.ttf");
  canvas.List().SetCullRect(kView);
  // Its left edge is at 19.5, far right of the view's 7.5. The check against the cull rectangle
  // has to come before the load, or the bytes would be counted.
  canvas.DrawImage("a", Rect::FromCenter({20, 0}, {1, 1}), kSolid);
  EXPECT_EQ(backend_.TextureBytes(), 0u);
  EXPECT_EQ(canvas.List().QuadCount(), 0u);
}

// --- on a real GL device -------------------------------------------------------------------

// Pixels of the 16-bit textures, the unblended opaque run and a folded dim, against the colours
// blending would give. Named for the GL test filter (no leak check over Mesa).
class RenderGlFillTest : public testing::Test {
 protected:
  void SetUp() override {
    context_ = std::make_unique<OffscreenGlContext>(150, 100);
    // Skipping here also keeps the test body from running; TearDown still runs, with backend_
    // null.
    if (!context_->Ok()) GTEST_SKIP() << "no offscreen GL context: " << context_->Error();
    // Made after the context, because a GL backend needs a current one to work with.
    backend_ = MakeGles2Backend();
    ASSERT_NE(backend_, nullptr);
    viewport_.widthPx = context_->Width();
    viewport_.heightPx = context_->Height();
  }
  void TearDown() override {
    // The backend goes first, while the context its GL objects belong to still exists.
    backend_.reset();
    context_.reset();
  }
  // Pixel at world point p of the frame drawn from `list`.
  std::array<int, 3> At(const std::vector<uint8_t>& rgba, int w, Vec2 p) const {
    const Vec2 s = viewport_.WorldToScreen(p);
    // Screen y is used directly as the row, so ReadPixels must return rows in the same order
    // WorldToScreen counts them.
    const size_t i = (static_cast<size_t>(s.y) * w + static_cast<size_t>(s.x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  std::unique_ptr<OffscreenGlContext> context_;
  std::unique_ptr<RenderBackend> backend_;
  Viewport viewport_;
};

TEST(TexelPackingTest, SixteenBitFormatsKeepWhatTheyHoldAndWidenBack) {
  const uint8_t rgba[] = {0, 0, 0, 255, 255, 255, 255, 255, 233, 196, 106, 255, 43, 45, 66, 255, 200, 10, 90, 7};
  constexpr size_t kCount = sizeof(rgba) / 4;
  uint16_t packed[kCount];
  uint8_t back[sizeof(rgba)];
  PackTexels(rgba, kCount, TextureFormat::Rgb565, packed);
  EXPECT_EQ(packed[1], 0xFFFF);
  // Adding 127 before the division rounds to the nearest step: 233 * 31 / 255 is 28.3, stored as
  // 28.
  EXPECT_EQ(packed[2] >> 11, (233 * 31 + 127) / 255) << "red in the top bits";
  UnpackTexels(packed, kCount, TextureFormat::Rgb565, back);
  // Five bits leave steps of about 8.2 between values, so a rounded channel comes back at most
  // about 4 away. Black and white sit at the ends of the range and return exactly.
  for (size_t i = 0; i < sizeof(rgba); ++i) {
    if (i % 4 == 3)
      EXPECT_EQ(back[i], 255) << "5-6-5 is opaque";
    else
      EXPECT_NEAR(back[i], rgba[i], 4) << "byte " << i;
  }
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(back[4], 255);

  PackTexels(rgba, kCount, TextureFormat::La8, packed);
  UnpackTexels(packed, kCount, TextureFormat::La8, back);
  for (size_t t = 0; t < kCount; ++t) {
    // This format keeps the red byte as grey and the alpha, 8 bits each. The last texel (200, 10,
    // 90, 7) therefore returns as (200, 200, 200, 7), with no rounding.
    const uint8_t want[4] = {rgba[t * 4], rgba[t * 4], rgba[t * 4], rgba[t * 4 + 3]};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(back[t * 4 + c], want[c]) << "texel " << t << " byte " << c;
  }
}

TEST_F(RenderGlFillTest, DimFoldedOver16BitRoomAndBlendedQuadGivesTheBlendedColours) {
  // The "room": opaque, one colour on the left, another on the right, kept in RGB 5-6-5.
  std::vector<uint8_t> room(4 * 2 * 4, 255);
  const uint8_t left[3] = {233, 196, 106}, right[3] = {43, 45, 66};
  // The two left columns get one colour and the two right columns the other, so the seam falls at
  // x = 0 once the room is stretched over the view.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y)
      for (int c = 0; c < 3; ++c) room[(y * 4 + x) * 4 + c] = x < 2 ? left[c] : right[c];
  // Packed ahead, as the canvas uploads opaque pictures.
  std::vector<uint16_t> packed(4 * 2);
  PackTexels(room.data(), packed.size(), TextureFormat::Rgb565, packed.data());
  const TextureId roomTexture = backend_->CreatePackedTexture(4, 2, packed.data(), TextureFormat::Rgb565);
  // White with coverage in alpha, as the font atlas is kept.
  const uint8_t glyph[4] = {255, 255, 255, 128};
  const TextureId glyphTexture = backend_->CreateTextureAs(1, 1, glyph, TextureFormat::La8);

  DrawList list;
  list.SetCullRect(viewport_.VisibleWorld());
  list.AddRect(roomTexture, Rect::FromCenter({0, 0}, {15, 10}), {1, 1, 1, 1}, true);
  // Lies wholly on the left half, and the glyph quad on the right, so each is blended over one
  // known room colour.
  list.AddRect(0, Rect::FromCenter({-3.75f, 2.5f}, {3, 3}), {0.9f, 0.2f, 0.3f, 0.5f});
  list.AddRect(glyphTexture, Rect::FromCenter({3.75f, -2.5f}, {3, 3}), {1, 0.8f, 0.4f, 1});
  const Color dim{0.17f, 0.18f, 0.26f, 0.6f};
  list.AddRect(0, Rect::FromCenter({0, 0}, {15, 10}), dim);
  // Checked before drawing, since a dim drawn as a fourth quad would give nearly the same pixels.
  ASSERT_EQ(list.QuadCount(), 3u) << "the dim is folded, not drawn";
  ASSERT_TRUE(list.Runs()[0].opaque);
  backend_->Draw(list, viewport_);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(backend_->ReadPixels(px, w, h));

  // Ordinary blending of one colour over another. For the room's red under the dim: 43.35 * 0.6 +
  // 233 * 0.4 is about 119.2.
  auto blend = [](float src, float dst, float a) { return src * a + dst * (1 - a); };
  auto expect = [&](Vec2 at, const float want[3], const char* what) {
    // The tolerance of 4 covers the rounding of the 16-bit room and of the 8-bit frame.
    const std::array<int, 3> got = At(px, w, at);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 4.0) << what << " channel " << c;
  };
  const float dimRgb[3] = {dim.r * 255, dim.g * 255, dim.b * 255};
  float roomLeft[3], quad[3], glyphOnRight[3];
  const float tint[3] = {0.9f, 0.2f, 0.3f}, glyphTint[3] = {1, 0.8f, 0.4f};
  for (int c = 0; c < 3; ++c) {
    roomLeft[c] = blend(dimRgb[c], left[c], dim.a);
    // Worked from the inside out in drawing order: the quad over the room first, then the dim over
    // that result.
    quad[c] = blend(dimRgb[c], blend(tint[c] * 255, left[c], 0.5f), dim.a);
    glyphOnRight[c] = blend(dimRgb[c], blend(glyphTint[c] * 255, right[c], 128 / 255.0f), dim.a);
  }
  // Room texels are 3.75 units wide, so filtering mixes the two colours only within 1.875 units of
  // the middle. The sampled points lie farther out than that.
  expect({-6.5f, -4}, roomLeft, "room under the dim");
  expect({-3.75f, 2.5f}, quad, "translucent quad under the dim");
  expect({3.75f, -2.5f}, glyphOnRight, "luminance-alpha texture under the dim");
}

}  // namespace
}  // namespace tl
