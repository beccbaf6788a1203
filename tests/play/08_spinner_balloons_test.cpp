// The real spinner and balloons scene played as a child would: the spinner to the work place, its
// circles down to the mat, a balloon on each circle, the circles back on the wheel, the pump's hose
// filling each balloon, the stick setting the balls on the mat, the taps on the wheel's balloons
// (the air pushes a ball one way, the wheel spins the other way and slows to a stop), the prize and
// the card. The same moves, kept as an input script, replay through the program to the same state.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "experiments/08_spinner_balloons/spinner_balloons.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr Vec2 kMat{0.9f, -2.35f};     // the paper sheet on the table
constexpr Vec2 kSpinner{1.3f, 0.86f};  // where the spinner stands
constexpr Vec2 kAside{-3.0f, 1.0f};    // on the wall, beside every target
constexpr float kTableTop = -1.0f;     // the back edge of the table
constexpr float kTableFront = -4.0f;

std::string Id(const char* prefix, int i) { return prefix + std::to_string(i); }

constexpr char kFolder[] = "08_spinner_balloons";

class SpinnerBalloons : public ExperimentWalkthrough {
 public:
  SpinnerBalloons() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment8& Script() {
    auto* s = Object("exp8").GetScript<Experment8>();
    if (!s) ADD_FAILURE() << "no Experment8 in the scene";
    return *s;
  }
  bool Ready(const std::string& id) { return Shown(id) && Object(id).collider()->enabled; }
  void WaitReady(const std::string& id) {
    WaitUntil([&] { return Ready(id); }, 30, id + " to be ready");
  }
  // The drawn width of a sprite in world units.
  float Drawn(const std::string& id) {
    const GameObject& o = Object(id);
    const Vec2 a = o.LocalToWorld().Apply({0, 0}), b = o.LocalToWorld().Apply({o.sprite()->size.x, 0});
    return std::hypot(b.x - a.x, b.y - a.y);
  }
  float WheelAngle() { return Object("spinner-wheel").localEulerAngles().z; }
  // The pointer on the middle of what is to be tapped (a balloon's point is its neck).
  void TapOn(const std::string& id) { Tap(Object(id).ColliderBounds().Center()); }

  void SpinnerToTheWorkPlace() {
    Step("spinner arrives", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    Step("spinner placed", [&] {
      Drag("item-0-spinner", kSpinner);
      Seconds(1.2);
      EXPECT_NEAR(At("item-0-spinner").x, kSpinner.x, 1e-3);
      EXPECT_NEAR(At("item-0-spinner").y, kSpinner.y, 1e-3);
      EXPECT_FLOAT_EQ(Object("item-0-spinner").localScale().x, 0.9f);
      EXPECT_FALSE(Shown("spinner-spot")) << "the drop ring goes once the spinner stands on it";
    });
    WaitReady("circle-0");  // after the character's line
    ExpectHintOnVisibleTarget();
  }
  void CirclesDown() {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("circle ", i));
      const std::string id = Id("circle-", i);
      ASSERT_TRUE(Ready(id));
      const Rect touch = Object(id).ColliderBounds();
      EXPECT_GE(std::min(touch.maxX - touch.minX, touch.maxY - touch.minY), 1.0f) << "big enough to touch";
      EXPECT_GE(Drawn(id), 1.0f) << "and drawn as big";
      Drag(id, kMat);
      Seconds(1.2);
      EXPECT_NEAR(At(id).y, -2.2f, 1e-3) << "on the mat";
      EXPECT_FALSE(Object(id).collider()->enabled);
      if (i < 2) {
        EXPECT_TRUE(Ready(Id("circle-", i + 1)));
        ExpectHintOnVisibleTarget();
      }
    }
  }
  void BalloonsOnTheCircles() {
    Step("balloons arrive", [&] { TapStepButton(1); });
    ExpectHintOnVisibleTarget();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("balloon ", i));
      ASSERT_TRUE(Ready(Id("balloon-", i)));
      Drag(Id("balloon-", i), kMat);
      Seconds(2.2);  // the move and the wobble
      EXPECT_FALSE(Shown(Id("balloon-", i)));
      EXPECT_TRUE(Shown(Id("circle-", i) + "-balloon")) << "the balloon sits on its circle";
      ExpectHintOnVisibleTarget();
    }
  }
  void CirclesBack() {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("circle back ", i));
      const std::string id = Id("circle-", i);
      ASSERT_TRUE(Ready(id));
      const Vec3 home = Script().circlePos[static_cast<size_t>(i)];
      Drag(id, kSpinner);
      Seconds(1.2);
      EXPECT_NEAR(At(id).x, home.x, 1e-3) << "back where it was first picked";
      EXPECT_NEAR(At(id).y, home.y, 1e-3);
      EXPECT_FALSE(Shown("spinner-pick-ring")) << "the ring marks the mat only in the first pass";
      // Its balloon lies along the rim, pointing the way the wheel will turn (counter-clockwise).
      const Vec2 out{At(id).x - At("spinner-wheel").x, At(id).y - At("spinner-wheel").y};
      const float tangent = std::atan2(out.y, out.x) + 1.5707963f;
      const float along = Object(id + "-balloon").eulerAngles().z * 0.0174533f + 1.5707963f;
      EXPECT_NEAR(std::cos(along - tangent), 1.0f, 1e-3);
      if (i < 2) ExpectHintOnVisibleTarget();
    }
  }
  void BallsWithTheStick() {
    Step("stick arrives", [&] { TapStepButton(2); });
    ExpectHintOnVisibleTarget();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("stick ", i));
      ASSERT_TRUE(Ready("item-4-stick"));
      EXPECT_TRUE(Shown(Id("stick-ball-", i))) << "the stick carries the ball";
      Drag("item-4-stick", kMat);
      Seconds(1.2);
      ASSERT_TRUE(Shown(Id("spinner-ball-", i)));
      const Vec2 ball = At(Id("spinner-ball-", i));
      EXPECT_NEAR(ball.y, -2.3f, 1e-3) << "on the mat";
      if (i < 2) {
        EXPECT_TRUE(Shown("item-4-stick")) << "back in its cup for the next ball";
        EXPECT_FALSE(Shown(Id("stick-ball-", i))) << "it left its ball on the mat";
        EXPECT_TRUE(Shown(Id("stick-ball-", i + 1)));
        ExpectHintOnVisibleTarget();
      }
    }
    EXPECT_FALSE(Shown("item-4-stick")) << "after the third ball the stick is put away";
  }
  // Each tap lets one balloon on the wheel go: while it empties it shrinks and the wheel turns
  // faster and faster; then the wheel slows down until it stops. Its air pushes the ball the
  // other way along the mat, where it stays.
  void BalloonTaps() {
    TapStepButton(3);
    WaitReady("circle-0-balloon");  // after the character's line
    ExpectHintOnVisibleTarget();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("tap ", i));
      const std::string balloon = Id("circle-", i) + "-balloon";
      ASSERT_TRUE(Ready(balloon));
      const Vec2 ball = At(Id("spinner-ball-", i));
      TapOn(balloon);
      float angle = WheelAngle(), speed = 0, size = Object(balloon).localScale().y;
      for (int f = 0; f < 50; ++f) {  // the balloon empties for 1 s
        Frames(1);
        EXPECT_GT(WheelAngle(), angle) << "the wheel turns counter-clockwise, frame " << f;
        EXPECT_GT(Script().WheelSpeed(), speed) << "and faster while the air rushes out, frame " << f;
        EXPECT_LT(Object(balloon).localScale().y, size) << "the balloon shrinks as it empties, frame " << f;
        EXPECT_LT(At(Id("spinner-ball-", i)).x, ball.x) << "the ball is pushed the other way, frame " << f;
        EXPECT_TRUE(Shown(Id("circle-", i) + "-air")) << "the air rushing out, frame " << f;
        angle = WheelAngle(), speed = Script().WheelSpeed(), size = Object(balloon).localScale().y;
      }
      Seconds(0.5);
      EXPECT_LT(Script().WheelSpeed(), speed) << "slowing down";
      EXPECT_GT(Script().WheelSpeed(), 0.0f);
      WaitUntil([&] { return Script().WheelSpeed() == 0; }, 4, "the wheel to stop");
      const float still = WheelAngle();
      Seconds(0.5);
      EXPECT_EQ(WheelAngle(), still) << "stopped";
      const GameObject& b = Object(Id("spinner-ball-", i));
      EXPECT_TRUE(b.body()->dynamic);
      EXPECT_NEAR(b.position().y, ball.y, 1e-3) << "it rolled along the mat";
      EXPECT_TRUE(Shown(Id("circle-", i) + "-flat"));
      EXPECT_FALSE(Shown(balloon));
      EXPECT_FALSE(Shown(Id("circle-", i) + "-air"));
      if (i < 2) ExpectHintOnVisibleTarget();
    }
    ExpectHintOnVisibleTarget();  // on the trophy
  }

  void PlayToTheEnd() override {
    SpinnerToTheWorkPlace();
    Step("circles down", [&] { CirclesDown(); });
    BalloonsOnTheCircles();
    Step("circles back", [&] { CirclesBack(); });
    Step("pump", [&] {
      Seconds(0.5);
      EXPECT_TRUE(Shown("btn-4"));
      EXPECT_TRUE(Shown("arrows/arrow")) << "the arrow points at the pump's button";
      ExpectHintOnVisibleTarget();
      TapStepButton(4);
      EXPECT_FALSE(Shown("arrows/arrow"));
      EXPECT_FALSE(Shown("spinner-pump"));
      EXPECT_TRUE(Shown("spinner-pump-pressed"));
      // Every balloon grows only while the hose's nozzle is at its neck.
      std::vector<float> sizes(3);
      for (int f = 0; f < 240; ++f) {
        for (int i = 0; i < 3; ++i) {
          const std::string id = Id("circle-", i) + "-balloon";
          const float size = Object(id).localScale().y;
          if (size > sizes[static_cast<size_t>(i)] + 1e-6f && f > 0) {
            ASSERT_TRUE(Shown("spinner-hose")) << id << " frame " << f;
            const Vec2 tip = At("spinner-hose-end");
            const Vec2 d{tip.x - At(id).x, tip.y - At(id).y};
            EXPECT_LT(std::hypot(d.x, d.y), 0.15f) << "the hose fills " << id << ", frame " << f;
          }
          sizes[static_cast<size_t>(i)] = size;
        }
        Frames(1);
      }
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Object(Id("circle-", i) + "-balloon").localScale().y, 1.0f, 1e-3) << "blown up";
      EXPECT_FALSE(Shown("spinner-hose")) << "back with the pump";
    });
    Step("balls set", [&] { BallsWithTheStick(); });
    Step("tap balloons", [&] { BalloonTaps(); });
    Step("celebration", [&] {
      WaitUntil([&] { return !Controller().TextScript->lineShown().empty(); }, 5, "the last line");
      EXPECT_THAT(Controller().TextScript->lineShown(), ::testing::HasSubstr("spin the other way"))
          << "what happened";
      WaitUntil([&] { return Controller().TextScript->lineShown().empty(); }, 15, "the last line to end");
      TapStepButton(9);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-9-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
      EXPECT_NEAR(At("ending/card").x, 0, 1e-3) << "the card sits in the middle";
    });
  }

  void CheckTheWholePlay() override {
    for (int i = 0; i < 3; ++i) {  // every freed ball ends on the table, in view
      const Vec2 b = At(Id("spinner-ball-", i));
      EXPECT_TRUE(b.y < kTableTop && b.y > kTableFront && std::abs(b.x) < 7.5f) << "ball " << i << " at " << b.x
                                                                                << ", " << b.y;
    }
    EXPECT_THAT(Calls("spinner placed"), Contains("OneShotSound 17"));
    EXPECT_THAT(Calls("spinner placed"), Contains("Particles 6 0 0"));
    EXPECT_THAT(Calls("circles down"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("circles down"), Contains("Particles 9 0 0"));
    EXPECT_THAT(Calls("circles down"), Contains("TaskSound 2"));
    EXPECT_THAT(Calls("circles back"), Contains("TaskSound 4"));
    EXPECT_THAT(Calls("pump"), Contains("OneShotSound 11"));
    EXPECT_THAT(Calls("balls set"), Contains("OneShotSound 14"));
    const StepCalls& taps = Calls("tap balloons");
    EXPECT_EQ(std::count(taps.begin(), taps.end(), "OneShotSound 25"), 3) << "each ball whooshes off";
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
    EXPECT_FALSE(HintCycles()) << "no hand hint is left behind the card";
  }

  std::string KeptScriptHeadline() const override {
    return "The spinner and balloons played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "circle-2-flat")); }

  // No balloon on a circle and none burst yet.
  void CheckPlayedAgain() override {
    EXPECT_FALSE(Shown("circle-0-balloon"));
    EXPECT_FALSE(Shown("circle-2-flat"));
    EXPECT_EQ(Script().counter, 0);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<SpinnerBalloons>(); }};

// A circle dropped beside the mat comes back, and the same circle is still the one to drag.
TEST_F(SpinnerBalloons, AMissReturnsTheCircleAndTheStepGoesOn) {
  OpenThroughMenu();
  SpinnerToTheWorkPlace();
  const Vec2 start = At("circle-0");
  Drag("circle-0", kAside);
  Frames(2);
  EXPECT_NEAR(At("circle-0").x, start.x, 1e-3);
  EXPECT_NEAR(At("circle-0").y, start.y, 1e-3);
  EXPECT_EQ(Object("circle-0").sprite()->layer, DrawLayer::Default);
  EXPECT_EQ(Script().counter, 0);
  EXPECT_FALSE(Script().stop);
  Drag("circle-0", kMat);
  Seconds(1.2);
  EXPECT_TRUE(Ready("circle-1"));
}

// Only the current object of a phase answers: the others, the balloons not yet brought and the
// stick in its cup do nothing, and a press during a placement picks nothing.
TEST_F(SpinnerBalloons, OnlyTheCurrentObjectAnswers) {
  OpenThroughMenu();
  Step("spinner arrives", [&] { TapStepButton(0); });
  Drag("item-0-spinner", kSpinner);
  Frames(10);  // the spinner is still on its way
  Tap("item-0-spinner");
  EXPECT_EQ(Script().selectedItem, nullptr) << "no pick while the spinner moves";
  WaitReady("circle-0");

  const Vec2 other = At("circle-1");
  Drag("circle-1", kMat);  // not its turn
  Frames(2);
  EXPECT_NEAR(At("circle-1").x, other.x, 1e-3);
  Tap(Vec2{-6.15f, -2.39f});  // where the first balloon will be
  Drag("circle-0", kMat);
  Frames(5);  // the circle is still moving: the next one waits for it
  Drag("circle-1", kMat);
  Frames(2);
  EXPECT_NEAR(At("circle-1").x, other.x, 1e-3) << "woken only when circle 0 is in its place";
  Seconds(1.2);
  EXPECT_EQ(Script().counter, 1);
  EXPECT_TRUE(Ready("circle-1"));
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// A balloon tapped twice sends one ball only; the next balloon sends the next ball.
TEST_F(SpinnerBalloons, ABalloonTappedTwiceSendsOneBall) {
  OpenThroughMenu();
  SpinnerToTheWorkPlace();
  CirclesDown();
  BalloonsOnTheCircles();
  CirclesBack();
  TapStepButton(4);
  BallsWithTheStick();
  TapStepButton(3);
  WaitReady("circle-0-balloon");
  TapOn("circle-0-balloon");
  Frames(5);
  TapOn("circle-0-balloon");
  Seconds(1.5);
  EXPECT_EQ(Script().counter, 1);
  EXPECT_FALSE(Object("spinner-ball-1").body()->dynamic);
  EXPECT_TRUE(Ready("circle-1-balloon"));
  TapOn("circle-1-balloon");  // while the wheel still turns
  Seconds(1.5);
  EXPECT_TRUE(Object("spinner-ball-1").body()->dynamic);
  EXPECT_FALSE(Object("spinner-ball-2").body()->dynamic);
}

// Leaving while a placement runs or while the balls fly leaves cleanly, by Back or by Home.
TEST_F(SpinnerBalloons, BackDuringAPlacementIsClean) {
  OpenThroughMenu();
  SpinnerToTheWorkPlace();
  Drag("circle-0", kMat);
  Frames(5);  // the circle is on its way to the mat
  Tap("nav/back");
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == 2; }, 10, "the selection scene");
  Frames(90);
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

TEST_F(SpinnerBalloons, HomeWhileABallFliesIsClean) {
  OpenThroughMenu();
  SpinnerToTheWorkPlace();
  CirclesDown();
  BalloonsOnTheCircles();
  CirclesBack();
  TapStepButton(4);
  BallsWithTheStick();
  TapStepButton(3);
  WaitReady("circle-0-balloon");
  TapOn("circle-0-balloon");
  Frames(20);  // the ball is on its way
  Tap("nav/home");
  WaitUntil([&] { return game().engine().ActiveSceneIndex() != 10; }, 10, "the scene to be left");
  Frames(60);
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// A second-pass circle dropped beside the spinner leaves the spinner's collider on (it was the
// target); a press on the spinner then must not pick it or start its line again.
TEST_F(SpinnerBalloons, AMissInTheSecondPassLeavesTheSpinnerInPlace) {
  OpenThroughMenu();
  SpinnerToTheWorkPlace();
  CirclesDown();
  BalloonsOnTheCircles();
  const Vec2 onMat = At("circle-0");
  Drag("circle-0", kAside);
  Frames(2);
  EXPECT_NEAR(At("circle-0").x, onMat.x, 1e-3) << "back on the mat";
  ASSERT_TRUE(Object("item-0-spinner").collider()->enabled) << "the case this test is about";
  Step("spinner pressed", [&] {
    Drag("item-0-spinner", kAside);
    Seconds(1.0);
  });
  EXPECT_NEAR(At("item-0-spinner").x, kSpinner.x, 1e-3);
  EXPECT_NEAR(At("item-0-spinner").y, kSpinner.y, 1e-3);
  EXPECT_THAT(Calls("spinner pressed"), Not(Contains("OneShotSound 17")));
  CirclesBack();
  EXPECT_TRUE(Shown("btn-4"));
}

}  // namespace
}  // namespace tl
