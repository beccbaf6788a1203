// The liquid levels of the vinegar experiments: how long a fill and a drain take at the phone's
// frame rates, and that each ends on its exact value even when the last frame overshoots.
#include "experiments/shared/pouring.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/engine_fixture.h"

namespace tl {
namespace {

struct LevelCase {
  const char* name;
  double hz;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class PouredLevelTest : public ::testing::TestWithParam<LevelCase> {
 protected:
  GameObject* Level(Vec2 size) {
    GameObject* o = t_->CreateObject("Level");
    o->AddSprite().size = size;
    return o;
  }
  // Frames until `step` reports the end, at most `limit`.
  int FramesUntil(const std::function<bool(float)>& step, int limit = 100000) {
    const float dt = static_cast<float>(1.0 / GetParam().hz);
    int n = 0;
    while (!step(dt) && n < limit) ++n;
    return n;
  }
  TestEngine t_;
};

TEST_P(PouredLevelTest, TheVinegarRisesAtHalfAUnitASecondAndStopsAtExactlyTwo) {
  GameObject* water = Level({0.96f, 0});
  const int frames = FramesUntil([&](float dt) { return RiseLevel(water, 0.5f, 2, dt); });
  EXPECT_NEAR(frames / GetParam().hz, 4.0, 2.0 / GetParam().hz) << "0 to 2 at 0.5 a second";
  EXPECT_EQ(water->sprite()->size.y, 2.0f);
  EXPECT_EQ(water->sprite()->size.x, 0.96f) << "the width is left alone";
}

TEST_P(PouredLevelTest, TheBottleDrainsAtAFifthOfAUnitASecondAndStopsAtExactlyZero) {
  GameObject* liquid = Level({0.96f, 1.6f});
  const int frames = FramesUntil([&](float dt) { return DrainLevel(liquid, 0.2f, dt); });
  EXPECT_NEAR(frames / GetParam().hz, 4.8, 2.0 / GetParam().hz);
  EXPECT_EQ(liquid->sprite()->size.x, 0.0f);
  EXPECT_EQ(liquid->sprite()->size.y, 1.6f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PouredLevelTest, ::testing::Values(LevelCase{"At30Hz", 30}, LevelCase{"At60Hz", 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long last frame carries the level past its end; the next frame puts it back on the mark, and
// a finished level stays finished.
TEST(Levels, AnOvershootIsPutBackOnTheMark) {
  TestEngine t;
  GameObject* water = t->CreateObject("Water");
  water->AddSprite().size = {1, 1.99f};
  EXPECT_FALSE(RiseLevel(water, 0.5f, 2, 0.1f));
  EXPECT_GT(water->sprite()->size.y, 2.0f);
  EXPECT_TRUE(RiseLevel(water, 0.5f, 2, 0.1f));
  EXPECT_EQ(water->sprite()->size.y, 2.0f);
  EXPECT_TRUE(RiseLevel(water, 0.5f, 2, 0.1f));
  EXPECT_EQ(water->sprite()->size.y, 2.0f);

  GameObject* liquid = t->CreateObject("Liquid");
  liquid->AddSprite().size = {0.01f, 1};
  EXPECT_FALSE(DrainLevel(liquid, 0.2f, 0.1f));
  EXPECT_LT(liquid->sprite()->size.x, 0.0f);
  EXPECT_TRUE(DrainLevel(liquid, 0.2f, 0.1f));
  EXPECT_EQ(liquid->sprite()->size.x, 0.0f);
}

// A level the scene lacks must not hold the experiment up.
TEST(Levels, WithoutASpriteTheyAreDoneAtOnce) {
  TestEngine t;
  EXPECT_TRUE(RiseLevel(t->CreateObject("Bare"), 0.5f, 2, 1.0f / 60));
  EXPECT_TRUE(DrainLevel(nullptr, 0.2f, 1.0f / 60));
}

}  // namespace
}  // namespace tl
