// The stick drone experiment of scene 3: the player builds a drone on the table piece by piece.
// For now the script only declares its fields, so that the scene and its controller can name it.
#pragma once

#include "framework/experiment_fields.h"
#include "platform/engine/engine.h"

namespace tl {

class SticksDraging : public Script, public SticksDragingFields {
  TL_SCRIPT(SticksDraging)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
