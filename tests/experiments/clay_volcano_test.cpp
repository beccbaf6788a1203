// The baking soda's level in the clay mountain's bottle: how long it takes to fill at the phone's
// frame rates, and that it stops on exactly its top.
#include <gtest/gtest.h>

#include "experiments/05_clay_volcano/clay_volcano.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

struct RateCase {
  const char* name;
  double hz;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class BakingSodaLevelTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(BakingSodaLevelTest, FillsFromEmptyInFourSecondsAndStopsAtOne) {
  TestEngine t;
  Experment5* script = t.AddScripted<Experment5>("Experment5");
  GameObject* level = t->CreateObject("BakingSoda");
  level->AddSprite().size = {1.3f, 0};
  script->bakingSoda = level;
  const double dt = 1.0 / GetParam().hz;
  t.Frame({}, dt);  // the script starts: nothing fills yet
  EXPECT_EQ(level->sprite()->size.y, 0.0f);

  script->isBakingSoda = true;
  int frames = 0;
  while (script->isBakingSoda && frames < 1000) {
    t.Frame({}, dt);
    ++frames;
  }
  EXPECT_NEAR(frames * dt, 4.0, 2 * dt);
  EXPECT_EQ(level->sprite()->size.y, 1.0f);
  EXPECT_EQ(level->sprite()->size.x, 1.3f) << "the width is left alone";
  t.Frames(30, dt);
  EXPECT_EQ(level->sprite()->size.y, 1.0f) << "a full bottle stays full";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BakingSodaLevelTest,
                         ::testing::Values(RateCase{"At30Hz", 30}, RateCase{"At60Hz", 60}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
