// The spinner and balloons' indices into its scene's lists (assets/scenes/10-spinner-balloons.json):
// the contract between this folder's code and its scene file.
#pragma once

namespace tl::spinner {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones). Ids 7 and 8 are spares.
namespace item {
enum : int {
  kSpinner = 0,
  kBalloons = 1,     // the three empty balloons
  kStickCup = 2,     // the cup with the stick in it
  kTapBalloons = 3,  // nothing to bring: its line asks for the taps on the wheel's balloons
  kStick = 4,        // Items[4]: the stick in the cup, woken when the cup lands
  kPumpButton = 4,   // Btn[4]: the air pump's button (Experment8.AirPump)
  kPump = 5,         // Items[5] and [6]: the air pump, and the same pressed
  kPumpPressed = 6,
  kPrize = 9,  // the trophy that ends the experiment
};
}  // namespace item

// GameController.Items2. Each group of three is walked by the script's counter (step::).
namespace item2 {
enum : int {
  kFirstCircle = 0,        // 0 to 2: the circles
  kPickRing = 3,           // the ring where the circles and balloons go
  kFirstBalloon = 4,       // 4 to 6: the empty balloons
  kFirstBall = 7,          // 7 to 9: the balls the balloons push
  kFirstTapBalloon = 10,   // the first balloon on the wheel to tap (the same as kFirstFullBalloon)
  kFirstFullBalloon = 11,  // 11 to 13: the balloons on the circles, blown up by the pump
  kFirstFlatBalloon = 14,  // 14 to 16: the same once their air has gone
};
}  // namespace item2

// GameController.text: the narration texts.
namespace text {
enum : int {
  kDragCircles = 0,   // drag the circles down to the table
  kThreeCircles = 1,  // the balloons' button
  kPumpBlew = 2,      // the stick's button
  kTapBalloons = 3,
  kBalloonsOnCircles = 4,
  kTapTrophy = 5,  // every balloon is tapped: the trophy's button
};
}  // namespace text

// Narration line ids: what follows the line (a line id that the kit does not take shows step
// button `id`).
namespace line {
enum : int {
  kToBalloons = item::kBalloons,
  kToStickCup = item::kStickCup,
  kFirstTapBalloon = 3,  // the kit's hand-off: the first tap balloon wakes
  kFirstCircle = 5,      // the kit's hand-off: the first circle wakes, with the hand hint to it
};
}  // namespace line

// One step of each three-object phase: the value of Experment8.counter, the index into circles,
// ballons, ballons1 and circlePos.
namespace step {
enum : int { kFirst = 0, kLast = 2, kCount = 3 };
}

// Experment8.pos1: local places on the circle mat, three per phase.
namespace pos1 {
enum : int {
  kCircle = 0,   // 0 to 2: the circles
  kBalloon = 3,  // 3 to 5: the balloons on them
  kBall = 6,     // 6 to 8: where the air pushes the balls along the mat
  kCount = 9,
};
}  // namespace pos1

// Experment8.pos2: the hint points.
namespace pos2 {
enum : int {
  kCirclePlace = 0,  // 0 to 2: the circles' places on the table
  kCircle1 = 3,      // 3, 4: where the hints to circles 1 and 2 start (their places on the wheel)
  kBalloon1 = 5,     // 5, 6: where the hints to balloons 1 and 2 start
  kBallPlace = 7,    // 7 to 9: the balls' places
  kCount = 10,
};
}  // namespace pos2

// Experment8.circleId: where the circles go.
namespace circle_pass {
enum : int {
  kDown = 0,  // down to the table, onto circleCollider
  kBack = 1,  // back onto the spinner, each to its place in circlePos
};
}  // namespace circle_pass

// The children of each circle.
namespace circle_child {
enum : int { kBalloon = 0 };
}
// The children of each balloon on a circle.
namespace balloon_child {
enum : int { kAir = 0 };  // the air rushing out of its neck
}
// The stick's children: the balls it carries on its tip, one for each step (step::).

}  // namespace tl::spinner
