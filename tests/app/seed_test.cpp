// Which seed a run draws from: the one given with --seed, a fixed one for every run that must
// replay (headless, scripted or bounded), and a fresh one for each real player's run.
#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/core/seeded_random.h"

namespace tl {
namespace {

Options Parsed(const std::vector<std::string>& args) {
  Options o;
  std::string error;
  EXPECT_TRUE(ParseOptions(args, o, error)) << error;
  return o;
}

struct SeedCase {
  const char* name;
  std::vector<std::string> args;
  uint64_t seed;
};
void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

class RunSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(RunSeed, ReplayingRunsHaveAFixedSeedUnlessOneIsGiven) {
  EXPECT_EQ(RandomSeedFor(Parsed(GetParam().args)), GetParam().seed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunSeed,
    ::testing::Values(SeedCase{"Headless", {"--headless", "--frames", "5"}, SeededRandom::kDefaultSeed},
                      SeedCase{"WindowWithScript", {"--input", "play.input"}, SeededRandom::kDefaultSeed},
                      SeedCase{"WindowForSomeFrames", {"--frames", "600"}, SeededRandom::kDefaultSeed},
                      SeedCase{"HeadlessGiven", {"--headless", "--seconds", "1", "--seed", "42"}, 42},
                      SeedCase{"PlayerGiven", {"--fullscreen", "--seed", "0"}, 0},
                      SeedCase{"Largest", {"--seed", "9223372036854775807"}, 9223372036854775807ull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunSeed, EachRealPlayersRunDrawsAFreshSeed) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--fullscreen"}}) {
    const Options o = Parsed(args);
    const uint64_t a = RandomSeedFor(o), b = RandomSeedFor(o);
    EXPECT_NE(a, b);
    EXPECT_NE(a, SeededRandom::kDefaultSeed);
  }
}

}  // namespace
}  // namespace tl
