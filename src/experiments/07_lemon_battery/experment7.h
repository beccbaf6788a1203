// The lemon battery experiment of scene 9: lemons, knife, coin, steel, wires and the light.
// For now the script declares its fields, so that the scene and the experiment's landings can use them.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment7 : public Script, public virtual DragFields {
  TL_SCRIPT(Experment7)

 public:
  std::vector<GameObject*> lemons;  // the four lemon places
  std::vector<Vec2> pos1;           // arrow hint position at lemon place i
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
