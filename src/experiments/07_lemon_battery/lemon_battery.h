// The lemon battery experiment of scene 9: four lemons in a row, each cut, given a coin and a steel
// piece in a close-up popup, six wires joining them, and a light that lights on lemon power.
#pragma once

#include <map>
#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment7 : public DragScript {
  TL_SCRIPT(Experment7)

 public:
  // --- set in the scene ---
  GameObject* lemon = nullptr;           // "Lemon": dragged onto the four places in turn
  GameObject* knife = nullptr;           // "Knife"
  GameObject* coin = nullptr;            // "Coin"
  GameObject* Steal = nullptr;           // "Steal": the steel piece
  GameObject* light = nullptr;           // "Light"
  std::vector<GameObject*> lemons;       // the four lemon places; children 0-2: cut, coin, steel
  std::vector<GameObject*> Wires;        // the six wires, dragged in any order
  GameObject* CenterCollider = nullptr;  // where the wires drop
  GameObject* lemonCollider = nullptr;   // the lemon in the popup: where knife, coin and steel drop
  GameObject* wireCollider = nullptr;    // where the light is clipped on
  std::vector<Vec2> pos1;                // arrow point above lemon place i
  std::vector<Vec2> pos2;                // not used
  Vec3 prevPosition;                     // not used

  // --- runtime: step flags ---
  bool isKnife = true, isCoin = false, isLemon = true, isLight = true, isSteal = false, isWire = true;
  bool isLemonCount = false;  // the lemon places may be tapped

  Experment7();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // Bound to the light's step button: switches the light on.
  void LightOn();

  Routine Items(int id);
  Routine ItemsDisactive(bool isActive, int id);
  Routine MiniItems(int id1, int id2, int id3);

 private:
  void LemonTapped(GameObject* place);
  void LemonPlaced(GameObject* item);
  Routine KnifeCuts(ObjectRef item);
  void CoinIn(GameObject* item);
  void SteelIn(GameObject* item);
  void LightClipped(GameObject* item);
  void WirePlaced(GameObject* wire);
  void Narrate(int text, int line);
  // The popup's closing animation.
  void PopupCloses();
  GameObject* Items2(int i) const;

  // The slot each flying wire was given at its drop: a second wire picked during the first one's
  // flight takes the next slot instead of the same one.
  std::map<ObjectRef, int> wireSlot_;
  int wiresDropped_ = 0;
};

}  // namespace tl
