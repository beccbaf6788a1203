// The spinner and balloons experiment of scene 10: the spinner goes to the work place, its three
// circles come down to the table, a balloon goes on each circle, the circles go back on the
// spinner, the pump blows the balloons up, the stick sets a ball by each balloon, and a tap on each
// balloon lets its air push the ball away.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment8 : public DragScript {
  TL_SCRIPT(Experment8)

 public:
  // --- set in the scene ---
  GameObject* spinner = nullptr;          // "Spinner"; the circles' target in their second pass
  GameObject* stick = nullptr;            // "Stick"; dropped on spinnerCollider three times
  std::vector<GameObject*> circles;       // child 0 of each shows its balloon
  std::vector<GameObject*> ballons;       // dragged onto the circles
  std::vector<GameObject*> ballons1;      // tapped at the end
  GameObject* CenterCollider = nullptr;   // the spinner's target
  GameObject* circleCollider = nullptr;   // the circles' (first pass) and the balloons' target
  GameObject* spinnerCollider = nullptr;  // the stick's target
  std::vector<Vec2> pos1;                 // local places: [0..2] circles, [3..5] balloons, [6..8] the pushed balls
  std::vector<Vec2> pos2;                 // hint points: [0..2] circle places, [3..4] circles 1-2, [5..6] balloons 1-2,
                                          // [7..9] ball places

  // --- runtime ---
  Vec3 prevPosition;               // kept for the scene's field list; nothing reads it
  std::vector<Vec3> circlePos{3};  // each circle's place on the spinner, taken at its first pick
  int circleId = 0;                // 0: circles go to circleCollider; 1: back onto the spinner
  bool isIndecator = true;         // set by every stick pick
  bool isStick = true, isSpinner = true, isBallon = true, isBallon1 = true, isCircles = false,
       isBallonsCount = true;  // step flags

  Experment8();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // The air-pump button: the pump blows the balloons up and the character asks for the stick.
  void AirPump();

 private:
  void PickCircle(GameObject* circle, int index);
  void PickStick();
  void TapBalloon(GameObject* balloon);
  void SpinnerPlaced(GameObject* s);
  void CirclePlaced();
  Routine BalloonPlaced(ObjectRef balloon);
  void CircleBack();
  void StickPlaced(GameObject* placed);
  Routine BallReleased(ObjectRef ball, int c);
};

}  // namespace tl
