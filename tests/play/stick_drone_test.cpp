// The real stick drone scene played as a child would: the step buttons, each piece dragged onto the
// frame, the cutter and the glue on the four sticks, and the button that makes the drone fly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "experiments/stick_drone/sticks_draging.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

constexpr int kStickDrone = 3;
constexpr Vec2 kFrame{0, -1.3f};  // the middle of the frame area on the table

class StickDroneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(1);  // the menu makes the services object
    game_->Frame();
    game_->engine().RequestSceneLoad(kStickDrone);
    game_->Frames(2);
    ASSERT_EQ(game_->engine().ActiveSceneIndex(), kStickDrone);
  }

  GameObject& O(const std::string& id) const {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  Vec2 At(const std::string& id) const { return O(id).position().xy(); }
  // Waits, as a player would, until the button shows up, then taps it.
  void TapButton(int k) {
    const std::string id = "btn-" + std::to_string(k);
    for (int n = 0; !O(id).activeInHierarchy(); ++n) {
      ASSERT_LT(n, 60 * 40) << id << " never shows";
      game_->Frame();
    }
    game_->Seconds(0.5);
    const Vec2 p = At(id);
    game_->Tap(p.x, p.y);
    game_->Seconds(1.2);  // the item flies to its place
  }
  void Drag(Vec2 from, Vec2 to) {
    game_->Press(from.x, from.y);
    game_->Move((from.x + to.x) / 2, (from.y + to.y) / 2);
    game_->Move(to.x, to.y);
    game_->Release();
  }
  void PlaceGroup(const char* prefix, int pieces) {
    for (int i = 0; i < pieces; ++i) {
      const std::string id = prefix + std::to_string(i);
      SCOPED_TRACE(id);
      ASSERT_TRUE(O(id).collider()->enabled) << "piece not ready";
      Drag(At(id), kFrame);
      game_->Seconds(1.2);
      EXPECT_FALSE(O(id).activeSelf()) << "replaced by its mounted image";
    }
  }
  void WorkSticks(const std::string& tool) {
    for (int i = 0; i < 4; ++i) {
      const std::string stick = "mounted-" + std::to_string(i);
      SCOPED_TRACE(tool + " on " + stick);
      ASSERT_TRUE(O(stick).collider()->enabled) << "stick not ready";
      Drag(At(tool), At(stick));
      game_->Seconds(2.7);
    }
  }

  std::unique_ptr<Game> game_;
};

TEST_F(StickDroneTest, PlaysFromTheIntroToTheFlyingDrone) {
  TapButton(0);
  PlaceGroup("stick-", 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(O("mounted-" + std::to_string(i)).activeSelf());

  TapButton(1);
  WorkSticks("item-1-cutter");
  game_->Seconds(1.2);
  EXPECT_FALSE(O("item-1-cutter").collider()->enabled) << "the cutter rests off the table";
  EXPECT_TRUE(O("mounted-0-scrap").activeSelf());

  TapButton(2);
  WorkSticks("item-2-glue");
  game_->Seconds(1.2);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(O("mounted-" + std::to_string(i) + "-glued").activeSelf());

  TapButton(3);  // the hub
  TapButton(4);
  PlaceGroup("arm-", 3);
  TapButton(5);
  PlaceGroup("motor-", 3);
  TapButton(6);
  PlaceGroup("battery-", 3);
  TapButton(7);
  PlaceGroup("wire-", 3);
  TapButton(8);
  PlaceGroup("fan-", 3);
  for (int i = 4; i < 19; ++i) EXPECT_TRUE(O("mounted-" + std::to_string(i)).activeSelf()) << i;

  const Vec3 parked = O("drone").position();
  TapButton(9);
  game_->Seconds(2.6);
  EXPECT_TRUE(O("drone").animator()->enabled());
  EXPECT_GT(O("drone").position().y, parked.y + 1) << "the drone is up in the air";
  EXPECT_TRUE(O("mounted-16").animator()->enabled()) << "the fans spin";
  EXPECT_THAT(Debug::Warnings(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace tl
