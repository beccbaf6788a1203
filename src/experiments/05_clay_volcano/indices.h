// The clay volcano's indices into its scene's lists (assets/scenes/07-clay-volcano.json): the
// contract between this folder's code and its scene file.
#pragma once

namespace tl::volcano {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones). The plate's and the vinegar's buttons open the next button at once; the others
// wait for the step before them.
namespace item {
enum : int {
  kPlate = 0,
  kBottle = 1,
  kGlue = 2,
  kFunnel = 3,
  kSoda = 4,
  kPaper = 5,
  kTape = 6,
  kMountain = 7,
  kVinegar = 8,
  kColorBottle = 9,
  kPrize = 10,  // the trophy: it flies in, no hint, no collider
};
}

// GameController.Items2: the marks the steps show on the table.
namespace item2 {
enum : int {
  kGlueDab = 0,   // the glue that holds the bottle on the plate
  kSodaFall = 1,  // the soda falling into the bottle (particles)
  kTape0 = 2,     // the tape strips, from the top down
  kTape1 = 3,
  kTape2 = 4,
  kTape3 = 5,
  kSpare = 6,      // a stand-in; no step shows it
  kFirstFoam = 7,  // the foam's stages, shown one after the other up to kLastFoam: first it
  kFoamDome = 8,   // bubbles up in the crater and domes over it,
  kFirstStream = 9,  // then streams run down the slopes,
  kLastStream = 11,
  kLastFoam = 12,  // and the foam spreads on the mat round the mountain's foot
};
}

// GameController.text: the narration texts.
namespace text {
enum : int {
  kFunnelOn = 0,  // the funnel is on: now the baking soda
  kEruption = 1,  // it erupts: why the foam pours out
  kTapeDown = 2,  // tape the paper down
};
}

// Narration line ids: what follows the line (the step button of that id shows).
namespace line {
enum : int {
  kToSoda = item::kSoda,
  kToPrize = item::kPrize,
};
}

// Experment5.pos1: where the held object's drop move ends.
namespace place {
enum : int { kGlue = 0, kFunnel = 1, kSoda = 2 };
}

// Experment5.pos2: where the object goes on after it is set down.
namespace press {
enum : int {
  kGlue = 0,    // the glue pressed on at the bottle's foot
  kFunnel = 1,  // the funnel seated in the bottle's mouth
};
}

// Children of the step objects the reactions reach.
namespace child {
enum : int {
  kBottleCap = 1,    // Bottle: its cap, taken off once it stands on the plate
  kGlueBlob = 0,     // Glue: the blob that grows at its nozzle
  kSodaPowder = 0,   // Soda: the powder's particles
  kSodaLid = 1,      // Soda: the lid, taken off when the box is set down to pour
  kPaperCone = 0,    // Paper: the paper as it stands round the bottle once laid
  kVinegarRed = 1,   // Vinegar: the coloured vinegar
  kVinegarPour = 2,  // Vinegar: the pour's particles
  kVinegarCap = 3,   // Vinegar: its cap, taken off when the colour comes to it
  kColourCap = 1,    // ColorBottle: its cap, taken off when it is set down to pour
  kStreamOnPool = 0,  // the foam on the mat (item2::kLastFoam): the stream down the far slope
};
}

}  // namespace tl::volcano
