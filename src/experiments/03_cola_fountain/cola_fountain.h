// The cola fountain experiment of scene 5: the bottle onto the middle of the table, its cover
// tapped off, four candies into the tube over the bottle, the door and the clip that hold them,
// then the trigger: the candies drop in and a fountain of foam rises while the cola level falls.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment3 : public DragScript {
  TL_SCRIPT(Experment3)

 public:
  // --- set in the scene ---
  GameObject* bottle = nullptr;          // named "Bottle": dragged onto CenterCollider, then the candies' target
  GameObject* cover = nullptr;           // the bottle's cover (a child with a static body): tapped, it falls
  std::vector<GameObject*> mentos;       // the four candies, each with an animation player
  GameObject* Door = nullptr;            // named "Door": onto mentosCollider
  GameObject* clip = nullptr;            // named "Clip": onto mentosCollider
  GameObject* colliderObj = nullptr;     // the trigger of the eruption: tapped, not dragged
  GameObject* CenterCollider = nullptr;  // the bottle's target
  GameObject* mentosCollider = nullptr;  // the door's and the clip's target; the candies sit in it
  GameObject* water = nullptr;           // the foam fountain (resizable sprite); child 0: the spilt foam
  GameObject* coke = nullptr;            // the cola level in the bottle (resizable sprite)
  GameObject* cokeParticle = nullptr;    // the eruption's burst, shown for 1 s
  std::vector<Vec2> pos1;                // the candies' slots, local to mentosCollider
  std::vector<Vec2> pos2;  // [0] the bottle's place, [1] base of the candies' hint; item id -> landing hint end

  // --- runtime: step flags ---
  bool isBottle = true, isCover = false, isMentos = true, isDoor = true, isClip = true, isCollderObj = false;
  bool isDrink = false;  // while set, the fountain grows every frame

  // Rates of the eruption, per second of game time; it ends when the fountain is this high.
  static constexpr float kFoamGrowth = 2.5f;
  static constexpr float kColaFall = 2.0f;
  static constexpr float kFountainTop = 5.0f;

  Experment3();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // The fountain's step of this frame (while isDrink).
  void MixtureFilling();

 protected:
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  void BottlePlaced();
  void DoorPlaced();
  void ClipPlaced();
  void CandyPlaced(GameObject* candy);
  void PickedToDrag(GameObject* o);
  Routine ItemsDisactive(int id, bool isActive);
  Routine CokeActive();
};

}  // namespace tl
