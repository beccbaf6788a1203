// The fields of Experment10 as the scene files fill them.
#include "experiments/10_candles_beaker/experment10.h"

namespace tl {

void Experment10::Bind(FieldBinder& b) {
  BindDragFields(b);
  b.Field("candle", candle);
  b.Field("letter", letter);
  b.Field("beaker", beaker);
  b.Field("Steal", Steal);
  b.Field("cap", cap);
  b.Field("jug", jug);
  b.Field("ballon", ballon);
  b.Field("soda", soda);
  b.Field("vinegar", vinegar);
  b.Field("water", water);
  b.Field("candles", candles);
  b.Field("CenterCollider", CenterCollider);
  b.Field("pos1", pos1, 1);  // the hand-off of line 6 hints from pos1[0]
  b.Field("pos2", pos2);
  b.Field("beakerId", beakerId);
  b.Field("waterSize", waterSize);
  b.Field("isLetter", isLetter);
  b.Field("isBeaker", isBeaker);
  b.Field("isCandle", isCandle);
  b.Field("isVinsgar", isVinsgar);
  b.Field("isSoda", isSoda);
  b.Field("isLemonCount", isLemonCount);
  b.Field("isDrink", isDrink);
}

}  // namespace tl
