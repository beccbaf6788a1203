// The cola fountain's indices into its scene's lists (assets/scenes/05-cola-fountain.json): the
// contract between this folder's code and its scene file.
#pragma once

namespace tl::cola {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones), and into Experment3.pos2, where each hinted item's landing hint ends.
namespace item {
enum : int {
  kBottle = 0,   // the bottle, dragged onto the middle; pos2[kBottle] is its place there
  kCandies = 1,  // the box of candies (hidden once the fourth is in); pos2[kCandies] is the base of their hint
  kDoor = 2,     // the door that holds the candies in the tube
  kClip = 3,     // the clip over the door
  // Ids 4 to 9 have no step here (the scene's "spare" object stands in for them); a press on one
  // would still give the landing every experiment gives that id.
  kSpareSparkleA = 5,  // a sparkle and the hand to the first item
  kSpareSparkleB = 6,
  kSpareSteam = 8,  // a steam puff and the hand up at the left
  kPrize = 10,      // the prize: the ending card offers the way on
  kDone = 11,       // Btn only: back to the experiments
};
}  // namespace item

// GameController.Items2: the tube, the rings where the door and the clip go, their done marks and
// the trigger.
namespace item2 {
enum : int {
  kCandiesIn = 0,    // the tube closed over the four candies
  kCandyTarget = 1,  // the open tube the candies go into
  kDoorTarget = 2,
  kDoorDone = 3,
  kClipDone = 4,
  kClipTarget = 5,
  kTrigger = 6,  // pressed, the candies drop into the cola
};
}  // namespace item2

// Experment3.mentos and pos1 (each candy's slot in the tube): the candies in the order they go in.
namespace candies {
enum : int { kFirst = 0, kLast = 3 };
}

// GameController.text: the narration texts.
namespace text {
enum : int {
  kCapOff = 0,        // the cap is off: the candies' button next
  kFountain = 1,      // why the cola rises: the prize's button next
  kDropCandies = 2,   // one by one into the bottle
  kPressTrigger = 3,  // the trigger is ready: press it
};
}  // namespace text

// Narration line ids: what follows the line (the step button of that id shows).
namespace line {
enum : int { kToCandies = item::kCandies, kToPrize = item::kPrize };
}

// Children of the fountain (Experment3.water).
namespace fountain {
enum : int {
  kSpiltFoam = 0,  // shown as the fountain falls back: foam over the bottle, running down it, the puddle
  kSpray = 1,      // the drops sprayed out of the top of the fountain (a stream of particles)
};
}

// Children of the spilt foam (fountain::kSpiltFoam).
namespace spill {
enum : int { kFoamTop = 0, kPuddle = 1, kFoamRun = 2 };
}

}  // namespace tl::cola
