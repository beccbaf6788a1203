// The glass circuit's indices into its scene's lists (assets/scenes/04-glass-circuit.json): the
// contract between this folder's code and its scene file.
#pragma once

namespace tl::circuit {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot and pos1 for
// the items with a hint). The scene fills 2, 5 and 6 with its spare object: no button has those
// ids, yet their landings are kept (2 lands as the magnet does, 5 and 6 hint to the glass).
namespace item {
enum : int {
  kGlass = 0,
  kMagnet = 1,
  kSpare2 = 2,
  kWater = 3,  // the jug: it lands over the glass and pours
  kSalt = 4,
  kSpare5 = 5,
  kSpare6 = 6,
  kBulb = 7,
  kWire = 8,    // its pos entry is also where the wire goes once it is on the bulb
  kTrophy = 9,  // the prize: the ending celebration takes over
  kDone = 10,   // button only: back to the experiments
};
}

// GameController.Items2.
namespace item2 {
enum : int { kSaltTarget = 1 };  // where the salt's hand hint goes
}

// GameController.text: the narration texts.
namespace text {
enum : int { kBulbGlows = 1, kTapTrophy = 3 };  // the trophy's line: said when the idle hint comes to it
}

// Narration line ids: the step button that shows once the line has ended.
namespace line {
enum : int { kToTrophy = item::kTrophy };
}

// Children of the glass (Items kGlass).
namespace glass_child {
enum : int {
  kCloud = 0,      // the salt clouding the water while it dissolves
  kDropPoint = 3,  // where things go in: the hand hints into the glass end there
  kWater = 4,      // the water level, growing from the bottom (pivot at its foot)
  kWaterTop = 5,   // the water's surface, kept on the level's top
  kStream = 6,     // the water falling from the jug (pivot at its top)
  kSaltPile = 7,   // the salt settled on the bottom (pivot at its foot)
};
}

// Children of the jug (Items kWater).
namespace jug_child {
enum : int { kSpout = 0, kUpright = 1, kTipped = 2 };  // its picture upright and at the pouring tilt
}

// Children of the salt shaker (Experiment1.Salt).
namespace salt_child {
enum : int { kGrains = 0, kClosed = 1, kPouring = 2 };
}

// Children of the bulb (Experiment1.Bulb): a spark per pump of the wire, then its light; the
// wire's lead once it is on (it reaches the magnet when the bulb stands in the glass) and the glow
// that runs along it while the bulb is lit.
namespace bulb_child {
enum : int { kFirstSpark = 0, kSecondSpark = 1, kThirdSpark = 2, kGlow = 3, kLead = 5, kCurrent = 6 };
}

// Experiment1.potatoes.
namespace potato {
enum : int { kSaltPour = 0 };  // the salt pours from half a unit to its right
}

}  // namespace tl::circuit
