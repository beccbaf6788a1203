// The real cola fountain scene played as a child would: the bottle onto the middle of the table,
// the cover tapped off, four candies into the tube, the door and the clip, the trigger and the
// fountain of foam, then the prize and the card. The same moves, kept as an input script, replay
// through the program to the same final state. Then the misses and the moves out of order.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "experiments/03_cola_fountain/cola_fountain.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr Vec2 kMiddle{-0.3f, -1.06f};      // the bottle's place (pos2[0])
constexpr Vec2 kBeside{3.0f, 2.5f};         // the wall, away from every target
constexpr Vec2 kBesideTheBox{-4.0f, 3.0f};  // the wall above the candy box, on a path that misses the bottle

// Points as the input script writes them (three decimals), so the replay reads back the same floats.
Vec2 Rounded(Vec2 p) {
  auto r = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) * 100.0) / 100.0); };
  return {r(p.x), r(p.y)};
}

int CountOf(const StepCalls& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

constexpr char kFolder[] = "03_cola_fountain";

class ColaFountain : public ExperimentWalkthrough {
 public:
  ColaFountain() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment3& Cola() const { return *Object("cola-experiment").GetScript<Experment3>(); }
  float Height(const std::string& id) const { return Object(id).sprite()->size.y; }
  // A drag from the object to `to` whose every point survives the input script's rounding.
  void DragTo(const std::string& from, Vec2 to) {
    const Vec2 a = Rounded(At(from)), b = Rounded(to);
    Press(a);
    Move(Rounded({(a.x + b.x) / 2, (a.y + b.y) / 2}));
    Move(b);
    Release();
  }

  void BottleToTheMiddle() {
    TapStepButton(0);
    ExpectHintOnVisibleTarget();
    PlaceBottle();
  }
  void PlaceBottle() {
    Step("bottle placed", [&] {
      DragTo("item-0-bottle", kMiddle);
      Seconds(1.2);
      EXPECT_NEAR(At("item-0-bottle").x, kMiddle.x, 1e-4f);
      EXPECT_NEAR(At("item-0-bottle").y, kMiddle.y, 1e-4f);
      EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 0.7f);
      EXPECT_TRUE(Shown("arrows/arrow")) << "the arrow shows the cover";
      EXPECT_FALSE(Cola().stop);
    });
  }
  void CoverOff() {
    Step("cover off", [&] {
      Tap("cola-cover");
      EXPECT_EQ(Object("cola-cover").parent(), nullptr) << "freed from the bottle";
      EXPECT_TRUE(Object("cola-cover").body()->dynamic);
      const float y = At("cola-cover").y;
      Seconds(0.5);
      EXPECT_LT(At("cola-cover").y, y - 0.5f) << "it falls";
    });
  }
  void CandiesIn() {
    TapStepButton(1);
    ExpectHintOnVisibleTarget();
    EXPECT_TRUE(Shown("cola-candy-target")) << "the open tube the candies go into";
    Step("candies in", [&] {
      for (int i = 0; i < 4; ++i) {
        const std::string id = "candy-" + std::to_string(i);
        SCOPED_TRACE(id);
        ASSERT_TRUE(Object(id).collider()->enabled) << "candy not ready";
        DragTo(id, At("item-0-bottle"));
        Seconds(0.6);
        EXPECT_NEAR(Object(id).localPosition().y, Cola().pos1[i].y, 1e-4f) << "in its own slot";
        EXPECT_FLOAT_EQ(Object(id).localScale().x, 0.7f);
        if (i < 3) ExpectHintOnVisibleTarget();
      }
      EXPECT_TRUE(Shown("cola-candies-in")) << "the tube closes over them";
    });
  }
  void DoorAndClip() {
    TapStepButton(2);
    ExpectHintOnVisibleTarget();
    Step("door on", [&] {
      DragTo("item-2-door", At("cola-tube-slot"));
      Seconds(1.2);
      EXPECT_NEAR(At("item-2-door").x, -0.48f, 1e-4f);
      EXPECT_NEAR(At("item-2-door").y, 0.4f, 1e-4f);
      EXPECT_TRUE(Shown("cola-door-done"));
      EXPECT_FALSE(Shown("cola-door-target")) << "one door on the table, no ring left behind";
    });
    TapStepButton(3);
    ExpectHintOnVisibleTarget();
    Step("clip on", [&] {
      DragTo("item-3-clip", At("cola-tube-slot"));
      Seconds(1.2);
      EXPECT_NEAR(At("item-3-clip").y, 1.195f, 1e-4f);
      EXPECT_TRUE(Shown("cola-clip-done"));
      EXPECT_TRUE(Cola().isCollderObj);
      EXPECT_FALSE(Object("cola-trigger").collider()->enabled);
      Seconds(1.0);
      EXPECT_TRUE(Object("cola-trigger").collider()->enabled) << "the trigger is ready 1 s later";
      EXPECT_TRUE(Object("cola-trigger").animator()->enabled()) << "and pulses";
    });
  }
  void Eruption() {
    Step("eruption", [&] {
      Tap("cola-trigger");
      EXPECT_FALSE(Shown("cola-trigger"));
      EXPECT_FALSE(Shown("cola-candies-in"));
      EXPECT_TRUE(Shown("cola-burst"));
      Frames(1);
      EXPECT_TRUE(Object("cola-burst").particles()->IsEmitting()) << "shown, the burst plays";
      Seconds(1.05);
      EXPECT_FALSE(Shown("cola-burst")) << "shown for 1 s";
      EXPECT_TRUE(Cola().isDrink);
      // The foam grows 2.5 per second, the cola falls 2 per second until it is empty.
      const float foam = Height("cola-fountain"), cola = Height("cola-level");
      Seconds(0.5);
      EXPECT_NEAR(Height("cola-fountain") - foam, 1.25f, 0.03f);
      EXPECT_NEAR(cola - Height("cola-level"), 1.0f, 0.03f);
      WaitUntil([&] { return !Cola().isDrink; }, 5, "the fountain to reach its top");
      EXPECT_GE(Height("cola-fountain"), Experment3::kFountainTop);
      EXPECT_LT(Height("cola-fountain"), Experment3::kFountainTop + 2.5f / 60 + 1e-4f)
          << "stops in its first frame at 5";
      EXPECT_EQ(Height("cola-level"), 0.0f) << "empty, never below";
      EXPECT_TRUE(Shown("cola-spill"));
      EXPECT_FALSE(Object("cola-fountain").sprite()->enabled);
    });
  }

  void PlayToTheEnd() override {
    BottleToTheMiddle();
    CoverOff();
    CandiesIn();
    DoorAndClip();
    Eruption();
    Step("celebration", [&] {
      TapStepButton(10);  // after the character's line about the fountain
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-10-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
    });
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("bottle placed"), Contains("OneShotSound 5")) << "the pick";
    EXPECT_THAT(Calls("bottle placed"), Contains("TaskSound 10"));
    EXPECT_THAT(Calls("bottle placed"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("bottle placed"), Contains("Particles 1 0 0"));
    EXPECT_EQ(CountOf(Calls("candies in"), "OneShotSound 19"), 3) << "each candy but the last";
    EXPECT_EQ(CountOf(Calls("candies in"), "Particles 7 0 0"), 3);
    EXPECT_THAT(Calls("candies in"), Contains("TaskSound 0")) << "the fourth";
    EXPECT_THAT(Calls("door on"), Contains("OneShotSound 18"));
    EXPECT_THAT(Calls("door on"), Contains("TaskSound 3"));
    EXPECT_THAT(Calls("clip on"), Contains("OneShotSound 14"));
    EXPECT_THAT(Calls("clip on"), Contains("TaskSound 1"));
    EXPECT_THAT(Calls("eruption"), Contains("OneShotSound 3")) << "the candies drop in";
    EXPECT_THAT(Calls("eruption"), Contains("OneShotSound 11")) << "the gush";
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
  }

  std::string KeptScriptHeadline() const override {
    return "The cola fountain played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "cola-spill")); }

  void CheckPlayedAgain() override {
    EXPECT_NE(Object("cola-cover").parent(), nullptr) << "a fresh bottle with its cover";
    EXPECT_EQ(Height("cola-fountain"), 0.0f);
    EXPECT_TRUE(Cola().isBottle);
    EXPECT_FALSE(Cola().isDrink);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<ColaFountain>(); }};

TEST_F(ColaFountain, ABottleLetGoBesideTheMiddleReturnsAtRestAndWobblesAgain) {
  OpenThroughMenu();
  TapStepButton(0);
  const Vec2 tray = At("item-0-bottle");
  DragTo("item-0-bottle", kBeside);
  EXPECT_EQ(At("item-0-bottle").x, tray.x);
  EXPECT_EQ(At("item-0-bottle").y, tray.y);
  EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 0.5f) << "not the 0.7 it had while held";
  EXPECT_TRUE(Object("item-0-bottle").animator()->enabled());
  EXPECT_LT(Object("item-0-bottle").animator()->StateTime(), 0.02f) << "from its first frame";
  EXPECT_TRUE(Cola().isBottle) << "and can be taken again";
  PlaceBottle();
}

TEST_F(ColaFountain, ACandyLetGoBesideTheBottleReturnsAndTheOthersWait) {
  OpenThroughMenu();
  BottleToTheMiddle();
  CoverOff();
  TapStepButton(1);
  const Vec2 inBox = At("candy-0");
  DragTo("candy-0", kBesideTheBox);
  EXPECT_EQ(At("candy-0").x, inBox.x);
  EXPECT_TRUE(Object("candy-0").collider()->enabled) << "still pickable";
  EXPECT_FALSE(Object("candy-1").collider()->enabled) << "the next waits for the first";
  DragTo("candy-0", At("item-0-bottle"));
  // During its move the next candy is not ready yet; a press on it picks nothing.
  Press("candy-1");
  EXPECT_EQ(Cola().selectedItem, nullptr);
  Release();
  Seconds(0.6);
  EXPECT_TRUE(Object("candy-1").collider()->enabled);
  EXPECT_NEAR(Object("candy-0").localPosition().y, Cola().pos1[0].y, 1e-5f);
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

TEST_F(ColaFountain, TheCoverIsTappedOnlyOnceAndOnlyWhenTheBottleStandsInTheMiddle) {
  OpenThroughMenu();
  TapStepButton(0);
  Step("cover on the tray", [&] {
    Tap("cola-cover");
    EXPECT_NE(Object("cola-cover").parent(), nullptr) << "still on the bottle";
    EXPECT_FALSE(Object("cola-cover").body()->dynamic);
  });
  EXPECT_THAT(Calls("cover on the tray"), Not(Contains("TaskSound 10")));
  DragTo("item-0-bottle", kMiddle);
  Step("cover during the move", [&] {
    Tap("cola-cover");  // the bottle is still on its way
    EXPECT_FALSE(Object("cola-cover").body()->dynamic);
  });
  Seconds(1.2);

  // Held, the freed cover follows the finger; let go, it is put back and falls from there.
  const Vec2 onBottle = At("cola-cover");
  Press(onBottle);
  EXPECT_EQ(Object("cola-cover").parent(), nullptr);
  Move(Vec2{2, 3});
  Move(Vec2{2.5f, 3});
  EXPECT_NEAR(At("cola-cover").x, 2.5f, 1e-4f);
  Release();
  EXPECT_NEAR(At("cola-cover").x, onBottle.x, 1e-4f);
  EXPECT_LE(At("cola-cover").y, onBottle.y);
  EXPECT_FALSE(Cola().isCover);
  Seconds(0.5);
  EXPECT_LT(At("cola-cover").y, onBottle.y - 0.5f);
}

TEST_F(ColaFountain, TheTriggerDoesNothingUntilTheClipIsOn) {
  OpenThroughMenu();
  BottleToTheMiddle();
  CoverOff();
  CandiesIn();
  TapStepButton(2);
  Tap("cola-trigger");  // on the clip, still on the tray
  Frames(2);
  EXPECT_FALSE(Shown("cola-burst"));
  EXPECT_FALSE(Cola().isDrink);
  EXPECT_TRUE(Shown("item-2-door"));
}

// The two controls of the top corners, pressed while the fountain grows.
struct Leave {
  const char* control;
  int scene;
};
void PrintTo(const Leave& l, std::ostream* os) { *os << l.control; }

class LeavingTheFountain : public ColaFountain, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingTheFountain, GoesCleanlyAndStopsTheGush) {
  OpenThroughMenu();
  BottleToTheMiddle();
  CoverOff();
  CandiesIn();
  DoorAndClip();
  Tap("cola-trigger");
  Seconds(1.5);
  ASSERT_TRUE(Cola().isDrink);
  Tap(GetParam().control);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == GetParam().scene; }, 5, "the scene to change");
  Frames(5);
  const GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(game().recordedAudio()->LoopingOn(gm->audioSource->channel), "") << "no gush in the next scene";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Controls, LeavingTheFountain, ::testing::Values(Leave{"nav/back", 2}, Leave{"nav/home", 1}),
                         [](const auto& info) { return std::string(info.param.control).substr(4); });

// The eruption's rates are per second of game time: the same heights at 30 and at 60 frames a
// second, and the stop in the first frame at the top, at most one frame's growth past it.
class FountainAtFrameRate : public ColaFountain, public ::testing::WithParamInterface<int> {};

TEST_P(FountainAtFrameRate, GrowsAndEmptiesPerSecond) {
  OpenThroughMenu();
  BottleToTheMiddle();
  CoverOff();
  CandiesIn();
  DoorAndClip();
  Tap("cola-trigger");
  WaitUntil([&] { return Cola().isDrink; }, 2, "the eruption");
  const double dt = 1.0 / GetParam();
  const float foam = Height("cola-fountain"), cola = Height("cola-level");
  for (int i = 0; i < GetParam() / 2; ++i) game().Frame({}, dt);  // half a second
  EXPECT_NEAR(Height("cola-fountain") - foam, 1.25f, 1e-3f);
  EXPECT_NEAR(cola - Height("cola-level"), 1.0f, 1e-3f);
  int frames = 0;
  while (Cola().isDrink && frames++ < 10 * GetParam()) game().Frame({}, dt);
  EXPECT_FALSE(Cola().isDrink);
  EXPECT_GE(Height("cola-fountain"), Experment3::kFountainTop);
  EXPECT_LE(Height("cola-fountain"), Experment3::kFountainTop + Experment3::kFoamGrowth * dt + 1e-4f);
  EXPECT_EQ(Height("cola-level"), 0.0f);
  EXPECT_TRUE(Shown("cola-spill"));
}

INSTANTIATE_TEST_SUITE_P(Hz, FountainAtFrameRate, ::testing::Values(30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
}  // namespace tl
