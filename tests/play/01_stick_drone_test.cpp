// The real stick drone scene played as a child would: the step buttons, each piece dragged onto the
// frame, the cutter and the glue on the four sticks, the button that makes the drone fly, the prize
// and the card that leads back to the experiments. The same moves, kept as an input script, replay
// through the program to the same final state.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "play/walkthrough.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::Contains;

constexpr Vec2 kFrame{0, -2.3f};  // the middle of the frame area on the table

constexpr char kFolder[] = "01_stick_drone";

// The view the camera shows, in world units.
constexpr float kHalfWidth = 7.5f, kHalfHeight = 5;

// Each wire's mounted picture and the battery and motor it joins.
struct Wiring {
  const char *wire, *battery, *motor;
};
constexpr Wiring kWiring[] = {{"mounted-13", "mounted-11", "mounted-7"},
                              {"mounted-14", "mounted-10", "mounted-8"},
                              {"mounted-15", "mounted-12", "mounted-9"}};

// The corners of every shown picture of o's subtree, in world units.
void CollectCorners(const GameObject& o, std::vector<Vec2>& out) {
  if (!o.activeInHierarchy()) return;
  if (const Sprite* s = o.sprite(); s && s->enabled) {
    const Affine2 world = o.LocalToWorld();
    for (float fx : {0.0f, 1.0f})
      for (float fy : {0.0f, 1.0f})
        out.push_back(world.Apply({(fx - s->pivot.x) * s->size.x, (fy - s->pivot.y) * s->size.y}));
  }
  for (const GameObject* c : o.children()) CollectCorners(*c, out);
}

class StickDrone : public ExperimentWalkthrough {
 public:
  StickDrone() : ExperimentWalkthrough(kFolder) {}

 protected:
  // Each piece of a group dragged onto the frame; it gives way to its mounted image, and the hint
  // moves on to the next piece.
  void PlaceGroup(const std::string& prefix, int pieces) {
    for (int i = 0; i < pieces; ++i) {
      const std::string id = prefix + std::to_string(i);
      SCOPED_TRACE(id);
      ASSERT_TRUE(Object(id).collider()->enabled) << "piece not ready";
      Drag(id, kFrame);
      Seconds(1.2);
      EXPECT_FALSE(Object(id).activeSelf()) << "replaced by its mounted image";
      if (i + 1 < pieces) ExpectHintOnVisibleTarget();
    }
  }
  // The tool dragged onto each of the four sticks in turn.
  void WorkSticks(const std::string& tool) {
    for (int i = 0; i < 4; ++i) {
      const std::string stick = "mounted-" + std::to_string(i);
      SCOPED_TRACE(tool + " on " + stick);
      ASSERT_TRUE(Object(stick).collider()->enabled) << "stick not ready";
      Drag(tool, stick);
      Seconds(2.7);
      if (i < 3) ExpectHintOnVisibleTarget();
    }
  }

  // The whole experiment, checking the end of every group; the named steps keep their calls.
  void PlayToTheEnd() override {
    Step("sticks arrive", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    Step("frame built", [&] {
      PlaceGroup("stick-", 4);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(Object("mounted-" + std::to_string(i)).activeSelf());
    });

    TapStepButton(1);
    ExpectHintOnVisibleTarget();
    Step("sticks cut", [&] {
      WorkSticks("item-1-cutter");
      Seconds(1.2);
      EXPECT_FALSE(Object("item-1-cutter").collider()->enabled) << "the cutter rests off the table";
      EXPECT_TRUE(Object("mounted-0-scrap").activeSelf());
    });

    TapStepButton(2);
    Seconds(1.0);
    for (int i = 0; i < 4; ++i)
      EXPECT_FALSE(Shown("mounted-" + std::to_string(i) + "-scrap")) << "the scraps are swept into the tray";
    EXPECT_FALSE(Shown("item-1-cutter")) << "the cutter has left the table";
    ExpectHintOnVisibleTarget();
    Step("sticks glued", [&] {
      WorkSticks("item-2-glue");
      Seconds(1.2);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(Object("mounted-" + std::to_string(i) + "-glued").activeSelf());
    });

    TapStepButton(3);  // the hub
    TapStepButton(4);
    ExpectHintOnVisibleTarget();
    PlaceGroup("arm-", 3);
    TapStepButton(5);
    ExpectHintOnVisibleTarget();
    Step("motors mounted", [&] { PlaceGroup("motor-", 3); });
    TapStepButton(6);
    ExpectHintOnVisibleTarget();
    PlaceGroup("battery-", 3);
    TapStepButton(7);
    ExpectHintOnVisibleTarget();
    PlaceGroup("wire-", 3);
    ExpectEachWireJoinsItsBatteryAndMotor();
    TapStepButton(8);
    ExpectHintOnVisibleTarget();
    PlaceGroup("fan-", 3);
    for (int i = 4; i < 19; ++i) EXPECT_TRUE(Object("mounted-" + std::to_string(i)).activeSelf()) << i;

    Step("drone flying", [&] {
      const Vec3 parked = Object("drone").position();
      TapStepButton(9);
      Seconds(2.6);
      EXPECT_TRUE(Object("drone").animator()->enabled());
      EXPECT_GT(Object("drone").position().y, parked.y + 1) << "the drone is up in the air";
      EXPECT_TRUE(Object("mounted-16").animator()->enabled()) << "the fans spin";
      EXPECT_GT(Object("drone-dust").particles()->PlayCount(), 0) << "dust blows off the mat";
      for (const char* air : {"drone-air-0", "drone-air-1", "drone-air-2"}) EXPECT_TRUE(Shown(air)) << air;
      FollowTheFlight(parked.xy());
    });

    Step("celebration", [&] {
      TapStepButton(10);  // the prize, after the character's line about the flight
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-10-trophy"));
      EXPECT_TRUE(Shown("ending/card")) << "the way on is offered";
    });
  }

  // A wire's picture reaches from its battery's top to the side of its motor that faces it.
  void ExpectEachWireJoinsItsBatteryAndMotor() {
    for (const Wiring& w : kWiring) {
      const GameObject& wire = Object(w.wire);
      ASSERT_TRUE(wire.activeInHierarchy()) << w.wire;
      const Vec2 battery = At(w.battery), motor = At(w.motor);
      const Vec2 batteryTop{battery.x, battery.y + Object(w.battery).sprite()->size.y / 2};
      const Vec2 toward{battery.x - motor.x, battery.y - motor.y};
      const float length = std::hypot(toward.x, toward.y);
      const Vec2 motorSide{motor.x + 0.35f * toward.x / length, motor.y + 0.35f * toward.y / length};
      EXPECT_LT(OffSprite(wire, batteryTop), 0.1f) << w.wire << " starts at " << w.battery;
      EXPECT_LT(OffSprite(wire, motorSide), 0.1f) << w.wire << " reaches " << w.motor;
    }
  }

  // Frame by frame through the flight until the narrator has explained it: the whole drone stays in
  // view, its shadow follows it on the mat, it climbs high, loops over the right of the room and
  // comes back to hover over the mat; its fans spin up rather than start at full speed.
  void FollowTheFlight(Vec2 parked) {
    float highest = -10, rightmost = -10;
    std::vector<Vec2> corners;
    for (int f = 0; f < 6 * 60; ++f) {
      Frames(1);
      corners.clear();
      CollectCorners(Object("drone"), corners);
      for (const Vec2& c : corners) {
        ASSERT_LE(std::abs(c.x), kHalfWidth) << "frame " << f << ": the drone leaves the view";
        ASSERT_LE(std::abs(c.y), kHalfHeight) << "frame " << f << ": the drone leaves the view";
      }
      const Vec2 at = At("drone");
      highest = std::max(highest, at.y);
      rightmost = std::max(rightmost, at.x);
      ASSERT_TRUE(Shown("drone-shadow"));
      EXPECT_NEAR(At("drone-shadow").x, at.x, 0.05f) << "the shadow stays under the drone (a frame behind)";
    }
    EXPECT_GT(highest, parked.y + 4) << "it flies high";
    EXPECT_GT(rightmost, parked.x + 3) << "it loops across the room";
    const Vec2 hover = At("drone");
    EXPECT_NEAR(hover.x, parked.x, 0.3f) << "it hovers over the mat again";
    EXPECT_GT(hover.y, parked.y + 1);
    EXPECT_LT(Object("drone-shadow").localScale().x, 1) << "the shadow is smaller under the drone in the air";
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("sticks arrive"), Contains("OneShotSound 13")) << "the item lands";
    EXPECT_THAT(Calls("frame built"), Contains("OneShotSound 17")) << "the group is finished";
    EXPECT_THAT(Calls("sticks cut"), Contains("OneShotSound 2")) << "the saw";
    EXPECT_THAT(Calls("sticks glued"), Contains("OneShotSound 19")) << "the squeeze";
    EXPECT_EQ(std::count(Calls("motors mounted").begin(), Calls("motors mounted").end(), "OneShotSound 7"), 3)
        << "each motor whirrs as it is mounted";
    EXPECT_THAT(Calls("drone flying"), Contains("AudioSourceLoop 6 true"));
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
    const GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_THAT(game().recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/06.ogg"))
        << "the drone buzzes on";
  }

  std::string KeptScriptHeadline() const override {
    return "The stick drone played from the intro to the celebration, in world coordinates.";
  }
  // The end of the experiment, not some other state both runs happen to share.
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "mounted-18")); }

  void CheckPlayedAgain() override { EXPECT_FALSE(Object("mounted-0").activeSelf()) << "a fresh table"; }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<StickDrone>(); }};

}  // namespace
}  // namespace tl
