// The vinegar-and-soda bottle experiment of scene 11: colour, funnel, vinegar, soda, then the cap.
// For now the script only declares its fields, so that the scene and its controller can name it.
#pragma once

#include "framework/experiment_fields.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment9 : public Script, public Experment9Fields {
  TL_SCRIPT(Experment9)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
