// The lemon battery's indices into its scene's lists (assets/scenes/09-lemon-battery.json): the
// contract between this folder's code and its scene file.
#pragma once

namespace tl::lemon {

// Step buttons by id: the index into GameController.Btn, Items and pos (indePos, rot, pos1 for the
// hinted ones). Items[10] is a spare: button 10 switches the light on through Experment7.LightOn.
namespace item {
enum : int {
  kLemon = 0,
  kKnife = 1,
  kCoin = 2,
  kSteel = 3,
  kWirePair = 4,  // the first two wires, joined; each is picked by its own
  kWire2 = 5,     // wires 2 to 5 come one per button, in this order
  kWire3 = 6,
  kWire4 = 7,
  kWire5 = 8,
  kLight = 9,  // clipped on to the wires
  kLightSwitch = 10,
  kPrize = 11,  // the trophy that ends the experiment
};
}  // namespace item

// GameController.Items2: the close-up popup and its parts, the tray spots, the placed wires.
namespace item2 {
enum : int {
  kPopup = 0,            // the close-up of the lemon being worked on
  kPopupCut = 1,         // the cut in the popup's lemon
  kPopupWhole = 2,       // the popup's whole lemon, until every lemon is cut
  kCoinSpot = 3,         // where the coin waits in the tray between lemons
  kPopupCoin = 4,        // the coin in the popup's lemon
  kSteelSpot = 5,        // where the steel piece waits in the tray between lemons
  kPopupSteel = 6,       // the steel piece in the popup's lemon
  kFirstPlacedWire = 7,  // the six wires in place, in the order they are dropped (7 to 12)
  kNone = -1,            // no entry: a MiniItems that only hides
};
}  // namespace item2

// GameController.text: the narration texts.
namespace text {
enum : int {
  kLemonsInRow = 0,  // four lemons in a row: the knife's button
  kTapALemon = 1,
  kJoinWithWires = 2,  // every lemon has a coin and a steel piece
  kWiresJoin = 3,      // wires carry electricity from lemon to lemon
  kLightClipped = 4,   // tap the light button
  kTapTrophy = 5,      // the light is on: the trophy's button
  kWhatHappened = 6,   // the light is on: the lemons make the electricity that lights it
};
}  // namespace text

// Narration line ids: what follows the line (a line id that the kit does not take shows step
// button `id`).
namespace line {
enum : int {
  kToKnife = item::kKnife,
  kToWirePair = item::kWirePair,
  kWirePairHint = 5,  // the kit's hand-off: the hint to the wire pair, its colliders on
  kToLight = item::kLight,
  kToLightSwitch = item::kLightSwitch,
  kToPrize = item::kPrize,  // after the light: the trophy's button
};
}  // namespace line

// Experment7.lemons and Experment7.pos1: the four lemon places in the row, left to right.
namespace place {
enum : int { kFirst = 0, kLast = 3, kCount = 4 };
}
// The children of each lemon place: the marks of the three passes, the ring that waits for a
// lemon, and the mark of the lemon the close-up shows.
namespace place_child {
enum : int { kCut = 0, kCoin = 1, kSteel = 2, kRing = 3, kInCloseUp = 4 };
}
// Experment7.Wires: the six wires, dragged in any order.
namespace wire {
enum : int { kLast = 5, kCount = 6 };
}
// The child of Experment7.wireCollider that shows with the light.
namespace light_place_child {
enum : int { kRing = 0 };
}

}  // namespace tl::lemon
