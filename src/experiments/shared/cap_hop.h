// A cap or lid taken off a bottle or a box: it hops up and to the side along an arc and comes to
// rest on the table, turning as it goes, so the child sees it put down and not lost.
#pragma once

#include "platform/engine/engine.h"

namespace tl {

struct CapHop {
  Vec3 landAt;          // world point where the cap rests on the table
  float height = 0.8f;  // world units the arc rises above the straight line from start to landing
  float seconds = 0.6f;
  float turn = 180;  // degrees the cap turns on the way (it lands on its side, or upside down)
};

// Detaches the cap where it stands (a physics body stops being dynamic: the hop moves it, not
// gravity) and, from the next frame, moves it along the arc from where it stands then, one step a
// frame in game time; it ends at `landAt` exactly.
// Ends quietly if the cap is removed on the way.
Routine HopCapOff(ObjectRef cap, CapHop hop);

// Where the cap is on its way at fraction t (0 to 1) of a hop from `from`: the straight line plus
// a parabola that is `height` above it at the middle.
Vec3 CapHopPoint(Vec3 from, const CapHop& hop, float t);

}  // namespace tl
