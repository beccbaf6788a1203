// The lemon battery experiment of scene 9: lemons, knife, coin, steel, wires and the light.
// For now the script only declares its fields, so that the scene and its controller can name it.
#pragma once

#include "framework/experiment_fields.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment7 : public Script, public Experment7Fields {
  TL_SCRIPT(Experment7)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
