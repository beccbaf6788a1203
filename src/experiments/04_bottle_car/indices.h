// The bottle car's indices into its scene's lists (assets/scenes/06-bottle-car.json): the contract
// between this folder's code and its scene file.
#pragma once

namespace tl::car {

// Step buttons by id: the index into GameController.Btn, Items, pos, indePos, rot and pos1.
namespace item {
enum : int {
  kBottle = 0,
  kDrill = 1,
  kStraws = 2,  // its hint also leads the second straw of either pair to its place
  kGlue = 3,    // the four glue spots after the straws
  kRedStraws = 4,
  kSecondGlue = 5,  // the two glue spots after the red straws (Experment4.Glue1)
  kBattery = 6,
  kMotor = 7,
  kFan = 8,
  kTires = 9,   // the last item; the ids past it have no item (the scene's "spare")
  kRace = 10,   // Btn only: the race starts (Experment4.CarRace)
  kPrize = 11,  // Btn only, shown when the race is won: the prize arrives (Experment4.ShowPrize)
};
}  // namespace item

// GameController.Items2: the marks the steps leave on the bottle, shown by the chains (the first of
// each run; the repetition or element is added), and the trays, which go when the race starts.
namespace mark {
enum : int {
  kFirstDrillDust = 0,
  kFirstHole = 1,
  kSecondDrillDust = 2,
  kSecondHole = 3,
  kGlue = 4,   // the four spots of the first glue
  kGlue1 = 8,  // the two spots of the second glue
  kLastGlue1 = 9,
  kTire = 10,  // the four fitted tires
  kTrayLeft = 14,
  kTrayRight = 15,
};
}  // namespace mark

// Experment4.pos1 and pos2: the first entry of each step's run (the repetition or element is added).
// pos1 is where the tool or part is placed, pos2 where the tool then goes (the drill's end, where the
// glue touches the bottle) or where the straw ends up. Points off the work place are world points.
namespace place {
enum : int {
  kDrill = 0,        // by hole; also the straws' holes, by straw
  kSecondDrill = 1,  // the second hole: where the second straw of a pair goes in
  kStraw = 2,        // by straw, local (both pairs)
  kGlue = 4,         // by glue spot
  kGlue1 = 8,        // by spot of the second glue
  kTire = 10,        // pos1 only, local: by tire
};
}  // namespace place

// Experment4.straws, redsStraws and Tires: only element kFirst starts with its collider on; each
// placed element opens the next.
namespace part {
enum : int { kFirst = 0, kSecond = 1, kLastTire = 3 };
}

// DragFields.counter while the drill or a glue repeats: which hole or spot is next.
namespace hole {
enum : int { kFirst = 0, kSecond = 1 };
}
namespace glue {
enum : int { kFirst = 0, kLast = 3 };
}
namespace glue1 {
enum : int { kFirst = 0, kLast = 1 };
}

// Children of Experment4.drill and Experment4.fan.
namespace child {
enum : int {
  kDrillBit = 0,  // the drill's: its animation player turns the bit
  kFanAir = 0,    // the fan's: the air it blows back while it spins
};
}

// GameController.text: the narration texts.
namespace text {
enum : int {
  kDrill = 0,       // the bottle is down: the drill's button next
  kBattery = 1,     // the straws are stuck on: the battery's button next
  kFan = 2,         // the motor is on: the fan's button next
  kRace = 3,        // four wheels: the race's button next
  kDragBottle = 4,  // to the middle of the table
  kTapTrophy = 5,   // the race is won: the trophy's button
};
}  // namespace text

// Narration line ids: what follows the line (the step button of that id shows).
namespace line {
enum : int { kToDrill = item::kDrill, kToBattery = item::kBattery, kToFan = item::kFan, kToRace = item::kRace };
}

}  // namespace tl::car
