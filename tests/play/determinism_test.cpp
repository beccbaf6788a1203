// The same input played twice gives the same final state: nothing in a run depends on the wall
// clock, the order of a hash map or memory addresses.
#include <gtest/gtest.h>

#include <functional>

#include "app/game.h"
#include "platform/core/log.h"

namespace tl {
namespace {

// From the first launch through the privacy notice, the menu, the selection carousel and an
// experiment, and back to the carousel.
std::string PlayTrip() {
  Debug::Clear();
  Game game{GameSetup{}};
  game.Start(0);
  game.Seconds(3.6);       // the bar fills, the menu opens
  game.Tap(2.2f, -2.1f);   // privacy OK
  game.Tap(0, -1.2f);      // play
  game.Seconds(3.7);       // loading again, then the selection carousel
  game.Tap(6.55f, 0.25f);  // next page, twice: experiment 3
  game.Tap(6.55f, 0.25f);
  game.Seconds(1.5);     // the carousel comes to rest
  game.Tap(3.2f, 0.1f);  // its play control
  game.Seconds(3.7);
  EXPECT_EQ(game.engine().ActiveSceneIndex(), 5);
  game.Seconds(1.5);      // the experiment scene runs for a while
  game.Tap(-6.7f, 4.2f);  // back to the carousel
  game.Frames(5);
  nlohmann::json state = game.State();
  EXPECT_EQ(state["scene"], 2);
  return state.dump();
}

TEST(Determinism, TheTripReplaysToTheSameState) {
  const std::string first = PlayTrip();
  const std::string second = PlayTrip();
  EXPECT_EQ(std::hash<std::string>{}(first), std::hash<std::string>{}(second));
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace tl
