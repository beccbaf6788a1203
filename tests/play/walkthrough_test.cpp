// The walkthrough fixture's own checks, on the stick drone scene: the hint check tells a shown
// target from the room, the hand and the space beyond the view; a step keeps exactly its own calls
// and its failures name it; a move the kept script lacks shows up as the object it moved.
#include "play/walkthrough.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include "framework/game_controller.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

class OnTheStickDrone : public Walkthrough {
 protected:
  OnTheStickDrone() : Walkthrough(3, "00_fixture_check") {}
};

TEST_F(OnTheStickDrone, TheHintCheckTellsAShownTargetFromTheRoomTheHandAndBeyondTheView) {
  OpenThroughMenu();
  EXPECT_NONFATAL_FAILURE(ExpectHintOnVisibleTarget(), "no hand hint cycles");
  TapStepButton(0);  // the sticks land lying on the tray; the hand waits beside them
  ASSERT_TRUE(HintCycles());
  const Vec2 stick = At("stick-0");
  struct Case {
    const char* what;
    Vec2 end;
    const char* failure;  // "" when the check holds
  };
  const Case cases[] = {
      {"on the stick", stick, ""},
      {"on the lying stick's end, beside it were it upright", {stick.x + 0.8f, stick.y}, ""},
      {"on the wall", {0, 3.5f}, "on no shown object but the room; the nearest is"},
      {"on the hand itself", At("hint/picture"), "on no shown object but the room"},
      {"beyond the view", {7.6f, stick.y}, "outside the view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Controller().movePos = {c.end.x, c.end.y, 0};
    if (*c.failure)
      EXPECT_NONFATAL_FAILURE(ExpectHintOnVisibleTarget(), c.failure);
    else
      ExpectHintOnVisibleTarget();
  }
}

TEST_F(OnTheStickDrone, AStepKeepsExactlyItsOwnCallsAndItsFailuresNameIt) {
  OpenThroughMenu();  // the menu's banner call comes before any step
  Step("intro", [&] { WaitUntil([&] { return Shown("btn-0"); }, 40, "the first button"); });
  Step("button", [&] { TapStepButton(0); });
  EXPECT_THAT(Calls("intro"), Contains("TaskSound 5"));
  EXPECT_THAT(Calls("intro"), Not(Contains(StartsWith("Ads."))));
  EXPECT_THAT(Calls("button"), ElementsAre("OneShotSound 5", "OneShotSound 13", StartsWith("Particles 9 ")));
  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(Calls("button"), Contains("OneShotSound 17")), "the calls of step \"button\"");
}

TEST_F(OnTheStickDrone, AMoveTheScriptLacksShowsAsTheObjectItMoved) {
  OpenDirectly();
  TapStepButton(0);
  const Vec2 from = At("stick-0");
  game().Press(from.x, from.y);  // past the recording
  game().Move(0, -2.3f);
  game().Release();
  Seconds(1.2);
  ASSERT_TRUE(Shown("mounted-0"));
  EXPECT_NONFATAL_FAILURE(KeepScript("A test's moves."), "there is no");
  EXPECT_NONFATAL_FAILURE(ReplayThroughProgram(), "objects[Drone/StickTop].active: here true, replayed false");
}

}  // namespace
}  // namespace tl
