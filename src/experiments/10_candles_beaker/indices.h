// The candles and beaker's indices into its scene's lists (assets/scenes/12-candles-beaker.json):
// the contract between this folder's code and its scene file.
#pragma once

namespace tl::candles {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones). Every item flies to its place; up to the lamp its landing gives the standard hint.
namespace item {
enum : int {
  kCandle = 0,
  kLighter = 1,
  kBeaker = 2,
  kSoda = 3,
  kVinegar = 4,  // its landing leaves its animation player off
  kLamp = 9,     // child 0 its glow; its landing narrates text::kLampHere
  kLight = 10,   // button only, bound to Experment10::LightOn
  kPrize = 11,
  kCount = 12,
  kHintedCount = kLamp,  // the items dragged after landing, with a standard hand hint (indePos, rot, pos1)
};
}  // namespace item

// GameController.Items2: the beaker's liquid layers, which keep the liquid's height.
namespace item2 {
enum : int { kLiquidBack = 3, kLiquidTop = 4 };
}

// GameController.text: the narration texts.
namespace text {
enum : int {
  kCandlesPlaced = 0,  // three candles: now the lighter
  kBeakerPlaced = 1,   // now the soda
  kItFizzes = 2,       // tip the beaker over each candle
  kFlamesOut = 3,
  kHoldLighter = 4,  // in the scene, narrated by no step
  kTapTrophy = 5,    // the lamp is lit: the trophy's button
  kLampHere = 6,     // the lamp has landed: the light button
  kCount = 7,
};
}  // namespace text

// Narration line ids (what follows the line): where no hand-off takes the line, step button `line`
// shows and animates.
namespace line {
enum : int {
  kThenLighter = item::kLighter,
  kThenSoda = item::kSoda,
  kTiltBeaker = 6,  // hand-off: the beaker may be tipped over the candles
  kThenLamp = item::kLamp,
  kThenLight = item::kLight,
};
}  // namespace line

// The candle places (Experment10.candles), walked by counter in each phase; the last one ends the
// phase. Also the index into pos1 (arrow points) and pos2 (the lighter's spot at each place).
namespace place {
enum : int {
  kFirst = 0,
  kLast = 2,
  kCount = 3,
  kBeakerAbove = kCount,  // pos1[kBeakerAbove + k]: where the beaker tips over place k
};
}  // namespace place

// Experment10.beakerId: where the beaker goes when it is dropped.
namespace beakerStep {
enum : int { kToWorkPlace = 0, kOverCandles = 1 };
}

// Children of the scene objects the script reaches by index.
namespace child {
enum : int {
  kPlaceFlame = 0,  // a candle place's flame; state "Gutter" before it goes out
  kPlaceSmoke = 1,  // its smoke once the gas puts the flame out
  kPlaceRing = 2,   // the dashed ring that marks the place until its candle stands there
  kPlaceCurl = 3,   // a curl of smoke rising from the wick once the flame is out
  kLighterFlame = 0,
  kBeakerFoam = 0,
  kBeakerGas = 1,     // the gas that pours over the lip, hanging straight down
  kBeakerFizz = 5,    // bubbles while the vinegar meets the soda
  kBeakerFroth = 6,   // foam riding on the liquid's top while it fizzes
  kBeakerTipped = 7,  // 7 to 10: the liquid pooled level in the tipped beaker, one per level
  kTippedLevels = 4,
  kSodaPowder = 0,
  kVinegarLiquid = 0,
  kVinegarStream = 1,
  kVinegarCap = 2,  // off while the vinegar pours
  kLampGlow = 0,
};
}  // namespace child

}  // namespace tl::candles
