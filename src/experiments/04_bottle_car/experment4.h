// The bottle car experiment of scene 6 and the host of its car race.
// For now the script declares its fields, so that the scene and the experiment's landings can use them.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment4 : public Script, public virtual DragFields {
  TL_SCRIPT(Experment4)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
