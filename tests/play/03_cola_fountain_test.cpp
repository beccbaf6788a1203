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
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"
#include "support/scene_boxes.h"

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

// The table as the room draws it (its top edge to its front edge) and the cloth on it.
constexpr float kTableTop = -0.9f, kTableFront = -4.2f;
constexpr Rect kCloth{-3.5f, -3.82f, 3.5f, -1.42f, false};

bool Inside(const Rect& outer, const Rect& inner) {
  return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY && inner.maxY <= outer.maxY;
}

// What the fountain did, frame by frame, from the first frame of the gush to its end.
struct GushSeen {
  double seconds = 0;     // from the start of the gush to its end
  double aboveThree = 0;  // of which the foam stood higher than 3 units
  float top = 0;
  bool colaRose = false;     // the cola's level went up in some frame
  bool dropsFellBack = false;  // a sprayed drop was on its way down
};

int CountOf(const StepCalls& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

constexpr char kFolder[] = "03_cola_fountain";

class ColaFountain : public ExperimentWalkthrough {
 public:
  ColaFountain() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment3& Cola() const { return *Object("cola-experiment").GetScript<Experment3>(); }
  const S2_PaperCircuit& Narration() const { return *Object("narration").GetScript<S2_PaperCircuit>(); }
  float Height(const std::string& id) const { return Object(id).sprite()->size.y; }
  // The world rectangle the object's sprite covers (the box round it, if it is turned).
  Rect Drawn(const std::string& id) const { return SpriteBox(Object(id)); }

  // Frames of dt until the gush is over.
  GushSeen WatchTheGush(double dt) {
    GushSeen g;
    float cola = Height("cola-level");
    while (Cola().isDrink && g.seconds < 15) {
      game().Frame({}, dt);
      g.seconds += dt;
      const float h = Height("cola-fountain");
      if (Cola().isDrink && h > 3) g.aboveThree += dt;
      g.top = std::max(g.top, h);
      if (Height("cola-level") > cola + 1e-6f) g.colaRose = true;
      cola = Height("cola-level");
      for (const Particle& p : Object("cola-spray").particles()->Particles())
        if (p.vel.y < 0 && p.pos.y > kTableTop) g.dropsFellBack = true;
    }
    return g;
  }

  // The tapped cap pops up and off to the side and comes to rest on the table beside the bottle.
  void ExpectTheCapOnTheTable(Vec2 from) {
    float highest = At("cola-cover").y;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      highest = std::max(highest, At("cola-cover").y);
    }
    EXPECT_GT(highest, from.y + 0.5f) << "it pops up first";
    const Vec2 rest = At("cola-cover");
    EXPECT_GT(rest.x, from.x + 1) << "off to the side";
    EXPECT_LE(rest.y, kTableTop);
    EXPECT_GE(rest.y, kTableFront);
    EXPECT_TRUE(Shown("cola-cover"));
    Seconds(2);
    EXPECT_EQ(At("cola-cover").x, rest.x) << "and stays where it landed";
    EXPECT_EQ(At("cola-cover").y, rest.y);
  }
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
      const Vec2 onBottle = At("cola-cover");
      Tap("cola-cover");
      EXPECT_EQ(Object("cola-cover").parent(), nullptr) << "freed from the bottle";
      ExpectTheCapOnTheTable(onBottle);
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
        EXPECT_GE(Drawn(id).Size().x, 0.6f) << "big enough to see in the box";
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
    EXPECT_FALSE(Shown("cola-door-done")) << "the tick goes when its step is over";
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
      EXPECT_FALSE(Shown("cola-clip-done")) << "the tick goes when its step is over";
      EXPECT_TRUE(Shown("arrows/arrow"));
      EXPECT_GT(Object("arrows/arrow").position().y, At("cola-trigger").y) << "above the button";
      const std::string pushIt = Object("line-3").text()->text;
      WaitUntil([&] { return Narration().lineShown() == pushIt; }, 3, "the child to be told to press it");
      Seconds(1.0);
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
      EXPECT_FALSE(Shown("hint")) << "the hand went with the button";
      const GushSeen gush = WatchTheGush(1.0 / 60);
      EXPECT_GE(gush.aboveThree, 4.0) << "a tall fountain for a good while";
      EXPECT_GE(gush.seconds, 4.0);
      EXPECT_LE(gush.seconds, 6.0);
      EXPECT_NEAR(gush.top, Experment3::kFountainTop, 1e-4f);
      EXPECT_TRUE(gush.dropsFellBack) << "the spray falls back down";
      EXPECT_FALSE(gush.colaRose) << "the cola only drains";
      EXPECT_EQ(Height("cola-level"), 0.0f) << "empty, never below";
      EXPECT_TRUE(Shown("cola-spill"));
      Seconds(2.0);
      EXPECT_TRUE(Shown("cola-foam-run")) << "foam runs down the bottle";
      EXPECT_GT(Drawn("cola-foam-run").maxY, Drawn("item-0-bottle").maxY - 0.3f) << "from its mouth";
      EXPECT_LT(Drawn("cola-foam-run").minY, Drawn("item-0-bottle").minY + 0.8f) << "nearly to the cloth";
      EXPECT_TRUE(Inside(kCloth, Drawn("cola-puddle"))) << "the puddle stays on the cloth";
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

  // Held, the freed cover follows the finger; let go, it is put back and pops off from there.
  const Vec2 onBottle = At("cola-cover");
  Press(onBottle);
  EXPECT_EQ(Object("cola-cover").parent(), nullptr);
  Move(Vec2{2, 3});
  Move(Vec2{2.5f, 3});
  EXPECT_NEAR(At("cola-cover").x, 2.5f, 1e-4f);
  Release();
  EXPECT_NEAR(At("cola-cover").x, onBottle.x, 1e-4f);
  EXPECT_FALSE(Cola().isCover);
  ExpectTheCapOnTheTable(onBottle);
  Tap("cola-cover");  // lying on the table, it is done with
  EXPECT_EQ(Cola().selectedItem, nullptr);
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

// The gush runs in game time: it rises at the same rate, stands above 3 units as long and drains
// the cola to empty at 30 and at 60 frames a second.
class FountainAtFrameRate : public ColaFountain, public ::testing::WithParamInterface<int> {};

TEST_P(FountainAtFrameRate, RisesSpraysAndFallsPerSecond) {
  OpenThroughMenu();
  BottleToTheMiddle();
  CoverOff();
  CandiesIn();
  DoorAndClip();
  Tap("cola-trigger");
  WaitUntil([&] { return Cola().isDrink; }, 2, "the eruption");
  const double dt = 1.0 / GetParam();
  const float foam = Height("cola-fountain");
  for (int i = 0; i < GetParam() / 2; ++i) game().Frame({}, dt);  // half a second
  EXPECT_NEAR(Height("cola-fountain") - foam, Experment3::kFoamGrowth / 2, 1e-3f);
  const GushSeen gush = WatchTheGush(dt);
  // 3 to the top, the time at the top, and down to 3 again.
  const double expected = 2 / Experment3::kFoamGrowth + Experment3::kGushHold + 2 / Experment3::kFoamFall;
  EXPECT_NEAR(gush.aboveThree, expected, 2 * dt);
  EXPECT_FALSE(gush.colaRose);
  EXPECT_EQ(Height("cola-level"), 0.0f);
  EXPECT_TRUE(Shown("cola-spill"));
}

INSTANTIATE_TEST_SUITE_P(Hz, FountainAtFrameRate, ::testing::Values(30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
}  // namespace tl
