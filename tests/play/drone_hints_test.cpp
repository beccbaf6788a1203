// The stick drone in the real scene: whenever a piece waits to be dragged, the hand hint starts
// its cycle on that very piece (on the tray), not on an empty spot of the table, and slides to a
// shown target; a placed piece's mounted picture squashes as it lands, in the drawing only; the
// fly button and the trophy, left waiting, get their short line with the hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "play/walkthrough.h"

namespace tl {
namespace {

constexpr Vec2 kFrame{0, -2.3f};
// How far the fingertip may stay off the piece's drawn rectangle.
constexpr float kReach = 0.4f;

class DroneHints : public Walkthrough {
 protected:
  DroneHints() : Walkthrough(3, "01_stick_drone") {}

  // The hint cycles and starts on `piece`, which is shown and ready to be picked.
  void ExpectHintStartsOn(const std::string& piece) {
    SCOPED_TRACE("hint for " + piece);
    ExpectHintOnVisibleTarget();
    const GameObject& o = Object(piece);
    ASSERT_TRUE(o.activeInHierarchy());
    EXPECT_TRUE(o.collider() && o.collider()->enabled) << "the hint shows a piece that cannot be picked";
    const Vec2 start = Controller().indicatorPos1.xy();
    EXPECT_LE(OffSprite(o, start), kReach) << "the hand starts at (" << start.x << ", " << start.y << "), off " << piece
                                           << " at (" << At(piece).x << ", " << At(piece).y << ")";
  }

  void PlaceGroup(const std::string& prefix, int pieces) {
    for (int i = 0; i < pieces; ++i) {
      const std::string id = prefix + std::to_string(i);
      ExpectHintStartsOn(id);
      Drag(id, kFrame);
      Seconds(1.2);
    }
  }
  // From the intro to the last fan, checking every piece's hint.
  void BuildTheDrone() {
    OpenThroughMenu();
    TapStepButton(0);
    PlaceGroup("stick-", 4);
    TapStepButton(1);
    WorkSticks("item-1-cutter");
    TapStepButton(2);
    WorkSticks("item-2-glue");
    TapStepButton(3);
    const char* groups[] = {"arm-", "motor-", "battery-", "wire-", "fan-"};
    for (int g = 0; g < 5; ++g) {
      TapStepButton(4 + g);
      PlaceGroup(groups[g], 3);
    }
  }
  void WorkSticks(const std::string& tool) {
    for (int i = 0; i < 4; ++i) {
      Drag(tool, "mounted-" + std::to_string(i));
      Seconds(2.7);
    }
  }
};

TEST_F(DroneHints, EveryPieceOfEveryGroupIsShownOnTheTray) { BuildTheDrone(); }

// Left waiting, the last two buttons get the hand and their line: first the fly button, then,
// after the flight's line, the trophy.
TEST_F(DroneHints, TheFlyButtonAndTheTrophySayTheirLineWhenLeftWaiting) {
  BuildTheDrone();
  struct Waiting {
    int button;
    const char* line;
  };
  for (const Waiting& w : {Waiting{9, "Tap the button to make the drone fly!"}, Waiting{10, "Tap the trophy!"}}) {
    const std::string id = "btn-" + std::to_string(w.button);
    WaitUntil([&] { return Shown(id) && Controller().TextScript->lineShown().empty(); }, 40, id + " alone");
    Seconds(3);
    EXPECT_TRUE(HintCycles()) << "the hand shows " << id;
    WaitUntil([&] { return Controller().TextScript->lineShown() == w.line; }, 4, id + "'s line");
    Seconds(6);  // the line closes
    if (w.button == 9) TapStepButton(9);
  }
}
TEST_F(DroneHints, AMountedPieceSquashesAsItLandsInTheDrawingOnly) {
  OpenThroughMenu();
  TapStepButton(0);
  GameObject& mounted = Object("mounted-0");
  const Vec3 scale = mounted.localScale();
  Drag("stick-0", kFrame);
  WaitUntil([&] { return mounted.activeSelf(); }, 2, "the first stick mounted");
  Seconds(0.1);
  EXPECT_GT(mounted.visualPose.squash.x, 1.02f);
  EXPECT_LT(mounted.visualPose.squash.y, 0.98f);
  EXPECT_FLOAT_EQ(mounted.localScale().x, scale.x);
  EXPECT_FLOAT_EQ(mounted.localScale().y, scale.y);
  Seconds(0.4);
  EXPECT_TRUE(mounted.visualPose.IsRest());
}

}  // namespace
}  // namespace tl
