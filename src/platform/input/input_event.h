// Events a host hands to the engine: pointer transitions in drawable pixels and the back key.
// Every host (SDL, emscripten, an input script) translates its own events into these.
#pragma once

#include "platform/core/math.h"

namespace tl {

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Back, Quit };
  Type type = Type::PointerMove;
  int pointer = 0;  // 0: the mouse or the first finger; 1, 2, ...: later fingers
  Vec2 screen;      // drawable pixels, origin top-left, y down
};

}  // namespace tl
