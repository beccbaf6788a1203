// A new run of the game starts every class-wide flag of the shell and the framework afresh, so
// one test (or one run) never inherits what an earlier one left.
#include <gtest/gtest.h>

#include "app/game.h"
#include "framework/game_controller.h"
#include "platform/core/run_state.h"
#include "shell/game_manager.h"
#include "shell/rate_us_script.h"
#include "shell/scene_flow.h"

namespace tl {
namespace {

TEST(RunStateFlags, ANewRunStartsEveryClassWideFlagAfresh) {
  LoadingScene::sceneIndex = 7;
  MainScript::is_Create = true;
  GameManager::showAds = true;
  GameManager::Ads_Intialize = false;
  RateUsScript::iterationCounter = 3;
  GameController::banner = true;

  Game game(GameSetup{});
  game.Start(3);

  EXPECT_EQ(LoadingScene::sceneIndex, 1);
  EXPECT_FALSE(MainScript::is_Create);
  EXPECT_FALSE(GameManager::showAds);
  EXPECT_TRUE(GameManager::Ads_Intialize);
  EXPECT_EQ(RateUsScript::iterationCounter, 0);
  EXPECT_FALSE(GameController::banner);
}

}  // namespace
}  // namespace tl
