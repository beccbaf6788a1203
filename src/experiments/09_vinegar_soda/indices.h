// The vinegar-and-soda bottle's indices into its scene's lists (assets/scenes/11-vinegar-soda.json):
// the contract between this folder's code and its scene file.
#pragma once

namespace tl::fizz {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones). Buttons 0-5 fly their item; 6 and 7 open the cap's close-up with the straw or the
// clay; 8 brings the basin, 9 the jug that fills it; 10 starts the fizzing; 11 brings the prize.
namespace item {
enum : int {
  kBottle = 0,
  kColour = 1,
  kFunnel = 2,
  kSoda = 3,
  kCap = 4,    // its landing narrates text::kCapNeedsHole
  kDrill = 5,  // its landing makes the cap tappable; the close-up hides it
  kStraw = 6,  // button only: the close-up with the straw
  kClay = 7,   // button only: the close-up with the clay
  kBasin = 8,
  kJug = 9,    // the jug pours into the basin until its level is full
  kPlay = 10,  // button only, bound to Experment9::PlayGame
  kPrize = 11,
  kCount = 12,
  kHintedCount = kCap,  // items below this have a standard hand hint (indePos, rot, pos1)
};
// Items entries of the later buttons, which are not at their button's id.
enum : int {
  kBasinItem = 6,     // flown by button kBasin; its water level rises while the jug pours
  kJugItem = 7,       // flown by button kJug
  kFountainItem = 8,  // the last phase, the bottle over the basin: shown by the play button
};
}  // namespace item

// GameController.Items2: further objects the steps switch.
namespace item2 {
enum : int {
  kVinegar = 0,     // slides in beside the bottle once it stands at the work place
  kCloseUp = 1,     // the cap's close-up; state "MiniPopupClose" closes it
  kStraw = 2,       // the straw in the close-up
  kStrawIn = 3,     // the straw through the close-up's cap
  kCapStraw = 4,    // the cap on the table with its straw
  kClay = 5,        // the clay in the close-up
  kClayOn = 6,      // the clay on the close-up's cap: where the dragged clay lands
  kCapClay = 7,     // the cap on the table sealed with clay
  kBasinWater = 8,  // the fountain phase: the basin's water (animated)
  kFountain = 9,    // the jet out of the straw
  kSpray = 10,      // its particles; hidden once the bottle is drained
  kLiquid = 11,     // the liquid in the bottle (animated) while it drains
  kFizz = 12,       // the bottle's fizz, from the play button until it is drained
  kCount = 13,
};
}  // namespace item2

// GameController.text: the narration texts.
namespace text {
enum : int {
  kCapNeedsHole = 0,  // the cap: tap the button for the drill
  kStrawNext = 1,     // a hole: now the straw
  kPourVinegar = 2,   // the funnel is ready: pour the vinegar
  kSodaNext = 3,      // great pouring: now the soda
  kAllReady = 4,      // tap the play button
  kGasPushes = 5,     // the gas pushes the water out
  kAllDone = 6,
  kCount = 7,
};
}  // namespace text

// Narration line ids (what follows the line): where no hand-off takes the line, step button `line`
// shows and animates.
namespace line {
enum : int {
  kVinegarMayPour = 2,  // hand-off: the vinegar may be dragged, the funnel waits to be put away
  kThenSoda = item::kSoda,
  kThenDrill = item::kDrill,
  kThenStraw = item::kStraw,
  kThenPlay = item::kPlay,
  kThenPrize = item::kPrize,
  kFountain = 12,  // hand-off: the bottle drains through the straw
};
}  // namespace line

// Experment9.pos1: the two places the funnel moves through on the bottle.
namespace funnelSpot {
enum : int { kAbove = 0, kInMouth = 1, kCount = 2 };
}
// Experment9.pos2: arrow points.
namespace pos2 {
enum : int { kBottleArrow = 0, kCount = 1 };
}

// Experment9.funelId: where the funnel goes when it is dropped.
namespace funnelStep {
enum : int { kOntoBottle = 0, kPutAway = 1 };
}
// Experment9.capId: what a press on the cap does.
namespace capStep {
enum : int { kOpensCloseUp = 0, kDragsOntoBottle = 1 };
}

// Children of the scene objects the script reaches by index.
namespace child {
enum : int {
  kBottleBubbles = 0,  // bottle: the vinegar's bubbles while it pours
  kBottleFizz = 2,     // bottle: the soda's fizz
  kBottleFoam = 3,     // bottle: the foam once the soda is in
  kVinegarColoured = 1,
  kVinegarPour = 2,  // vinegar: the stream into the funnel
  kVinegarCap = 3,   // vinegar: off from the colour's drop on
  kSodaPowder = 0,
  kDrillBit = 0,
  kJugPour = 0,
  kBasinWater = 0,
};
}  // namespace child

}  // namespace tl::fizz
