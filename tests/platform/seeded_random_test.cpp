// The seeded random source: its first draws for a few seeds are pinned, so that any standard
// library (the desktop's, the browser's) that builds it draws the same; its ranges keep their
// bounds at the edges of int; a seed given again starts the same sequence, in the engine too.
#include "platform/core/seeded_random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/engine_fixture.h"

namespace tl {
namespace {

using ::testing::ElementsAreArray;

// The browser build's test hook answers "random SEED 8" with the same draws of Range(0, 1000).
struct PinnedCase {
  uint64_t seed;
  std::vector<int> draws;  // Range(0, 1000)
  std::vector<int> lanes;  // Range(0, 3), as the race picks its lanes
};

std::vector<int> Draw(uint64_t seed, int lo, int hi, int n) {
  SeededRandom random(seed);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(random.Range(lo, hi));
  return out;
}

TEST(SeededRandom, FirstDrawsOfEachSeedArePinned) {
  const PinnedCase cases[] = {
      {0, {422, 73, 854, 488, 253, 139, 621, 737}, {0, 2, 0, 2, 1, 2, 2, 2}},
      {1, {199, 446, 908, 995, 314, 408, 749, 110}, {0, 2, 0, 1, 0, 2, 0, 1}},
      {SeededRandom::kDefaultSeed, {639, 603, 183, 347, 468, 550, 221, 782}, {0, 0, 0, 1, 2, 0, 2, 0}},
      {UINT64_MAX, {478, 506, 526, 464, 211, 113, 779, 399}, {2, 0, 0, 0, 1, 0, 2, 1}},
  };
  for (const PinnedCase& c : cases) {
    EXPECT_THAT(Draw(c.seed, 0, 1000, 8), ElementsAreArray(c.draws)) << "seed " << c.seed;
    EXPECT_THAT(Draw(c.seed, 0, 3, 8), ElementsAreArray(c.lanes)) << "seed " << c.seed;
  }
}

TEST(SeededRandom, RangesKeepTheirBoundsAndAnEmptyOneGivesItsStart) {
  struct Bounds {
    int lo, hi;
  };
  SeededRandom random(7);
  for (const Bounds b : {Bounds{INT_MIN, INT_MAX}, Bounds{-5, -2}, Bounds{INT_MAX - 1, INT_MAX}, Bounds{0, 1}})
    for (int i = 0; i < 2000; ++i) {
      const int x = random.Range(b.lo, b.hi);
      ASSERT_TRUE(x >= b.lo && x < b.hi) << x << " outside " << b.lo << ".." << b.hi;
    }
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_EQ(random.Range(9, 2), 9);
  // Every value of a small range comes up about equally often.
  std::vector<int> seen(3);
  for (int i = 0; i < 30000; ++i) ++seen[static_cast<size_t>(random.Range(0, 3))];
  for (int n : seen) EXPECT_NEAR(n, 10000, 400);
}

TEST(SeededRandom, TheEngineDrawsFromTheSeedItWasGiven) {
  TestEngine t;
  for (uint64_t seed : {uint64_t{3}, uint64_t{99}}) {
    t->SeedRandom(seed);
    EXPECT_EQ(t->randomSeed(), seed);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(t->RandomRange(0, 1000));
    EXPECT_EQ(drawn, Draw(seed, 0, 1000, 8)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace tl
