// The rooms as a player sees them: on a phone wider than 3:2 the scene's own wall and floor fill
// the whole screen (no plain bars at the sides), and in every experiment the corner controls
// keep clear of the step buttons.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"

namespace tl {
namespace {

Rect Drawn(const GameObject& o) {
  const Sprite& s = *o.sprite();
  const Vec3 p = o.position(), k = o.localScale();
  const Vec2 size{s.size.x * k.x, s.size.y * k.y};
  return {p.x - s.pivot.x * size.x, p.y - s.pivot.y * size.y, p.x + (1 - s.pivot.x) * size.x,
          p.y + (1 - s.pivot.y) * size.y, false};
}

class SceneOnAPhone : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(GetParam());
    game_->Frames(2);
    ASSERT_EQ(game_->engine().ActiveSceneIndex(), GetParam());
  }
  std::unique_ptr<Game> game_;
};

// 20:9 and 2.4:1, the widest phones in landscape.
TEST_P(SceneOnAPhone, TheBackgroundFillsAWideScreen) {
  for (auto [w, h] : {std::pair{2400, 1080}, std::pair{2520, 1050}}) {
    game_->engine().SetScreenSize(w, h);
    const Rect view = game_->engine().viewport().VisibleWorld();
    std::vector<Rect> room;
    for (GameObject* o : game_->engine().AllObjects())
      if (o->activeInHierarchy() && o->sprite() && o->sprite()->enabled && o->sprite()->layer == DrawLayer::Background)
        room.push_back(Drawn(*o));
    int bare = 0;
    Vec2 first;
    for (float x = view.minX; x <= view.maxX; x += 0.1f)
      for (float y = view.minY; y <= view.maxY; y += 0.5f) {
        bool covered = false;
        for (const Rect& r : room) covered = covered || r.Contains({x, y});
        if (!covered && bare++ == 0) first = {x, y};
      }
    EXPECT_EQ(bare, 0) << w << "x" << h << ": the room leaves (" << first.x << ", " << first.y << ") bare";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneOnAPhone, ::testing::Range(0, 13));

class ExperimentRoom : public SceneOnAPhone {};

TEST_P(ExperimentRoom, HomeAndBackKeepClearOfTheStepButtons) {
  const GameController* gc = game_->engine().FindScript<GameController>();
  ASSERT_NE(gc, nullptr);
  for (const char* id : {"nav/back", "nav/home"}) {
    const GameObject* corner = game_->engine().FindById(id);
    ASSERT_NE(corner, nullptr) << id;
    for (const GameObject* b : gc->Btn) {
      if (!b || !b->sprite()) continue;
      EXPECT_FALSE(Drawn(*corner).Intersects(Drawn(*b))) << id << " covers " << b->Path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Experiments, ExperimentRoom, ::testing::Range(3, 13));

}  // namespace
}  // namespace tl
