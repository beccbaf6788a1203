// The stick drone's indices into its scene's lists (assets/scenes/03-stick-drone.json): the
// contract between this folder's code, the drone's drag tools and the scene file.
#pragma once

namespace tl::drone {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot and pos1 for
// the items with a hint). Items 0-8 land on the table; 9 has only its button, which makes the
// finished drone fly; 10 is the trophy, shown after the drone's line (text::kItFlies).
namespace item {
enum : int {
  kSticks = 0,
  kCutter = 1,  // dragged onto each stick itself (the "Cutter" tool)
  kGlue = 2,    // dragged onto each stick itself (the "Glue" tool)
  kHub = 3,     // the body plate: it lands with no drag step
  kArms = 4,
  kMotors = 5,
  kBatteries = 6,
  kWires = 7,
  kFans = 8,
  kFly = 9,
  kTrophy = 10,
};
}

// GameController.Items2 and the drone script's pos1, by the same index: the mounted picture of
// every piece and its mounting point. Each group's pieces follow its first, in list order.
namespace item2 {
enum : int {
  kFirstStick = 0,  // the four frame sticks: top, right, bottom, left
  kFirstArm = 4,
  kFirstMotor = 7,
  kFirstBattery = 10,
  kFirstWire = 13,
  kFirstFan = 16,
};
}

// A piece's index in its group's list (SticksDraging.Sticks, fanSticks, ...): four sticks, three
// of every other piece.
namespace piece {
enum : int {
  kFirst = 0,      // enabled by the item's landing
  kLast = 2,       // the last arm, motor, battery, wire or fan
  kLastStick = 3,  // the last of the four sticks
};
}

// The drone script's six piece groups, in the order the press tests them.
namespace group {
enum : int { kSticks = 0, kArms = 1, kMotors = 2, kBatteries = 3, kWires = 4, kFans = 5, kCount = 6 };
}

// SticksDraging.pos2: where the hand hint for the next piece ends.
namespace pos2 {
enum : int {
  kSecondArm = 1,    // then the third arm's at kSecondArm + 1
  kSecondPiece = 3,  // the second motor, battery, wire or fan; the third's at kSecondPiece + 1
};
}

// GameController.text: the narration texts.
namespace text {
enum : int {
  kFrameDone = 0,
  kArmsDone = 1,
  kMotorsDone = 2,
  kBatteriesDone = 3,
  kWiresDone = 4,
  kItFlies = 5,
  kTapToFly = 8,   // said when the idle hint comes to the fly button
  kTapTrophy = 9,  // ... and to the trophy
};
}

// Narration line ids: the step button that shows once the line has ended.
namespace line {
enum : int {
  kToCutter = item::kCutter,
  kToMotors = item::kMotors,
  kToBatteries = item::kBatteries,
  kToWires = item::kWires,
  kToFans = item::kFans,
};
}

// Children of each frame stick's mounted picture (Items2 kFirstStick..): the cutter's path, the
// glue's point and what each tool leaves behind.
namespace stick_child {
enum : int { kCutFrom = 0, kCutTo = 1, kGlueAt = 2, kGlued = 3, kScrap = 5 };
}

// Children of the glue tool (Items kGlue).
namespace glue_child {
enum : int { kDrop = 0 };  // grows while the glue is spread
}

}  // namespace tl::drone
