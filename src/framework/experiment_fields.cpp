// Declarations of the experiment fields for the scene files. List minimums are the entries the
// framework itself indexes; the experiment scripts raise them for what their own steps use.
#include "framework/experiment_fields.h"

namespace tl {

void SticksDragingFields::BindFields(FieldBinder& b) {
  BindDragFields(b);
  // The item collection enables piece 0 of each group.
  b.Field("Sticks", Sticks, 1);
  b.Field("fanSticks", fanSticks, 1);
  b.Field("motors", motors, 1);
  b.Field("batteries", batteries, 1);
  b.Field("Wires", Wires, 1);
  b.Field("fans", fans, 1);
  b.Field("pos1", pos1, 19);
}

void Experment3Fields::BindFields(FieldBinder& b) {
  BindDragFields(b);
  b.Field("mentos", mentos, 1);
  b.Field("Door", Door);
  b.Field("clip", clip);
  b.Field("pos2", pos2, 4);  // the hints of items 0 to 3 end at pos2[id]
}

void Experment4Fields::BindFields(FieldBinder& b) { BindDragFields(b); }

void Experment7Fields::BindFields(FieldBinder& b) {
  BindDragFields(b);
  b.Field("lemons", lemons, 1);
  b.Field("pos1", pos1, 1);
}

void Experment9Fields::BindFields(FieldBinder& b) {
  BindDragFields(b);
  b.Field("bottle", bottle);
  b.Field("colorBottle", colorBottle);
  b.Field("vinegar", vinegar);
  b.Field("funel", funel);
  b.Field("soda", soda);
  b.Field("water", water);
  b.Field("water1", water1);
  b.Field("drill", drill);
  b.Field("cap", cap);
  b.Field("straw", straw);
  b.Field("clay", clay);
  b.Field("CenterCollider", CenterCollider);
  b.Field("funelCollider", funelCollider);
  b.Field("miniCap", miniCap);
  b.Field("pos1", pos1);
  b.Field("pos2", pos2);
  b.Field("prevPosition", prevPosition);
  b.Field("funelId", funelId);
  b.Field("capId", capId);
  b.Field("isBottle", isBottle);
  b.Field("isColorBottle", isColorBottle);
  b.Field("isVinsgar", isVinsgar);
  b.Field("isFunel", isFunel);
  b.Field("isSoda", isSoda);
  b.Field("isDrill", isDrill);
  b.Field("isCap", isCap);
  b.Field("isClay", isClay);
  b.Field("isStraw", isStraw);
  b.Field("isDrink", isDrink);
  b.Field("isBottleWater", isBottleWater);
}

void Experment10Fields::BindFields(FieldBinder& b) {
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
