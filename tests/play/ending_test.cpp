// The card at the end of every experiment: laid out in the middle over the dimmed room with the
// experiment's own picture, confetti between the room and the card, and a star that is stored the
// moment the prize arrives and lands on the card with a bounce.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/game.h"
#include "framework/ending_celebration.h"
#include "shell/stars.h"
#include "support/experiments.h"

namespace tl {
namespace {

class EndingTest : public ::testing::Test {
 protected:
  void Open(int scene) {
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(scene);
    game_->Frame();
    celebration_ = game_->engine().FindScript<EndingCelebration>();
    ASSERT_NE(celebration_, nullptr);
  }
  GameObject& Object(const std::string& id) const {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  std::unique_ptr<Game> game_;
  EndingCelebration* celebration_ = nullptr;
};

class EveryEnding : public EndingTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryEnding, CardSitsInTheMiddleOverTheDimWithItsOwnPicture) {
  Open(GetParam());
  ASSERT_EQ(celebration_->panel, &Object("ending/card"));
  ASSERT_EQ(celebration_->star, &Object("ending/star"));
  GameObject& card = Object("ending/card");
  EXPECT_TRUE(card.image() && card.image()->fullScreen && card.image()->catchTouches) << "the room is dimmed";
  const Vec3 at = Object("ending/panel").position();
  EXPECT_NEAR(at.x, 0, 1e-4);
  EXPECT_NEAR(at.y, 0, 1e-4);

  for (const char* id : {"ending/title", "ending/experiments-caption", "ending/again-caption"})
    EXPECT_GE(Object(id).text()->size, 0.4f) << id;

  const int dim = card.sprite()->order, front = Object("ending/panel").sprite()->order;
  for (ParticleEffect* c : celebration_->confetti) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->layer, card.sprite()->layer);
    EXPECT_GT(c->order, dim) << "above the dimmed room";
    EXPECT_LT(c->order, front) << "behind the card";
  }
  // What was made: the picture the experiment's own intro shows, not another experiment's.
  EXPECT_EQ(Object("ending/made").sprite()->image, Object("popup/picture").sprite()->image);
}

INSTANTIATE_TEST_SUITE_P(Experiments, EveryEnding, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

TEST_F(EndingTest, ThePrizeStoresTheStarAtOnceAndTheCardAwardsItWithABounce) {
  Open(5);
  GameObject& star = Object("ending/star");
  const Vec3 rest = star.localPosition();
  EXPECT_FALSE(HasStar(5));

  celebration_->prize->SetActive(true);
  game_->Frame();
  EXPECT_EQ(game_->settings().GetInt(StarKey(5)), 1) << "kept before the show";
  EXPECT_FALSE(HasStar(3)) << "only this experiment's";
  EXPECT_FALSE(Object("ending/card").activeSelf());

  game_->Seconds(celebration_->delay + 0.05);
  ASSERT_TRUE(Object("ending/card").activeSelf());
  EXPECT_FLOAT_EQ(star.localScale().x, 0) << "no star before the card has opened";

  // Through the grow and the hop: the star rises above its place, then comes to rest on it.
  float highest = rest.y;
  for (int f = 0; f < 120; ++f) {
    game_->Frame();
    highest = std::max(highest, star.localPosition().y);
  }
  EXPECT_GT(highest, rest.y + 0.2f);
  EXPECT_NEAR(star.localPosition().y, rest.y, 1e-4);
  EXPECT_NEAR(star.localScale().x, 1, 1e-4);
  EXPECT_NEAR(star.localScale().y, 1, 1e-4);
  EXPECT_TRUE(Object("ending/panel").activeInHierarchy());
}

}  // namespace
}  // namespace tl
