// The pieces the cola fountain shares with the balloon pump: a level that rises or falls and stops
// at empty or at its limit, and a cap freed from its bottle where it stands.
#include <gtest/gtest.h>

#include "experiments/shared/falling_cap.h"
#include "experiments/shared/liquid_level.h"

namespace tl {
namespace {

// `start` and `want` are sprite heights, `rate` is height per second and may be negative, and a
// `limit` of INFINITY leaves the rise unbounded.
struct LevelCase {
  const char* name;
  float start, rate, seconds, limit, want;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelTest : public ::testing::TestWithParam<LevelCase> {};

// The new level is both returned and written to the sprite's height, so the two are checked apart.
TEST_P(LevelTest, ChangesByRateTimesTimeWithinEmptyAndLimit) {
  const LevelCase& c = GetParam();
  GameObject level("Level");
  level.AddSprite().size = {1.4f, c.start};
  EXPECT_NEAR(ChangeLevel(&level, c.rate, c.seconds, c.limit), c.want, 1e-5f);
  EXPECT_NEAR(level.sprite()->size.y, c.want, 1e-5f);
  EXPECT_EQ(level.sprite()->size.x, 1.4f) << "the width stays";
}

// In order: 2.5 - 2 * 0.5 = 1.5; 0.5 - 2 = -1.5 is held at 0; 2.5 + 1 = 3.5 is cut to 2.65; 3 +
// 0.05 = 3.05 starts over the limit and is cut to 2.65 as well.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTest,
                         ::testing::Values(LevelCase{"Falls", 2.5f, -2, 0.5f, INFINITY, 1.5f},
                                           LevelCase{"FallsNoFurtherThanEmpty", 0.5f, -2, 1, INFINITY, 0},
                                           LevelCase{"RisesToItsLimitAndStops", 2.5f, 1, 1, 2.65f, 2.65f},
                                           LevelCase{"AboveItsLimitComesDownToIt", 3, 0.5f, 0.1f, 2.65f, 2.65f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Level, AnObjectWithoutASpriteHasNoLevel) {
  GameObject bare("Bare");
  EXPECT_EQ(ChangeLevel(&bare, 1, 1), 0);
  EXPECT_EQ(Spread(&bare, {1, 1}, 1), 0);
  EXPECT_EQ(ChangeLevel(nullptr, 1, 1), 0);
}

TEST(FallingCap, IsFreedWhereItStandsAndFallsOnceDynamic) {
  GameObject bottle("Bottle"), cap("Cap");
  // The bottle is shifted and scaled so that local and world values differ: the cap's local (0, 2)
  // stands at (1, -1 + 0.7 * 2) = (1, 0.4), which must survive losing the parent.
  bottle.SetLocalPosition({1, -1, 0});
  bottle.SetLocalScale({0.7f, 0.7f, 1});
  cap.SetParent(&bottle, false);
  cap.SetLocalPosition({0, 2, 0});
  cap.AddBody();
  const Vec3 onBottle = cap.position();

  FreeFallingCap(&cap);
  EXPECT_EQ(cap.parent(), nullptr);
  EXPECT_NEAR(cap.position().x, onBottle.x, 1e-5f);
  EXPECT_NEAR(cap.position().y, onBottle.y, 1e-5f);
  EXPECT_NEAR(cap.localScale().x, 0.7f, 1e-5f) << "its size on screen stays";
  EXPECT_TRUE(cap.body()->dynamic);

  cap.body()->velocity = {0, -3, 0};
  RestartFall(&cap);
  EXPECT_EQ(cap.body()->velocity.y, 0) << "let go, it falls afresh";
  FreeFallingCap(&cap);  // a second time changes nothing
  EXPECT_TRUE(cap.body()->dynamic);
}

TEST(FallingCap, IsHiddenOnceItHasFallenOutOfTheView) {
  GameObject bottle("Bottle"), cap("Cap");
  cap.SetParent(&bottle, false);
  cap.AddBody();
  // Already low enough to be hidden, so only its parent keeps it in play.
  cap.SetLocalPosition({0, -9, 0});
  EXPECT_FALSE(RetireFallenCap(&cap)) << "still on its bottle";
  FreeFallingCap(&cap);
  cap.SetLocalPosition({0, -4.5f, 0});
  EXPECT_FALSE(RetireFallenCap(&cap)) << "still in sight";
  cap.SetLocalPosition({0, -9, 0});
  EXPECT_TRUE(RetireFallenCap(&cap));
  EXPECT_FALSE(cap.activeSelf());
  // True comes back just for the call that hides the cap, so a caller can act on it a single time.
  EXPECT_FALSE(RetireFallenCap(&cap)) << "once";
  EXPECT_FALSE(RetireFallenCap(nullptr));
}

}  // namespace
}  // namespace tl
