// The fields of Experment9 as the scene files fill them.
#include "experiments/09_vinegar_soda/experment9.h"

namespace tl {

// Binds the inherited drag fields first, then pairs each member with the string key the scene data
// uses, so a key's spelling, odd or not, must match the scene.
void Experment9::Bind(FieldBinder& b) {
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
  // Order matters: entry 0 is above the bottle, entry 1 in its mouth.
  b.Field("pos1", pos1);
  b.Field("pos2", pos2);
  b.Field("prevPosition", prevPosition);
  b.Field("funelId", funelId);
  b.Field("capId", capId);
  b.Field("isBottle", isBottle);
  b.Field("isColorBottle", isColorBottle);
  // Starts false, like isDrill, because an earlier step has to enable that pick.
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

}  // namespace tl
