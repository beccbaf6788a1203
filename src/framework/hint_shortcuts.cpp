// The short forms of hints and buttons that the experiment scripts use around a drag.
#include "framework/game_controller.h"

namespace tl {

void GameController::HandHintOff() {}
void GameController::HandHintKilled() {}
void GameController::HandHintOn(Vec2, Vec3, Vec3) {}
void GameController::ArrowAt(float, float, float) {}
void GameController::ArrowOff() {}
void GameController::NextPhaseButton(int) {}

}  // namespace tl
