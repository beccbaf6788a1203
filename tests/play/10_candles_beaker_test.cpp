// The real candles and beaker scene played as a child would: three candles onto their places, the
// lighter held to each, the beaker at the work place, the soda shaken and the vinegar poured in,
// the beaker tipped over each candle until every flame is out, the light, the prize and the card.
// The same moves, kept as an input script, replay through the program to the same state.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>

#include "experiments/10_candles_beaker/candles_beaker.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// Beside the very middle: a held object exactly at the origin is not tested for a drop.
constexpr Vec2 kWorkPlace{0.2f, 0.1f};
constexpr Vec2 kAside{-3.0f, 1.0f};  // on the wall, beside every target

std::string Place(int i) { return "candle-place-" + std::to_string(i); }
std::string Flame(int i) { return Place(i) + "-flame"; }
std::string Smoke(int i) { return Place(i) + "-smoke"; }
std::string Curl(int i) { return Place(i) + "-curl"; }
std::string Tipped(int k) { return "candles-beaker-tipped-" + std::to_string(k); }

constexpr char kFolder[] = "10_candles_beaker";

class CandlesBeaker : public ExperimentWalkthrough {
 public:
  CandlesBeaker() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment10& Script() {
    auto* s = Object("candles-experiment").GetScript<Experment10>();
    if (!s) ADD_FAILURE() << "no Experment10 in the scene";
    return *s;
  }
  bool Ready(const std::string& id) { return Shown(id) && Object(id).collider()->enabled; }
  float Level() { return Object("candles-beaker-liquid").sprite()->size.y; }

  void Candles() {
    Step("candle arrives", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Place(i));
      const Vec2 home = At("item-0-candle");
      Step("candle " + std::to_string(i), [&] {
        Drag("item-0-candle", Place(i));
        Seconds(1.1);
      });
      EXPECT_TRUE(Object(Place(i)).sprite()->enabled) << "the candle stands on its place";
      EXPECT_FALSE(Object(Place(i)).collider()->enabled);
      EXPECT_FALSE(Shown(Place(i) + "-ring")) << "its ring goes with its step";
      if (i < 2) EXPECT_TRUE(Shown(Place(i + 1) + "-ring")) << "the next place is still marked";
      if (i < 2) {
        EXPECT_NEAR(At("item-0-candle").x, home.x, 1e-3) << "the candle is back for the next place";
        EXPECT_TRUE(Ready("item-0-candle"));
        EXPECT_EQ(Script().counter, i + 1);
        ExpectHintOnVisibleTarget();
      }
    }
    EXPECT_FALSE(Shown("item-0-candle"));
    EXPECT_EQ(Script().counter, 0);
  }
  void LightTheCandles() {
    Step("lighter arrives", [&] { TapStepButton(1); });
    ExpectHintOnVisibleTarget();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Flame(i));
      ASSERT_TRUE(Ready("item-1-lighter"));
      Step("light " + std::to_string(i), [&] {
        Drag("item-1-lighter", Place(i));
        Seconds(1.1);
        EXPECT_TRUE(Shown("candles-lighter-flame")) << "the lighter's flame is on at the wick";
        Seconds(2.6);  // the candle catches, the lighter goes back
      });
      EXPECT_TRUE(Shown(Flame(i)));
      if (i < 2) ExpectHintOnVisibleTarget();
    }
    EXPECT_FALSE(Shown("item-1-lighter"));
  }
  void FillTheBeaker() {
    Step("beaker placed", [&] {
      TapStepButton(2);
      Drag("item-2-beaker", kWorkPlace);
      Seconds(1.1);
      EXPECT_NEAR(At("item-2-beaker").x, 0, 1e-3);
      EXPECT_NEAR(At("item-2-beaker").y, 0, 1e-3);
    });
    Step("soda", [&] {
      TapStepButton(3);
      Drag("item-3-soda", kWorkPlace);
      Seconds(5.0);
      EXPECT_NEAR(Object("candles-beaker-foam").localScale().x, 0.9f, 1e-3) << "the foam covers the bottom";
    });
    Step("vinegar", [&] {
      TapStepButton(4);
      Drag("item-4-vinegar", kWorkPlace);
      // Every frame the vinegar pours, its cap is off it; the fizz and the froth come with the pour.
      int pouring = 0;
      WaitUntil(
          [&] {
            if (Shown("candles-vinegar-stream")) {
              ++pouring;
              EXPECT_NE(Object("candles-vinegar-cap").parent(), &Object("item-4-vinegar")) << "poured with its cap on";
              EXPECT_TRUE(Shown("candles-beaker-fizz"));
              EXPECT_TRUE(Shown("candles-beaker-froth"));
              EXPECT_NEAR(Object("candles-beaker-froth").localPosition().y,
                          Object("candles-beaker-liquid").localPosition().y + Level(), 1e-4)
                  << "the froth rides on the liquid";
            }
            return Level() >= Experment10::kFull;
          },
          10, "the beaker to fill");
      EXPECT_GT(pouring, 60) << "the pour is seen";
      WaitUntil([&] { return Script().beakerId == 1; }, 30, "the beaker's phase");
    });
    EXPECT_EQ(Object("candles-vinegar-cap").parent(), &Object("item-4-vinegar")) << "the cap went back on";
    EXPECT_FLOAT_EQ(Level(), Experment10::kFull);
    EXPECT_FALSE(Shown("item-4-vinegar"));
    ExpectHintOnVisibleTarget();
  }
  // Frame by frame while the beaker tips over candle i: the liquid shown in the tipped beaker is a
  // level pool, the gas is poured before the flame goes, and the flame gutters and goes out with
  // its smoke.
  void WatchTheTilt(int i) {
    bool gasSeen = false, guttered = false, out = false;
    const int smokeBefore = Object(Smoke(i)).particles()->PlayCount();
    for (int f = 0; f < 60 * 4; ++f) {
      Frames(1);
      const float tilt = Object("item-2-beaker").localEulerAngles().z;
      if (tilt > Experment10::kTilt * 0.5f) {
        int pools = 0;
        for (int k = 0; k < 4; ++k) pools += Shown(Tipped(k)) ? 1 : 0;
        EXPECT_EQ(pools, 1) << "one level pool in the tipped beaker at frame " << f;
        EXPECT_LT(Object("candles-beaker-liquid").sprite()->color.a, 0.5f) << "the upright liquid gives way";
      }
      gasSeen = gasSeen || Shown("candles-beaker-gas");
      if (Shown(Flame(i)) && Object(Flame(i)).animator()->CurrentState() == "Gutter") {
        EXPECT_TRUE(gasSeen) << "the flame gutters under the gas";
        guttered = true;
      }
      if (!out && !Shown(Flame(i))) {
        out = true;
        EXPECT_TRUE(guttered) << "the flame flickers before it goes";
        EXPECT_EQ(Object(Smoke(i)).particles()->PlayCount(), smokeBefore + 1) << "it goes out with its smoke";
        EXPECT_TRUE(Shown(Curl(i))) << "a curl of smoke rises";
      }
    }
    EXPECT_TRUE(out) << "the flame is out";
  }

  void PutOutTheFlames() {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Flame(i));
      ASSERT_TRUE(Ready("item-2-beaker"));
      Step("tilt " + std::to_string(i), [&] {
        Drag("item-2-beaker", Place(i));
        WatchTheTilt(i);
        Seconds(3.2);
      });
      EXPECT_NEAR(Level(), Experment10::kFull - 0.26f * static_cast<float>(i + 1), 1e-4);
      if (i < 2) {
        EXPECT_TRUE(Shown(Flame(i + 1))) << "the next flame still burns";
        ExpectHintOnVisibleTarget();
      }
    }
    EXPECT_FALSE(Shown("item-2-beaker"));
  }

  void PlayToTheEnd() override {
    Candles();
    LightTheCandles();
    FillTheBeaker();
    PutOutTheFlames();
    Step("lamp", [&] {
      EXPECT_FALSE(Shown("btn-10")) << "one step at a time: the light comes after the lamp";
      TapStepButton(9);
    });
    Step("light", [&] {
      TapStepButton(10);
      EXPECT_TRUE(Shown("candles-lamp-glow"));
      EXPECT_FALSE(Shown("btn-10"));
    });
    Step("celebration", [&] {
      TapStepButton(11);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-11-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
      EXPECT_NEAR(At("ending/card").x, 0, 1e-3) << "the card sits in the middle";
    });
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("candle 0"), Contains("OneShotSound 12"));
    EXPECT_THAT(Calls("candle 0"), Contains("TaskSound 0"));
    EXPECT_THAT(Calls("candle 2"), Contains("OneShotSound 17"));
    EXPECT_THAT(Calls("candle 2"), Contains("Particles 6 0 0"));
    EXPECT_THAT(Calls("light 0"), Contains("OneShotSound 22"));
    EXPECT_THAT(Calls("light 1"), Contains("TaskSound 1"));
    EXPECT_THAT(Calls("soda"), Contains("OneShotSound 8"));
    EXPECT_THAT(Calls("vinegar"), Contains("AudioSourceLoop 11 true"));
    EXPECT_THAT(Calls("vinegar"), Contains("TaskSound 2"));
    for (int i = 0; i < 3; ++i) EXPECT_THAT(Calls("tilt " + std::to_string(i)), Contains("OneShotSound 24"));
    EXPECT_THAT(Calls("tilt 2"), Contains("TaskSound 14"));
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
    EXPECT_FALSE(HintCycles()) << "no hand hint is left behind the card";
  }

  std::string KeptScriptHeadline() const override {
    return "The candles and beaker played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override {
    EXPECT_FALSE(ShownIn(replayed, "candle-place-2-flame"));
  }

  // No candle on its place, the lamp off.
  void CheckPlayedAgain() override {
    EXPECT_FALSE(Object(Place(0)).sprite()->enabled);
    EXPECT_FALSE(Shown("candles-lamp-glow"));
    EXPECT_EQ(Script().counter, 0);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<CandlesBeaker>(); }};

// A candle dropped beside its place, or on a place whose turn has not come, comes back.
TEST_F(CandlesBeaker, AMissOrAWrongPlaceReturnsTheCandle) {
  OpenThroughMenu();
  TapStepButton(0);
  const Vec2 home = At("item-0-candle");
  for (const Vec2 to : {kAside, At(Place(1))}) {
    Drag("item-0-candle", to);
    Frames(2);
    EXPECT_NEAR(At("item-0-candle").x, home.x, 1e-3);
    EXPECT_NEAR(At("item-0-candle").y, home.y, 1e-3);
    EXPECT_FALSE(Script().stop);
    EXPECT_EQ(Script().counter, 0);
  }
  EXPECT_FALSE(Object(Place(1)).sprite()->enabled);
  Drag("item-0-candle", Place(0));
  Seconds(1.1);
  EXPECT_TRUE(Object(Place(0)).sprite()->enabled);
  EXPECT_EQ(Script().counter, 1);
}

// The lighter taken again while it is still on its way back picks nothing; the candle places and
// the beaker's work place answer nothing before their turn.
TEST_F(CandlesBeaker, NothingAnswersOutOfTurn) {
  OpenThroughMenu();
  Tap(At(Place(0)));  // an empty place
  Tap(kWorkPlace);    // the work place before the beaker
  EXPECT_EQ(Script().selectedItem, nullptr);
  Candles();
  TapStepButton(1);
  Drag("item-1-lighter", Place(0));
  Seconds(2.0);  // the candle is catching; the lighter waits at the wick
  Step("pressed while lighting", [&] {
    Drag("item-1-lighter", Place(1));
    Seconds(0.2);
  });
  EXPECT_EQ(Script().counter, 0) << "the first candle's turn is not over";
  EXPECT_THAT(Calls("pressed while lighting"), Not(Contains("OneShotSound 22")));
  Seconds(2.0);
  EXPECT_EQ(Script().counter, 1);
  EXPECT_TRUE(Ready("item-1-lighter"));
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// A soda box dropped beside the beaker comes back and leaves the beaker's collider on (its pick
// turned it on); the beaker, already at the work place, then answers no press and stays there.
TEST_F(CandlesBeaker, AMissedSodaLeavesTheBeakerInPlace) {
  OpenThroughMenu();
  Candles();
  LightTheCandles();
  TapStepButton(2);
  Drag("item-2-beaker", kWorkPlace);
  Seconds(1.1);
  TapStepButton(3);
  const Vec2 home = At("item-3-soda");
  Drag("item-3-soda", Vec2{3.5f, 1.5f});  // up from its tray, clear of the beaker
  Frames(2);
  EXPECT_NEAR(At("item-3-soda").x, home.x, 1e-3);
  ASSERT_TRUE(Object("item-2-beaker").collider()->enabled) << "the case this test is about";
  Drag("item-2-beaker", kAside);
  Frames(2);
  EXPECT_NEAR(At("item-2-beaker").x, 0, 1e-3);
  EXPECT_NEAR(At("item-2-beaker").y, 0, 1e-3);
  EXPECT_FALSE(Script().stop);
  Drag("item-3-soda", kWorkPlace);
  WaitUntil([&] { return Shown("btn-4"); }, 15, "the vinegar's button");
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// The lamp and the light are two steps, each with its line: after the flames' line only the
// lamp's button shows; the light's button comes with the lamp's own line, and the trophy's after.
TEST_F(CandlesBeaker, TheLampAndTheLightComeOneAtATime) {
  OpenThroughMenu();
  Candles();
  LightTheCandles();
  FillTheBeaker();
  PutOutTheFlames();
  WaitUntil([&] { return Shown("btn-9"); }, 30, "the lamp's button");
  Frames(120);
  EXPECT_FALSE(Shown("btn-10"));
  Tap("btn-9");
  WaitUntil([&] { return Shown("item-9-lamp"); }, 3, "the lamp");
  EXPECT_FALSE(Shown("btn-10")) << "the light waits for the lamp's line";
  WaitUntil([&] { return Shown("btn-10"); }, 30, "the light button after the lamp's line");
  EXPECT_FALSE(Shown("btn-11"));
  Seconds(0.5);
  Tap("btn-10");
  Frames(2);
  EXPECT_TRUE(Shown("candles-lamp-glow"));
  EXPECT_FALSE(HintCycles()) << "the light's hint ends with the light";
}

// Leaving while the beaker is tipped over a flame leaves cleanly, by Back or by Home.
class CandlesBeakerLeaving : public CandlesBeaker, public ::testing::WithParamInterface<const char*> {};

TEST_P(CandlesBeakerLeaving, WhileTheBeakerIsTippedIsClean) {
  OpenThroughMenu();
  Candles();
  LightTheCandles();
  FillTheBeaker();
  Drag("item-2-beaker", Place(0));
  Seconds(1.5);  // tipped over the first candle
  Tap(GetParam());
  WaitUntil([&] { return game().engine().ActiveSceneIndex() != 12; }, 10, "the scene to be left");
  Frames(90);
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}
INSTANTIATE_TEST_SUITE_P(BackAndHome, CandlesBeakerLeaving, ::testing::Values("nav/back", "nav/home"));

}  // namespace
}  // namespace tl
