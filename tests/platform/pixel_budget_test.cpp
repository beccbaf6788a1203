// The drawable under the pixel budget, and when a slow device steps it down.
#include "platform/render/pixel_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace tl {
namespace {

// A window size and its screen density, with the drawable size in pixels that should come out.
struct SizeCase {
  const char* what;
  double w, h, ratio;
  int wantW, wantH;
};

class BudgetedDrawableTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BudgetedDrawableTest, FollowsTheDensityUpToTheBudget) {
  const SizeCase& c = GetParam();
  const DrawableSize d = BudgetedDrawable(c.w, c.h, c.ratio, PixelBudget{});
  EXPECT_EQ(d.width, c.wantW) << c.what;
  EXPECT_EQ(d.height, c.wantH) << c.what;
  // Rounding each side to a whole pixel can carry the product slightly over the budget, hence the
  // 0.1% of slack.
  EXPECT_LE(d.width * static_cast<double>(d.height), PixelBudget{}.maxPixels * 1.001) << c.what;
  // The density may be lowered but not raised: drawing more pixels than the screen has would be
  // wasted.
  EXPECT_LE(d.density, c.ratio) << c.what;
}

// The tablet would need 2560 x 1600, so the pixel count and not the density cap decides: both
// sides shrink by one factor, to a density of about 1.4.
INSTANTIATE_TEST_SUITE_P(
    Screens, BudgetedDrawableTest,
    ::testing::Values(SizeCase{"a phone at density 1 keeps its pixels", 844, 390, 1, 844, 390},
                      SizeCase{"a phone at 3 is held to density 2", 844, 390, 3, 1688, 780},
                      SizeCase{"a tablet at 2 is held to the pixel count", 1280, 800, 2, 1789, 1118},
                      SizeCase{"a desktop window under the budget is untouched", 1350, 900, 1, 1350, 900},
                      SizeCase{"a 4K window drops below density 1", 3840, 2160, 1, 1886, 1061},
                      SizeCase{"a fractional density is kept", 800, 400, 1.5, 1200, 600}));

// One side that is zero or negative is enough to get 1 x 1, so callers have no empty drawable to
// handle.
TEST(BudgetedDrawable, AnEmptySurfaceGetsOnePixel) {
  for (const auto& [w, h] : std::vector<std::pair<double, double>>{{0, 0}, {-5, 10}, {10, 0}}) {
    const DrawableSize d = BudgetedDrawable(w, h, 2, PixelBudget{});
    EXPECT_EQ(d.width, 1);
    EXPECT_EQ(d.height, 1);
  }
}

// The density cap goes from 2 to 1.5, so 1688 x 780 becomes 1266 x 585, and the share of pixels is
// 0.75 squared, 0.5625.
TEST(PixelBudget, ASteppedDownBudgetDrawsAboutHalfThePixels) {
  const PixelBudget down = PixelBudget{}.SteppedDown();
  const DrawableSize before = BudgetedDrawable(844, 390, 3, PixelBudget{});
  const DrawableSize after = BudgetedDrawable(844, 390, 3, down);
  EXPECT_DOUBLE_EQ(after.density, 1.5);
  const double share = (after.width * static_cast<double>(after.height)) / (before.width * static_cast<double>(before.height));
  EXPECT_NEAR(share, 0.5625, 0.01);
}

// Feeds `count` intervals of `ms`; returns at which one (from 1) the watch fired, or 0.
int FiresAfter(SlowFrameWatch& watch, int count, double ms) {
  // Stops feeding at the first firing. The watch keeps its state between calls, so a test can feed
  // it in stages.
  for (int i = 1; i <= count; ++i)
    if (watch.Add(ms)) return i;
  return 0;
}

TEST(SlowFrameWatch, StepsDownOnceWhenFramesStayLong) {
  constexpr int kW = SlowFrameWatch::kWindow;
  SlowFrameWatch watch;
  // The start-up windows are not judged; then kSlowWindows slow windows in a row.
  constexpr int kFrames = kW * (SlowFrameWatch::kWarmupWindows + SlowFrameWatch::kSlowWindows);
  // Equality with the last frame also shows that it did not fire a window early.
  EXPECT_EQ(FiresAfter(watch, kFrames, 33), kFrames);
  EXPECT_TRUE(watch.SteppedDown());
  EXPECT_EQ(FiresAfter(watch, kW * 10, 50), 0) << "only once a visit";
}

TEST(SlowFrameWatch, IsNotFooledByStallsOrAFewLongFrames) {
  constexpr int kW = SlowFrameWatch::kWindow;
  struct Case {
    const char* what;
    std::vector<double> pattern;  // repeated, frame after frame
  };
  // A plain average would be fooled: the long-frame pattern averages about 32.5 ms and the hidden
  // page about 1678 ms, though most of their frames take 16.7 ms.
  const std::vector<Case> cases = {
      {"a smooth device", {16.7}},
      {"a long frame now and then (a picture loading)", {16.7, 16.7, 16.7, 80}},
      {"a hidden page's gaps", {16.7, 16.7, 5000}},
      {"just under the line", {SlowFrameWatch::kSlowMs - 0.5}},
  };
  for (const Case& c : cases) {
    SlowFrameWatch watch;
    for (int i = 0; i < kW * 20; ++i) EXPECT_FALSE(watch.Add(c.pattern[i % c.pattern.size()])) << c.what;
    EXPECT_FALSE(watch.SteppedDown()) << c.what;
  }
}

TEST(SlowFrameWatch, ASmoothWindowBetweenSlowOnesStartsTheCountAgain) {
  constexpr int kW = SlowFrameWatch::kWindow;
  SlowFrameWatch watch;
  EXPECT_EQ(FiresAfter(watch, kW * SlowFrameWatch::kWarmupWindows, 60), 0);  // start-up, slow as it may be
  // Each round stops one slow window short of firing and then has a smooth one. If slow windows
  // added up across smooth ones, a later round would fire.
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(FiresAfter(watch, kW * (SlowFrameWatch::kSlowWindows - 1), 40), 0);
    EXPECT_EQ(FiresAfter(watch, kW, 16.7), 0);
  }
  // Needs the full number of slow windows again, so the rounds before left nothing behind.
  EXPECT_EQ(FiresAfter(watch, kW * SlowFrameWatch::kSlowWindows, 40), kW * SlowFrameWatch::kSlowWindows);
}

}  // namespace
}  // namespace tl
