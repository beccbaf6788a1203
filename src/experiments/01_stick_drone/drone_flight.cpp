// The drone's take-off: shadow, spin-up and dust around the flight clip of the scene file.
#include "experiments/01_stick_drone/drone_flight.h"

#include <algorithm>

#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

void DroneFlight::Bind(FieldBinder& b) {
  BindSceneFields(b);
  BindState(b);
}

void DroneFlight::Start() {
  ResetState();
  restY_ = PositionOf(drone).y;
  Show(shadow, false);
}

void DroneFlight::Update() {
  if (!drone) return;
  if (!flying) {
    const Animator* clip = drone->animator();
    if (!clip || !clip->enabled()) return;
    flying = true;
    StartChain(LiftOff());
  }
  FollowWithShadow();
}

Routine DroneFlight::LiftOff() {
  Show(shadow, true);
  Sound(sfx::MotorWhirr);  // the motors spin up under the steady whirr of the flight
  co_await Wait(kSpinUpSeconds);
  PlayParticles(dust);
  Sound(sfx::Whoosh);
}

void DroneFlight::FollowWithShadow() {
  if (!shadow) return;
  const Vec3 at = drone->position();
  const Vec3 rest = shadow->position();
  shadow->SetPosition({at.x, rest.y, rest.z});
  const float height = std::max(at.y - restY_, 0.0f);
  const float s = std::max(1 - kShadowShrinkPerUnit * height, kShadowSmallest);
  shadow->SetLocalScale({s, s, 1});
  if (Sprite* sprite = shadow->sprite()) sprite->color.a = s;
}

}  // namespace tl
