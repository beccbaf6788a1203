// Item collection: each step button flies its item onto the table; the landing reactions of
// every experiment.
#include "framework/experiment_fields.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "shell/game_manager.h"

namespace tl {

size_t GameController::ListMinimum(std::string_view) const { return 0; }
void GameController::FlyItem(int, std::function<void()>) {}
void GameController::StandardHint(int) {}
void GameController::StandardLanding(int) {}
void GameController::NextButton(int) {}
void GameController::ColliderOn(GameObject*) {}
void GameController::AnimationOn(GameObject*) {}
void GameController::SelectItems(int) {}
void GameController::Experiment2(int) {}
void GameController::Experiment3(int) {}
void GameController::Experiment4(int) {}
void GameController::Experiment5(int) {}
void GameController::Experiment6(int) {}
void GameController::Experiment7(int) {}
void GameController::Experiment8(int) {}
void GameController::Experiment9(int) {}
void GameController::Experiment10(int) {}

}  // namespace tl
