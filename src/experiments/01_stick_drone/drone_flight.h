// The finished drone's take-off, around what GameController.FlyingDrone starts (the drone's own
// flight clip and the fans' spin): once the drone's clip runs, its shadow on the mat follows it,
// shrinking and fading as the drone climbs, the motors spin up with a rising whirr, and a puff of
// dust blows off the mat as it lifts.
#pragma once

#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

#define TL_DRONE_FLIGHT_SCENE_FIELDS(X)                                            \
  X(GameObject*, drone)  /* the built drone; its animation player is the flight */ \
  X(GameObject*, shadow) /* on the mat under the drone, hidden until it flies */   \
  X(GameObject*, dust)   /* on the mat: its particle effect is the puff */

#define TL_DRONE_FLIGHT_STATE(X) X(bool, flying, false) /* the take-off has begun */

class DroneFlight : public Script {
  TL_SCRIPT(DroneFlight)

 public:
  TL_SCENE_FIELDS(TL_DRONE_FLIGHT_SCENE_FIELDS)
  TL_STATE(TL_DRONE_FLIGHT_STATE)

  // The fans spin up for this long before the drone leaves the mat (its clip holds it there too).
  static constexpr float kSpinUpSeconds = 0.9f;
  // The shadow's scale and opacity at rest and how much of them one unit of height takes away.
  static constexpr float kShadowShrinkPerUnit = 0.12f, kShadowSmallest = 0.45f;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void Update() override;

 private:
  Routine LiftOff();
  void FollowWithShadow();
  float restY_ = 0;  // the drone's height on the mat
};

}  // namespace tl
