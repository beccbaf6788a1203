// The balloon pump's indices into its scene's lists (assets/scenes/08-balloon-pump.json): the
// contract between this folder's code and its scene file.
#pragma once

namespace tl::pump {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones). Ids 7 and 8 are stand-ins in the scene; kPump has a button only.
namespace item {
enum : int {
  kBottle = 0,
  kDrill = 1,
  kStraw = 2,
  kGlue = 3,
  kGlass = 4,
  kJug = 5,
  kBalloon = 6,  // its landing narrates first; the hand-off of that line hints it
  kPump = 9,     // the pump button: it runs Experment6.AirPump, no item flies
  kPrize = 10,   // the trophy: it flies in, no hint, no collider
};
}

// GameController.Items2: the marks the steps show on the bottle and the glass.
namespace item2 {
enum : int {
  kHole = 0,         // drilled in the bottle
  kGlueDone = 1,     // the glue round the straw
  kBalloonNeck = 2,  // the balloon on the bottle's mouth
  kBubbles = 3,      // the air bubbling up while the pump runs
  kGlassWater = 4,   // the water in the glass; its height grows while the pump runs
  kStrawStream = 5,  // the water running from the straw into the glass while the pump runs
};
}

// GameController.text: the narration texts.
namespace text {
enum : int {
  kAskDrill = 0,      // the bottle is in place: now the drill
  kAskBalloon = 1,    // the bottle is full: now the balloon
  kBalloonOn = 2,     // drag the balloon onto the bottle
  kAskPump = 3,       // the balloon is on: now the pump
  kGlassUnder = 4,    // put the glass under the straw
  kTapTrophy = 5,     // the glass is full: the trophy's button
  kWhatHappened = 6,  // the glass is full: how the balloon's air pushed the water over
};
}

// Narration line ids: what follows the line (the step button of that id shows, unless the kit
// takes the hand-off).
namespace line {
enum : int {
  kToBottle = item::kBottle,  // the intro's line: the first button
  kToDrill = item::kDrill,
  kToBalloon = item::kBalloon,
  kBalloonHint = 7,  // taken by the kit: the balloon's hand hint and collider, no button
  kToPump = item::kPump,
  kToPrize = item::kPrize,  // after the glass is full: the trophy's button
};
}

// Children of the step objects the reactions reach.
namespace child {
enum : int {
  kDrillBit = 0,     // Drill: turns (animation player) while it drills
  kGlueBlob = 0,     // Glue: grows while it glues
  kJugSplash = 0,    // Jug: the splash's particles
  kJugWater = 1,     // Jug: its water, hidden once it tips
  kJugStream = 2,    // Jug: the stream into the bottle
  kStrawOutlet = 0,  // Straw: the end the water runs out of, over the glass
};
}

}  // namespace tl::pump
