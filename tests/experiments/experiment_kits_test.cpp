// Every experiment scene's step buttons are bound to the operation of its row of the experiment
// table, whose kit is the one registered for the row's script, so a press reaches that
// experiment's landings and not another's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "shell/experiment_table.h"
#include "support/experiments.h"

namespace tl {
namespace {

using ::testing::HasSubstr;

class ExperimentKits : public ::testing::TestWithParam<int> {};

TEST_P(ExperimentKits, TheScenesStepButtonsCallItsKitsOperation) {
  const int scene = GetParam();
  Game game(GameSetup{});
  game.Start(scene);
  const ExperimentKit* kit = ExperimentKitForScene(scene);
  ASSERT_NE(kit, nullptr);
  const ExperimentRow* row = Experiments().ForScene(scene);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(kit->info().script, row->script);
  EXPECT_EQ(ExperimentKitForOperation(row->operation), kit);
  int stepButtons = 0;
  const GameController* gc = game.engine().FindScript<GameController>();
  ASSERT_NE(gc, nullptr);
  for (const GameObject* b : gc->Btn) {
    if (!b || !b->button()) continue;
    const std::string& binding = b->button()->bindingText;
    if (binding.find("GameController.") == std::string::npos) continue;
    if (binding.find("SceneLoad") != std::string::npos || binding.find("FlyingDrone") != std::string::npos) continue;
    ++stepButtons;
    EXPECT_THAT(binding, HasSubstr("GameController." + row->operation + "(")) << b->id();
  }
  EXPECT_GT(stepButtons, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ExperimentKits, ::testing::ValuesIn(ExperimentScenes()));

}  // namespace
}  // namespace tl
