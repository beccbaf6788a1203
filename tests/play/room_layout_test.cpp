// The rooms as a player sees them: on a phone wider than 3:2 the scene's own wall and floor fill
// the whole screen (no plain bars at the sides), in every experiment the corner controls keep
// clear of the step buttons, and the house-ad banner covers no control of a scene it shows in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "framework/game_controller.h"
#include "platform/ads/ads.h"
#include "platform/core/call_log.h"
#include "platform/core/log.h"
#include "platform/render/canvas.h"
#include "platform/render/counting_backend.h"
#include "platform/settings/settings.h"
#include "support/experiments.h"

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

INSTANTIATE_TEST_SUITE_P(Experiments, ExperimentRoom, ::testing::ValuesIn(ExperimentScenes()));

// Where the house banner is drawn on a screen of this size: the bounds of what the ads draw.
Rect HouseBanner(const Viewport& viewport) {
  Settings settings(MakeMemoryStorage());
  CallLog log;
  auto ads = MakeHouseAds(settings, log, [] { return true; });
  ads->Initialize();
  ads->ShowBanner();
  CountingBackend backend;  // ids for the textures, nothing drawn: the canvas keeps what the ads drew
  Canvas canvas(&backend, "/nonexistent-art", "/nonexistent-font.ttf");
  ads->Draw(canvas, viewport);
  Rect r;
  const auto& v = canvas.List().Vertices();
  for (const auto& p : v) {
    if (r.empty) r = {p.x, p.y, p.x, p.y, false};
    r.minX = std::min(r.minX, p.x), r.maxX = std::max(r.maxX, p.x);
    r.minY = std::min(r.minY, p.y), r.maxY = std::max(r.maxY, p.y);
  }
  return r;
}

// The scenes with the banner and controls: the menu and the selection board. Every control counts, also
// those of panels that open later (privacy, exit, rate-us), as the banner is drawn over them.
class BannerScene : public SceneOnAPhone {};

TEST_P(BannerScene, TheBannerCoversNoControlInThePhonesView) {
  game_->engine().SetScreenSize(2532, 1170);  // the browser test's phone: 844 x 390 CSS px at ratio 3
  const Rect banner = HouseBanner(game_->engine().viewport());
  ASSERT_FALSE(banner.empty) << "the house ads drew no banner";
  int controls = 0;
  for (GameObject* o : game_->engine().AllObjects()) {
    if (!o->button() || !o->sprite()) continue;
    ++controls;
    EXPECT_FALSE(Drawn(*o).Intersects(banner)) << "the banner covers " << o->Path();
  }
  EXPECT_GT(controls, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BannerScene, ::testing::Range(1, 3));

}  // namespace
}  // namespace tl
