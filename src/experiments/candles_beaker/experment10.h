// The candles and beaker experiment of scene 12: candles, letter, then the beaker over each candle.
// For now the script only declares its fields, so that the scene and its controller can name it.
#pragma once

#include "framework/experiment_fields.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment10 : public Script, public Experment10Fields {
  TL_SCRIPT(Experment10)

 public:
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
