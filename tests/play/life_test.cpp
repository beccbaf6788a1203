// Life between the child's actions, in the real scenes under the headless host: the menu's Play
// breathes, the narrator sways and blinks, bubbles and stars drift behind the loading and menu
// screens; all of it the same from run to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/core/log.h"

namespace tl {
namespace {

// Each call builds a separate game that the caller owns, so two calls share no scene state.
// DriftAfter depends on this when its results are compared.
std::unique_ptr<Game> Open(int scene) {
  Debug::Clear();
  auto game = std::make_unique<Game>(GameSetup{});
  game->Start(scene);
  game->Frame();
  return game;
}

TEST(Life, ThePlayControlBreathesAndStillOpensTheSelection) {
  auto game = Open(1);
  GameObject* play = game->engine().FindById("play");
  ASSERT_NE(play, nullptr);
  // Both start outside the expected scales, so the first frame replaces them and the limits below
  // judge only sizes that were really seen.
  float low = 10, high = 0;
  for (int f = 0; f < 2 * 60; ++f) {
    game->Frame();
    low = std::min(low, play->localScale().x);
    high = std::max(high, play->localScale().x);
    ASSERT_FLOAT_EQ(play->localScale().x, play->localScale().y) << "it grows evenly";
  }
  EXPECT_NEAR(low, 1, 0.01f);
  EXPECT_GT(high, 1.05f);
  EXPECT_LT(high, 1.1f) << "a breath, not a jump";
  game->Tap(2.2f, -2.1f);  // OK on the privacy notice of a first launch
  game->Tap(0, -1.2f);
  // Polls for the scene change and stops as soon as scene 2 is active. After 600 frames it gives
  // up, and the check below then reports the failure.
  for (int n = 0; n < 600 && game->engine().ActiveSceneIndex() != 2; ++n) game->Frame();
  EXPECT_EQ(game->engine().ActiveSceneIndex(), 2);
}

TEST(Life, TheNarratorSwaysAsOnePictureAndBlinks) {
  auto game = Open(5);
  game->Seconds(5.0);  // the intro has walked the narrator in
  const char* parts[] = {"char/figure", "char/idle", "char/mouth", "char/arm"};
  std::vector<GameObject*> pictures;
  for (const char* id : parts) {
    pictures.push_back(game->engine().FindById(id));
    ASSERT_NE(pictures.back(), nullptr) << id;
  }
  GameObject* blink = game->engine().FindById("char/blink");
  ASSERT_NE(blink, nullptr);
  // Zero is upright, so passing both limits below takes a lean of more than one degree to each
  // side. The angle has to be signed: a lean of -2 read as 358 would break the upper limit.
  float low = 0, high = 0;
  bool blinked = false;
  for (int f = 0; f < 6 * 60; ++f) {
    game->Frame();
    const float z = pictures[0]->localEulerAngles().z;
    // Exact equality with the figure's angle in the same frame: a part that lagged by even one
    // frame would show a seam.
    for (GameObject* p : pictures) ASSERT_EQ(p->localEulerAngles().z, z) << p->Path() << " parts from the body";
    low = std::min(low, z);
    high = std::max(high, z);
    // Latched over the frames, since the eyes may be open again when the loop ends.
    blinked = blinked || blink->activeInHierarchy();
  }
  EXPECT_LT(low, -1);
  EXPECT_GT(high, 1);
  // The larger lean of the two sides counts: -2.1 and 1.8 give 2.1, which passes.
  EXPECT_LE(std::max(-low, high), 2.5f) << "a gentle sway";
  EXPECT_TRUE(blinked);
}

struct DriftCase {
  int scene;
  std::vector<std::string> emitters;
};

class Drift : public ::testing::TestWithParam<DriftCase> {};

// Where every drifting particle of the scene is after `seconds`.
std::vector<float> DriftAfter(int scene, const std::vector<std::string>& emitters, double seconds) {
  auto game = Open(scene);
  game->Seconds(seconds);
  std::vector<float> at;
  for (const std::string& id : emitters) {
    const GameObject* o = game->engine().FindById(id);
    if (!o || !o->particles()) {
      // ASSERT macros need a void function, so a missing emitter is recorded as a failure and
      // skipped.
      ADD_FAILURE() << "no drifting particles \"" << id << "\"";
      continue;
    }
    EXPECT_EQ(o->particles()->layer, DrawLayer::Background) << id << " drifts behind the scene's controls";
    // Without this, two runs that both showed nothing would compare as equal.
    EXPECT_FALSE(o->particles()->Particles().empty()) << id << " shows nothing after " << seconds << " s";
    for (const Particle& p : o->particles()->Particles()) {
      // Flattened in emitter and particle order, so (1, 2) and (3, 4) become 1, 2, 3, 4 and a
      // changed count or order also differs.
      at.push_back(p.pos.x);
      at.push_back(p.pos.y);
    }
  }
  return at;
}

TEST_P(Drift, BubblesAndStarsDriftTheSameWayEveryRun) {
  const std::vector<float> first = DriftAfter(GetParam().scene, GetParam().emitters, 3.0);
  EXPECT_EQ(first, DriftAfter(GetParam().scene, GetParam().emitters, 3.0));
}

// Any scene other than 0 is named Menu, so a third case needs its own name here: test names must
// be unique.
INSTANTIATE_TEST_SUITE_P(
    Screens, Drift,
    ::testing::Values(DriftCase{0,
                                {"loading-drift-bubbles-left", "loading-drift-bubbles-right", "loading-drift-stars"}},
                      DriftCase{1, {"menu-drift-bubbles", "menu-drift-stars-left", "menu-drift-stars-right"}}),
    [](const auto& info) { return info.param.scene == 0 ? std::string("Loading") : std::string("Menu"); });

}  // namespace
}  // namespace tl
