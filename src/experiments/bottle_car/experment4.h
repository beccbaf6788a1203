// The bottle car experiment of scene 6 and the host of its car race.
// For now the script only declares its fields, so that the scene and its controller can name it.
#pragma once

#include "framework/experiment_fields.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment4 : public Script, public Experment4Fields {
  TL_SCRIPT(Experment4)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
