// The controller's presentation: intro, talking character, hand and arrow hints, step buttons.
#include "framework/experiment_fields.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "shell/game_manager.h"

namespace tl {

Routine GameController::PopupClose() {
  co_await Wait(3.0);
  if (popup && popup->animator()) popup->animator()->Play("PopupClose");
  co_await Wait(1.0);
}

Routine GameController::Character(int) { co_return; }
Routine GameController::ButtonAnimation(int) { co_return; }
Routine GameController::ItemsDisactive(bool, int) { co_return; }
Routine GameController::HintCycle(Vec3) { co_return; }
void GameController::IndicatorMove(Vec2, Vec2, Vec3, bool) {}
void GameController::ArrowIndecator(float, float, float, float, float, bool) {}
void GameController::ButtonEnumirate(int) {}
void GameController::CharacterMovement(int) {}
void GameController::FlyingDrone(bool) {}

}  // namespace tl
