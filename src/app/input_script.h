// Timed input scripts: pointer and back-key events in world coordinates, one per line.
//   0.50 press -2.1 1.0
//   0.60 move -1.0 0.5
//   0.70 release
//   1.00 back
// Blank lines and lines starting with # are ignored. Times are seconds from the start and
// must not go down.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_event.h"

namespace tl {

struct ScriptedEvent {
  double time = 0;
  InputEvent::Type type = InputEvent::Type::PointerMove;
  Vec2 world;  // release keeps the last pointer position
};

// Reads a script; on a fault returns false with "<file>:<line>: <what>".
bool ParseInputScript(const std::string& text, const std::string& file, std::vector<ScriptedEvent>& out,
                      std::string& error);
bool LoadInputScript(const std::string& path, std::vector<ScriptedEvent>& out, std::string& error);

}  // namespace tl
