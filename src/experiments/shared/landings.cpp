// Landings and hints that several experiments share.
#include "experiments/shared/landings.h"

#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {
namespace {
constexpr int kFirstItem = 0;      // Items: the item the first step button brings
constexpr int kFirstItemSpot = 3;  // its child the hand slides to
}  // namespace

void HintToFirstItem(GameController& gc, int id, GameObject* item) {
  gc.isActive = true;
  EffectAt(fx::Sparkle, item);
  gc.HintFrom(ObjectEntry(gc.indePos, id, "indePos"), {0, 0, -788.2f});  // the orientation of -68.2
  if (GameObject* target = Child(ObjectEntry(gc.Items, kFirstItem, "Items"), kFirstItemSpot))
    gc.movePos = target->position();
}

void HintUpAtTheLeft(GameController& gc, GameObject* item) {
  gc.isActive = true;
  EffectAt(fx::SteamPuff, item);
  gc.IndicatorMove({-4.52f, 1.57f}, {-4.62f, -0.53f}, {0, 0, -25}, true);
  gc.movePos = {-4.52f, 1.57f, 0};
}

void HintBetween(GameController& gc, Vec2 end, Vec2 start, Vec3 rot) {
  gc.IndicatorMove(end, start, rot, true);
  gc.movePos = {end.x, end.y, 0};
}

bool PressWithoutItem(GameController& gc, int id) {
  // With 12 items, ids 0 to 11 return false and do nothing; -1 or 12 plays the cues and returns
  // true.
  if (id >= 0 && static_cast<size_t>(id) < gc.Items.size()) return false;
  gc.PressCues();
  return true;
}

}  // namespace tl
