// The spinner and balloons experiment of scene 10: the spinner goes to the work place, its three
// circles come down to the table, a balloon goes on each circle, the circles go back on the
// spinner's wheel, the pump's hose blows each balloon up, the stick sets a ball on the mat, and a
// tap on each balloon lets its air out: the air pushes its ball along the mat one way and the
// wheel spins the other way, fast at first, then slower until it stops.
#pragma once

#include <vector>

#include "experiments/08_spinner_balloons/indices.h"
#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment8 : public DragScript {
  TL_SCRIPT(Experment8)

 public:
  // Set in the scene. circles: child 0 of each shows its balloon (spinner::circle_child); ballons:
  // dragged onto the circles; ballons1: tapped at the end; pos1 and pos2: spinner::pos1, pos2.
  // prevPosition is kept for the scene's field list; nothing reads it.
#define SPINNER_SCENE_FIELDS(X)                                                            \
  X(GameObject*, spinner) /* the circles' target in their second pass */                   \
  X(GameObject*, stick)   /* dropped on spinnerCollider three times */                     \
  X(std::vector<GameObject*>, circles, tl::spinner::step::kCount)                          \
  X(std::vector<GameObject*>, ballons, tl::spinner::step::kCount)                          \
  X(std::vector<GameObject*>, ballons1, tl::spinner::step::kCount)                         \
  X(GameObject*, CenterCollider)  /* the spinner's target */                               \
  X(GameObject*, circleCollider)  /* the circles' (first pass) and the balloons' target */ \
  X(GameObject*, spinnerCollider) /* the stick's target */                                 \
  X(std::vector<Vec2>, pos1, tl::spinner::pos1::kCount)                                    \
  X(std::vector<Vec2>, pos2, tl::spinner::pos2::kCount)                                    \
  X(Vec3, prevPosition)                                                                    \
  X(GameObject*, wheel)       /* turns on the stand; the circles ride on it */             \
  X(GameObject*, hose)        /* from the pump to the balloon it fills; child 0 its nozzle */ \
  X(GameObject*, spinnerSpot) /* the drop ring under the spinner's place */
  TL_SCENE_FIELDS(SPINNER_SCENE_FIELDS)

  // Runtime, put back by Start. circlePos: each circle's place on the spinner, taken at its first
  // pick; circleId: the circles' pass (spinner::circle_pass).
#define SPINNER_STATE(X)                                                        \
  X(std::vector<Vec3>, circlePos, std::vector<Vec3>(tl::spinner::step::kCount)) \
  X(int, circleId, tl::spinner::circle_pass::kDown)                             \
  X(bool, isIndecator, true) /* set by every stick pick */                      \
  X(bool, isStick, true)                                                        \
  X(bool, isSpinner, true)                                                      \
  X(bool, isBallon, true)                                                       \
  X(bool, isBallon1, true)                                                      \
  X(bool, isCircles, false)                                                     \
  X(bool, isBallonsCount, true)
  TL_STATE(SPINNER_STATE)

  Experment8();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // The air-pump button: the pump blows the balloons up and the character asks for the stick.
  void AirPump();

  // The wheel's turning speed, degrees per second, counter-clockwise positive.
  float WheelSpeed() const { return wheelSpeed_; }
  // A balloon on the wheel is letting its air go.
  bool Emptying() const { return emptying_ > 0; }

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
  Routine EmptyBalloon(ObjectRef balloon);
  Routine PumpBalloons();
  Routine HintWhenStill(int c);
  void ContinuousWork() override;
  void AimHose();

  float wheelSpeed_ = 0;
  int emptying_ = 0;            // balloons letting their air go now
  GameObject* filling_ = nullptr;  // the balloon the hose goes to
  Vec3 hoseTip_;
};

}  // namespace tl
