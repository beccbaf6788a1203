// The real spinner and balloons scene played as a child would: the spinner to the work place, its
// circles down to the mat, a balloon on each circle, the circles back on the spinner, the pump, the
// stick setting a ball by each balloon, the balloon taps that send the balls off, the prize and the
// card. The same moves, kept as an input script, replay through the program to the same state.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>

#include "experiments/08_spinner_balloons/spinner_balloons.h"
#include "framework/game_controller.h"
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

  void SpinnerToTheWorkPlace() {
    Step("spinner arrives", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    Step("spinner placed", [&] {
      Drag("item-0-spinner", kSpinner);
      Seconds(1.2);
      EXPECT_NEAR(At("item-0-spinner").x, kSpinner.x, 1e-3);
      EXPECT_NEAR(At("item-0-spinner").y, kSpinner.y, 1e-3);
      EXPECT_FLOAT_EQ(Object("item-0-spinner").localScale().x, 0.9f);
    });
    WaitReady("circle-0");  // after the character's line
    ExpectHintOnVisibleTarget();
  }
  void CirclesDown() {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("circle ", i));
      const std::string id = Id("circle-", i);
      ASSERT_TRUE(Ready(id));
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
      if (i < 2) ExpectHintOnVisibleTarget();
    }
  }
  void BallsWithTheStick() {
    Step("stick arrives", [&] { TapStepButton(2); });
    ExpectHintOnVisibleTarget();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("stick ", i));
      ASSERT_TRUE(Ready("item-4-stick"));
      Drag("item-4-stick", kMat);
      Seconds(1.2);
      EXPECT_TRUE(Shown(Id("spinner-ball-", i)));
      if (i < 2) {
        EXPECT_TRUE(Shown("item-4-stick")) << "back in its cup for the next ball";
        ExpectHintOnVisibleTarget();
      }
    }
    EXPECT_FALSE(Shown("item-4-stick")) << "after the third ball the stick is put away";
  }
  void BalloonTaps() {
    Step("tap balloons arrive", [&] { TapStepButton(3); });
    WaitReady("tap-balloon-0");  // after the character's line
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Id("tap ", i));
      ASSERT_TRUE(Ready(Id("tap-balloon-", i)));
      const float y = At(Id("spinner-ball-", i)).y;
      Tap(Id("tap-balloon-", i));
      Seconds(1.6);
      const GameObject& ball = Object(Id("spinner-ball-", i));
      EXPECT_TRUE(ball.body()->dynamic);
      EXPECT_GT(ball.position().y, y + 0.3f) << "the ball zooms up and away";
      EXPECT_TRUE(Shown(Id("circle-", i) + "-flat"));
      EXPECT_FALSE(Shown(Id("circle-", i) + "-balloon"));
    }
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
      TapStepButton(4);
      EXPECT_FALSE(Shown("arrows/arrow"));
      EXPECT_FALSE(Shown("spinner-pump"));
      EXPECT_TRUE(Shown("spinner-pump-pressed"));
      Seconds(1.0);
      EXPECT_NEAR(Object("circle-0-balloon").localScale().y, 1.7f, 1e-3) << "the balloons are blown up";
    });
    Step("balls set", [&] { BallsWithTheStick(); });
    Step("balloon taps", [&] { BalloonTaps(); });
    Step("celebration", [&] {
      TapStepButton(9);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-9-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
      EXPECT_NEAR(At("ending/card").x, 0, 1e-3) << "the card sits in the middle";
    });
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("spinner placed"), Contains("OneShotSound 17"));
    EXPECT_THAT(Calls("spinner placed"), Contains("Particles 6 0 0"));
    EXPECT_THAT(Calls("circles down"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("circles down"), Contains("Particles 9 0 0"));
    EXPECT_THAT(Calls("circles down"), Contains("TaskSound 2"));
    EXPECT_THAT(Calls("circles back"), Contains("TaskSound 4"));
    EXPECT_THAT(Calls("pump"), Contains("OneShotSound 11"));
    EXPECT_THAT(Calls("balls set"), Contains("OneShotSound 14"));
    const StepCalls& taps = Calls("balloon taps");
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
  WaitReady("tap-balloon-0");
  Tap("tap-balloon-0");
  Frames(5);
  Tap("tap-balloon-0");
  Seconds(1.5);
  EXPECT_EQ(Script().counter, 1);
  EXPECT_FALSE(Object("spinner-ball-1").body()->dynamic);
  EXPECT_TRUE(Ready("tap-balloon-1"));
  Tap("tap-balloon-1");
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
  WaitReady("tap-balloon-0");
  Tap("tap-balloon-0");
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
