// The lemon battery experiment of scene 9: four lemons in a row, each cut, given a coin and a steel
// piece in a close-up popup, six wires joining them, and a light that lights on lemon power.
#pragma once

#include <map>
#include <vector>

#include "experiments/07_lemon_battery/indices.h"
#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment7 : public DragScript {
  TL_SCRIPT(Experment7)

 public:
  // Set in the scene. lemons: the places in the row (children: lemon::place_child); pos1: the
  // arrow point above each place; lemonCollider: the lemon in the popup, where the knife, coin and
  // steel drop. pos2 and prevPosition are kept for the scene's field list; nothing reads them.
#define LEMON_SCENE_FIELDS(X)                                   \
  X(GameObject*, lemon) /* dragged onto the places in turn */   \
  X(GameObject*, knife)                                         \
  X(GameObject*, coin)                                          \
  X(GameObject*, Steal) /* the steel piece */                   \
  X(GameObject*, light)                                         \
  X(std::vector<GameObject*>, lemons, tl::lemon::place::kCount) \
  X(std::vector<GameObject*>, Wires, tl::lemon::wire::kCount)   \
  X(GameObject*, CenterCollider) /* where the wires drop */     \
  X(GameObject*, lemonCollider)                                 \
  X(GameObject*, wireCollider) /* where the light clips on */   \
  X(std::vector<Vec2>, pos1, tl::lemon::place::kCount)          \
  X(std::vector<Vec2>, pos2)                                    \
  X(Vec3, prevPosition)
  TL_SCENE_FIELDS(LEMON_SCENE_FIELDS)

  // Step flags, put back by Start.
#define LEMON_STATE(X)    \
  X(bool, isKnife, true)  \
  X(bool, isCoin, false)  \
  X(bool, isLemon, true)  \
  X(bool, isLight, true)  \
  X(bool, isSteal, false) \
  X(bool, isWire, true)   \
  X(bool, isLemonCount, false) /* the lemon places may be tapped */
  TL_STATE(LEMON_STATE)

  Experment7();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // Bound to the light's step button: switches the light on.
  void LightOn();

  // After a second: Items2[id] hides.
  Routine Items(int id);
  // After a second: with isActive, the hand hint to the pass's tool in its tray; otherwise the
  // pass of tool `id` (item::kKnife, kCoin or kSteel) opens the next lemon.
  Routine ItemsDisactive(bool isActive, int id);
  // After a second, once a pass has ended: Items2[id1] hides, Items2[id2] shows and step button
  // id3 comes (through the narration, for the wire pair).
  Routine MiniItems(int id1, int id2, int id3);

 private:
  void LemonTapped(GameObject* place);
  void LemonPlaced(GameObject* item);
  Routine KnifeCuts(ObjectRef item);
  void CoinIn(GameObject* item);
  void SteelIn(GameObject* item);
  void LightClipped(GameObject* item);
  void WirePlaced(GameObject* wire);
  // The popup's closing animation.
  void PopupCloses();
  void RestoreOnRelease(GameObject* item) override;
  GameObject* Items2(int i) const;

  // The slot each flying wire was given at its drop: a second wire picked during the first one's
  // flight takes the next slot instead of the same one.
  std::map<ObjectRef, int> wireSlot_;
  int wiresDropped_ = 0;
};

}  // namespace tl
