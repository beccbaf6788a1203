// Declarations of the experiment fields the framework uses, for the scene files.
#include "framework/experiment_fields.h"

namespace tl {

void SticksDragingFields::BindFields(FieldBinder& b) {
  b.Field("Sticks", Sticks);
  b.Field("fanSticks", fanSticks);
  b.Field("motors", motors);
  b.Field("batteries", batteries);
  b.Field("Wires", Wires);
  b.Field("fans", fans);
}

void Experment3Fields::BindFields(FieldBinder& b) {
  b.Field("mentos", mentos);
  b.Field("Door", Door);
  b.Field("clip", clip);
  b.Field("pos2", pos2);
}

void Experment4Fields::BindFields(FieldBinder&) {}

void Experment7Fields::BindFields(FieldBinder& b) {
  b.Field("lemons", lemons);
  b.Field("pos1", pos1);
}

void Experment9Fields::BindFields(FieldBinder& b) {
  b.Field("clay", clay);
  b.Field("straw", straw);
  b.Field("isVinsgar", isVinsgar);
  b.Field("stop", stop);
  b.Field("isFunel", isFunel);
  b.Field("isBottleWater", isBottleWater);
  b.Field("funelId", funelId);
}

void Experment10Fields::BindFields(FieldBinder& b) {
  b.Field("pos1", pos1);
  b.Field("isBeaker", isBeaker);
  b.Field("stop", stop);
  b.Field("beakerId", beakerId);
}

}  // namespace tl
