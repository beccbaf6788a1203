// The cola fountain experiment of scene 5: bottle, cover, candies, door and clip, then the eruption.
// For now the script only declares its fields, so that the scene and its controller can name it.
#pragma once

#include "framework/experiment_fields.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment3 : public Script, public Experment3Fields {
  TL_SCRIPT(Experment3)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
