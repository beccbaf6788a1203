// A bottle's cap that comes off before the bottle pours and goes back on after: it is lifted off
// the mouth and set down on the table, then put back where it sat on the bottle.
#pragma once

#include "platform/engine/engine.h"

namespace tl {

// Lifts `cap` (a child of its bottle) off the mouth and sets it down at the world point `restAt`
// over `seconds`; it leaves its bottle, so the bottle tips without it. A missing cap does nothing.
Routine CapOff(ObjectRef cap, Vec3 restAt, float seconds = 0.5f);

// Puts `cap` back on `bottle` at its place there (`onBottle`, in the bottle's space) over
// `seconds`, and makes it the bottle's child again so it goes where the bottle goes.
Routine CapBackOn(ObjectRef cap, ObjectRef bottle, Vec3 onBottle, float seconds = 0.5f);

}  // namespace tl
