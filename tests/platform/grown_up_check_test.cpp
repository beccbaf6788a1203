// The grown-up check: its question names the digits it waits for, in words; the digits differ,
// whatever the random source does; a wrong tap ends it and nothing after a pass counts again.
#include "platform/ads/grown_up_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace tl {
namespace {

using Result = GrownUpCheck::Result;

TEST(GrownUpCheck, AsksThreeDifferentDigitsInWordsForAnyRandomSource) {
  std::mt19937 rng(7);
  const std::function<int(int, int)> sources[] = {
      [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(rng); },
      [](int, int) { return 5; },   // stuck on one value
      [](int, int) { return 42; },  // out of range
  };
  for (const auto& random : sources) {
    GrownUpCheck check;
    check.Ask(random);
    const auto d = check.Digits();
    EXPECT_EQ(std::set<int>(d.begin(), d.end()).size(), 3u);
    for (int x : d) EXPECT_TRUE(x >= 1 && x <= 9) << x;
    EXPECT_EQ(check.Question(), std::string("Tap ") + GrownUpCheck::Word(d[0]) + ", then " + GrownUpCheck::Word(d[1]) +
                                    ", then " + GrownUpCheck::Word(d[2]) + ".");
  }
}

TEST(GrownUpCheck, OnlyTheDigitsInOrderPassAndAnEndedCheckTakesNoMoreTaps) {
  GrownUpCheck check;
  EXPECT_EQ(check.Tap(1), Result::Failed) << "nothing asked yet";
  int next = 0;
  const int order[] = {7, 2, 5};
  check.Ask([&](int, int) { return order[next++]; });
  EXPECT_EQ(check.Tap(7), Result::Waiting);
  EXPECT_EQ(check.Tap(5), Result::Failed) << "right digit, wrong place";
  EXPECT_FALSE(check.Asking());
  EXPECT_EQ(check.Tap(2), Result::Failed) << "no second chance on the same question";

  next = 0;
  check.Ask([&](int, int) { return order[next++]; });
  EXPECT_EQ(check.Tap(7), Result::Waiting);
  EXPECT_EQ(check.Tap(2), Result::Waiting);
  EXPECT_EQ(check.Tap(5), Result::Passed);
  EXPECT_EQ(check.Tap(5), Result::Failed) << "a pass counts once";
}

}  // namespace
}  // namespace tl
