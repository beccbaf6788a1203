// The short forms of hints and buttons that the experiment scripts use around a drag, each one
// fixed composition of the controller's own operations.
#include "framework/game_controller.h"
#include "shell/game_manager.h"

namespace tl {

void GameController::HandHintOff() { IndicatorMove({0.04f, 0.9f}, {0.04f, 0.9f}, {0, 0, -90}, false); }

void GameController::HandHintKilled() {
  if (!handIndicator) return;
  handIndicator->SetActive(false);
  KillTweens(handIndicator);
}

void GameController::HandHintOn(Vec2 start, Vec3 end, Vec3 rot) {
  isActive = true;
  movePos = end;
  IndicatorMove(end.xy(), start, rot, true);  // the first argument does not steer the hand
}

void GameController::ArrowAt(float x, float y, float rotZ) { ArrowIndecator(x, y, 0, 0, rotZ, true); }

void GameController::ArrowOff() { ArrowIndecator(0, 0, 0, 0, 0, false); }

void GameController::NextPhaseButton(int id) {
  // A button the scene does not have is a fault of the scene data; it is skipped, not read past the end.
  if (id >= 0 && static_cast<size_t>(id) < Btn.size() && Btn[static_cast<size_t>(id)])
    Btn[static_cast<size_t>(id)]->SetActive(true);
  ButtonEnumirate(id);
}

void GameController::CallOut(GameObject* control, int textIndex) {
  if (control) callOuts_.push_back({control, textIndex});
}

void GameController::GroupFinished(int sound, int particle, int taskSound) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->OneShotSound(sound);
  gm->Particles(particle, 0, 0);
  if (taskSound >= 0) gm->TaskSound(taskSound);
}

}  // namespace tl
