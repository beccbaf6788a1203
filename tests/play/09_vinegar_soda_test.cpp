// The real vinegar-and-soda bottle scene played as a child would: the bottle to the work place,
// colour into the vinegar, the funnel, the vinegar poured until the bottle is full, the soda shaken
// in, the funnel put away, the cap's close-up with the drill, the straw and the clay, the cap onto
// the bottle, the play button, the drain, the prize and the card. The same moves, kept as an input
// script, replay through the program to the same final state.
#include <gmock/gmock.h>

#include <cmath>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

constexpr Vec2 kWorkPlace{0, -1.4f};
constexpr Vec2 kBackControl{-6.7f, 4.2f};  // the navigation's back control, top left

constexpr char kFolder[] = "09_vinegar_soda";

class VinegarSoda : public ExperimentWalkthrough {
 public:
  VinegarSoda() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment9& Script() { return *game().engine().FindScript<Experment9>(); }
  float LevelHeight() { return Object("fizz-bottle-liquid").sprite()->size.y; }
  bool Ready(const std::string& id) { return Shown(id) && Object(id).collider()->enabled; }

  // Up to the bottle standing at the work place and the vinegar beside it.
  void PlaceBottle() {
    Step("bottle arrives", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    Step("bottle placed", [&] {
      Drag("item-0-bottle", "fizz-work-place");
      Seconds(2.2);
      EXPECT_NEAR(At("item-0-bottle").x, kWorkPlace.x, 1e-4f);
      EXPECT_NEAR(At("item-0-bottle").y, kWorkPlace.y, 1e-4f);
      EXPECT_TRUE(Shown("fizz-vinegar")) << "the vinegar slides in";
      EXPECT_NEAR(At("fizz-vinegar").x, -2.09f, 1e-4f);
    });
  }

  // Colour, funnel and vinegar: the bottle is full and the soda's button shows.
  void FillBottle() {
    TapStepButton(1);
    ExpectHintOnVisibleTarget();
    Step("colour poured", [&] {
      Drag("item-1-color", "fizz-vinegar");
      // The colour goes in through the open mouth: the cap is off before the drop falls.
      WaitUntil([&] { return !Shown("fizz-vinegar-clear"); }, 5, "the colour to drop in");
      EXPECT_NE(Object("fizz-vinegar-cap").parent(), &Object("fizz-vinegar")) << "the cap is off";
      Seconds(2.0);
      EXPECT_TRUE(Shown("fizz-vinegar-colored"));
      EXPECT_FALSE(Shown("fizz-vinegar-clear"));
      EXPECT_FALSE(Shown("item-1-color")) << "put away";
    });
    TapStepButton(2);
    ExpectHintOnVisibleTarget();
    Step("funnel on", [&] {
      Drag("item-2-funnel", "fizz-work-place");
      Seconds(2.1);
      EXPECT_NEAR(At("item-2-funnel").y, 0.3f, 1e-4f) << "in the bottle's mouth";
      WaitUntil([&] { return Script().isVinsgar; }, 30, "the funnel's line to end");
    });
    ExpectHintOnVisibleTarget();
    Step("vinegar poured", [&] {
      Drag("fizz-vinegar", "fizz-work-place");
      Seconds(3.0);
      EXPECT_GT(LevelHeight(), 0) << "the level rises";
      EXPECT_LT(LevelHeight(), 2);
      WaitUntil(
          [&] {
            if (Shown("fizz-vinegar-pour"))
              EXPECT_NE(Object("fizz-vinegar-cap").parent(), &Object("fizz-vinegar")) << "poured with its cap on";
            return !Script().isDrink;
          },
          10, "the bottle to fill");
      EXPECT_FLOAT_EQ(LevelHeight(), 2.0f);
      WaitUntil([&] { return Shown("btn-3"); }, 40, "the soda's button");
      EXPECT_FALSE(Shown("fizz-vinegar"));
    });
  }

  // Soda in, funnel away, the cap's close-up: drill, straw, clay. `atMoment` runs (with its name)
  // when the close-up has just opened or closed for a tool, so a test can try the tools there.
  void PrepareCap(const std::function<void(const std::string&)>& atMoment = [](const std::string&) {}) {
    TapStepButton(3);
    ExpectHintOnVisibleTarget();
    Step("soda shaken", [&] {
      Drag("item-3-soda", "fizz-work-place");
      WaitUntil([&] { return Ready("item-2-funnel"); }, 10, "the funnel to be free");
      EXPECT_TRUE(Shown("fizz-bottle-soda")) << "the soda lies in the bottle";
      EXPECT_FALSE(Shown("item-3-soda"));
    });
    ExpectHintOnVisibleTarget();
    Step("funnel away", [&] {
      Drag("item-2-funnel", "fizz-funnel-place");
      Seconds(1.2);
      EXPECT_FALSE(Shown("item-2-funnel"));
    });
    TapStepButton(4);  // the cap, and the character's line about it
    TapStepButton(5);
    Step("close-up", [&] {
      ASSERT_TRUE(Ready("item-4-cap"));
      Tap("item-4-cap");
      Seconds(1.1);
      EXPECT_TRUE(Shown("fizz-closeup"));
      EXPECT_TRUE(Ready("fizz-popup-drill"));
      EXPECT_FALSE(Shown("fizz-popup-straw")) << "the straw waits for its button";
      EXPECT_FALSE(Shown("fizz-popup-clay"));
    });
    ExpectHintOnVisibleTarget();
    atMoment("drill open");
    Step("hole drilled", [&] {
      Drag("fizz-popup-drill", "fizz-popup-cap");
      Seconds(1.5);
      if (const GameManager* gm = GameManager::Instance()) {
        EXPECT_THAT(game().recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/20.ogg"))
            << "the drill turns";
      }
      Seconds(2.0);
      EXPECT_FALSE(Shown("fizz-closeup"));
      EXPECT_FALSE(Shown("fizz-popup-drill")) << "the drill's work is done";
      EXPECT_FALSE(Script().isDrill);
    });
    atMoment("drill closed");
    Step("straw opens", [&] {
      TapStepButton(6);
      EXPECT_TRUE(Shown("fizz-closeup")) << "the close-up opens again";
      EXPECT_TRUE(Ready("fizz-popup-straw"));
      EXPECT_FALSE(Shown("fizz-popup-drill")) << "the drill does not come back";
      EXPECT_FALSE(Shown("fizz-popup-straw-in"));
      EXPECT_FALSE(Shown("fizz-popup-clay")) << "the clay waits for its button";
    });
    ExpectHintOnVisibleTarget();
    atMoment("straw open");
    Step("straw in", [&] {
      Drag("fizz-popup-straw", "fizz-popup-cap");
      Seconds(2.6);
      EXPECT_TRUE(Shown("fizz-cap-straw")) << "the cap on the table has its straw";
      EXPECT_FALSE(Shown("fizz-closeup"));
      EXPECT_FALSE(Shown("fizz-popup-straw"));
      EXPECT_FALSE(Script().isStraw);
    });
    atMoment("straw closed");
    Step("clay opens", [&] {
      TapStepButton(7);
      EXPECT_TRUE(Shown("fizz-closeup")) << "the close-up opens a third time";
      EXPECT_TRUE(Ready("fizz-popup-clay"));
      EXPECT_TRUE(Shown("fizz-popup-straw-in")) << "the straw stays through the cap";
      EXPECT_FALSE(Shown("fizz-popup-straw"));
      EXPECT_FALSE(Shown("fizz-popup-drill"));
    });
    ExpectHintOnVisibleTarget();
    atMoment("clay open");
    Step("clay on", [&] {
      Drag("fizz-popup-clay", "fizz-popup-cap");
      Seconds(2.2);
      EXPECT_TRUE(Shown("fizz-cap-clay"));
      EXPECT_TRUE(Ready("item-4-cap"));
      EXPECT_FALSE(Shown("fizz-closeup"));
      EXPECT_FALSE(Script().isClay);
    });
    ExpectHintOnVisibleTarget();
    atMoment("clay closed");
  }

  // The cap onto the bottle, the basin and the water, the play button, the drain and the prize.
  void Finish() {
    Step("cap on", [&] {
      Drag("item-4-cap", "item-0-bottle");
      Seconds(2.2);
      EXPECT_EQ(Object("item-4-cap").parent(), &Object("item-0-bottle"));
      EXPECT_NEAR(At("item-4-cap").x, 0, 0.05f) << "on the bottle's mouth";
      EXPECT_NEAR(At("item-4-cap").y, 0.34f, 0.05f);
    });
    TapStepButton(8);
    Step("basin filled", [&] {
      TapStepButton(9);
      WaitUntil([&] { return Shown("btn-10"); }, 30, "the play button");
      // The jug and the basin stand on the table, in view; the basin's water is inside its rim.
      const Vec2 jug = At("item-7-jug");
      EXPECT_LT(std::abs(jug.x), 7.5f - 0.82f) << "the jug is in view";
      EXPECT_GT(jug.y, -4.2f);
      EXPECT_LT(jug.y, -0.9f) << "the jug is back on the table";
      const Vec2 basin = At("item-6-basin");
      EXPECT_GT(basin.x - 1.32f, -3.5f) << "the basin stands on the mat";
      EXPECT_LT(At("fizz-basin-water").y + 0.22f, basin.y + 0.62f - 0.14f) << "the water stays below the rim";
      EXPECT_LT(At("item-0-bottle").x + 0.3f, 3.5f) << "the bottle stands on the mat";
    });
    Step("play", [&] {
      TapStepButton(10);
      EXPECT_TRUE(Shown("basin-phase"));
      EXPECT_TRUE(Shown("basin-phase-fizz")) << "it fizzes at once";
      WaitUntil([&] { return Script().isBottleWater; }, 30, "the line about the gas");
      Seconds(2);
      EXPECT_TRUE(Shown("basin-phase-fountain"));
      // The liquid's top edge falls every frame of the drain; its width stays.
      const GameObject& level = Object("basin-phase-liquid");
      float top = INFINITY;
      WaitUntil(
          [&] {
            if (!Script().isBottleWater) return true;
            const float now = level.position().y + level.sprite()->size.y;
            EXPECT_LT(now, top) << "the level falls";
            EXPECT_FLOAT_EQ(level.sprite()->size.x, 0.96f) << "not thinner";
            top = now;
            return false;
          },
          10, "the bottle to drain");
      EXPECT_FLOAT_EQ(level.sprite()->size.y, 0.0f);
      EXPECT_FALSE(Shown("basin-phase-fountain")) << "the jet stops with an empty bottle";
    });
    Step("celebration", [&] {
      TapStepButton(11);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-11-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
    });
  }

  void PlayToTheEnd() override {
    PlaceBottle();
    FillBottle();
    PrepareCap();
    Finish();
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("bottle arrives"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("bottle placed"), Contains("TaskSound 0"));
    EXPECT_THAT(Calls("bottle placed"), Contains("Particles 1 0 0"));
    EXPECT_THAT(Calls("colour poured"), Contains("OneShotSound 3")) << "the colour drops in";
    EXPECT_THAT(Calls("colour poured"), Contains("OneShotSound 14"));
    EXPECT_THAT(Calls("vinegar poured"), Contains("AudioSourceLoop 11 true")) << "it pours";
    EXPECT_THAT(Calls("vinegar poured"), Contains("OneShotSound 17"));
    EXPECT_EQ(std::count(Calls("soda shaken").begin(), Calls("soda shaken").end(), "OneShotSound 8"), 2)
        << "two shakes, two rattles";
    EXPECT_THAT(Calls("close-up"), Contains("OneShotSound 5"));
    EXPECT_THAT(Calls("hole drilled"), Contains("AudioSourceLoop 20 true"));
    EXPECT_THAT(Calls("play"), Contains("TaskSound 14"));
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
  }

  std::string KeptScriptHeadline() const override {
    return "The vinegar-and-soda bottle played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "basin-phase")); }

  // A fresh table: an empty bottle, the funnel and the cap back at their first steps.
  void CheckPlayedAgain() override {
    EXPECT_FALSE(Shown("item-0-bottle"));
    EXPECT_EQ(LevelHeight(), 0.0f);
    EXPECT_EQ(Script().funelId, 0);
    EXPECT_EQ(Script().capId, 0);
    EXPECT_FALSE(Script().isBottleWater);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<VinegarSoda>(); }};

// A miss returns the object and the step stays open; the bottle comes back small and wobbling.
TEST_F(VinegarSoda, AMissReturnsTheObjectAndTheStepGoesOn) {
  OpenThroughMenu();
  TapStepButton(0);
  const Vec2 home = At("item-0-bottle");
  Press("item-0-bottle");
  EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 1.0f) << "big while held";
  Move(Vec2{4.0f, 1.5f});
  Release();
  Frames(1);
  EXPECT_NEAR(At("item-0-bottle").x, home.x, 1e-4f);
  EXPECT_NEAR(At("item-0-bottle").y, home.y, 1e-4f);
  EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 0.5f);
  EXPECT_TRUE(Object("item-0-bottle").animator()->enabled());
  EXPECT_FALSE(Script().stop);

  Drag("item-0-bottle", "fizz-work-place");
  Seconds(1.2);
  EXPECT_NEAR(At("item-0-bottle").y, kWorkPlace.y, 1e-4f);
}

// The colour bottle let go beside the vinegar: nothing is poured, and the next try pours.
TEST_F(VinegarSoda, APourDroppedBesideItsTargetComesBack) {
  OpenThroughMenu();
  PlaceBottle();
  TapStepButton(1);
  const Vec2 home = At("item-1-color");
  Drag(home, Vec2{0.5f, 2.5f});
  Seconds(1.2);
  EXPECT_NEAR(At("item-1-color").x, home.x, 1e-4f);
  EXPECT_NEAR(At("item-1-color").y, home.y, 1e-4f);
  EXPECT_TRUE(Shown("fizz-vinegar-clear")) << "no colour yet";
  EXPECT_TRUE(Object("item-1-color").collider()->enabled) << "still there to try again";

  Drag("item-1-color", "fizz-vinegar");
  Seconds(5.2);
  EXPECT_TRUE(Shown("fizz-vinegar-colored"));
}

// What a child may try out of turn does nothing harmful.
TEST_F(VinegarSoda, ObjectsOutOfTurnStayWhereTheyAre) {
  OpenThroughMenu();
  PlaceBottle();
  TapStepButton(1);
  Drag("item-1-color", "fizz-vinegar");
  Seconds(5.2);

  // The vinegar before the funnel's line: it cannot be picked at all.
  const Vec2 jar = At("fizz-vinegar");
  Drag("fizz-vinegar", "fizz-work-place");
  Seconds(1.2);
  EXPECT_NEAR(At("fizz-vinegar").x, jar.x, 1e-4f);
  EXPECT_FALSE(Script().isDrink);

  // The funnel picked again during its own placement: it goes on to the bottle.
  TapStepButton(2);
  Drag("item-2-funnel", "fizz-work-place");
  Frames(10);
  Drag(At("item-2-funnel"), Vec2{4, 2});
  Seconds(2.2);
  EXPECT_NEAR(At("item-2-funnel").y, 0.3f, 1e-4f);
  EXPECT_EQ(Script().selectedItem, nullptr);
}

// The cap is a button until its close-up is done; after the clay it is dragged, small.
TEST_F(VinegarSoda, TheCapIsTappedBeforeItsCloseUpAndDraggedAfter) {
  OpenDirectly();
  PlaceBottle();
  FillBottle();
  PrepareCap();
  // PrepareCap tapped it: the tap held nothing.
  Press("item-4-cap");
  EXPECT_EQ(Script().selectedItem, &Object("item-4-cap"));
  EXPECT_FLOAT_EQ(Object("item-4-cap").localScale().x, 0.33f);
  Move(Vec2{5, 2});
  Release();
  Frames(1);
  EXPECT_EQ(Object("item-4-cap").parent()->name(), "CapHolder") << "not on the bottle";
  Drag("item-4-cap", "item-0-bottle");
  Seconds(2.2);
  EXPECT_EQ(Object("item-4-cap").parent(), &Object("item-0-bottle"));
}

// At each opening and closing of the cap's close-up, a press on each tool picks only the one whose
// turn it is; the one picked is let go where it lay and comes back, so the walkthrough goes on.
TEST_F(VinegarSoda, TheCloseUpOpensForEachToolInTurnAndOnlyThatToolIsPicked) {
  OpenThroughMenu();
  PlaceBottle();
  FillBottle();
  const std::map<std::string, std::string> turn{
      {"drill open", "fizz-popup-drill"}, {"straw open", "fizz-popup-straw"}, {"clay open", "fizz-popup-clay"}};
  std::map<std::string, Vec2> rest;  // where each tool lay in the close-up when it first showed
  std::vector<std::string> moments;
  PrepareCap([&](const std::string& moment) {
    moments.push_back(moment);
    for (const char* tool : {"fizz-popup-drill", "fizz-popup-straw", "fizz-popup-clay"}) {
      SCOPED_TRACE(moment + ", " + tool);
      if (Shown(tool) && !rest.count(tool)) rest[tool] = At(tool);
      if (!rest.count(tool)) continue;  // not shown yet: nothing there to press
      const auto it = turn.find(moment);
      const bool itsTurn = it != turn.end() && it->second == tool;
      Press(rest[tool]);
      EXPECT_EQ(Script().selectedItem == &Object(tool), itsTurn);
      Release();
      Seconds(0.3);
      EXPECT_EQ(Script().selectedItem, nullptr);
      EXPECT_FALSE(Script().stop) << "nothing left held";
      if (itsTurn) {
        EXPECT_TRUE(Ready(tool)) << "back in the close-up for the real drag";
        EXPECT_NEAR(At(tool).x, rest[tool].x, 1e-4f);
        EXPECT_NEAR(At(tool).y, rest[tool].y, 1e-4f);
      }
    }
  });
  EXPECT_EQ(moments, (std::vector<std::string>{"drill open", "drill closed", "straw open", "straw closed", "clay open",
                                               "clay closed"}));
  Finish();
  EXPECT_TRUE(Shown("ending/card"));
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// The funnel released beside its place: the place stays out and a second try still lands.
TEST_F(VinegarSoda, TheFunnelsPlaceStaysAfterAMiss) {
  OpenThroughMenu();
  PlaceBottle();
  FillBottle();
  TapStepButton(3);
  Drag("item-3-soda", "fizz-work-place");
  WaitUntil([&] { return Ready("item-2-funnel"); }, 10, "the funnel to be free");
  Drag(At("item-2-funnel"), Vec2{-4, 2});
  Frames(1);
  EXPECT_TRUE(Shown("fizz-funnel-place"));
  EXPECT_NEAR(At("item-2-funnel").y, 0.3f, 1e-4f) << "back on the bottle";
  Drag("item-2-funnel", "fizz-funnel-place");
  Seconds(1.2);
  EXPECT_FALSE(Shown("item-2-funnel"));
  EXPECT_TRUE(Shown("btn-4"));
}

// Back in the middle of the pour leaves for the carousel with the pouring sound stopped.
TEST_F(VinegarSoda, BackDuringThePourLeavesCleanly) {
  OpenThroughMenu();
  PlaceBottle();
  TapStepButton(1);
  Drag("item-1-color", "fizz-vinegar");
  Seconds(5.2);
  TapStepButton(2);
  Drag("item-2-funnel", "fizz-work-place");
  WaitUntil([&] { return Script().isVinsgar; }, 30, "the funnel's line to end");
  Drag("fizz-vinegar", "fizz-work-place");
  Seconds(2);
  ASSERT_TRUE(Script().isDrink);
  Tap(kBackControl);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == 2; }, 5, "the carousel");
  Frames(2);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_FALSE(GameManager::Instance()->audioSource->playing) << "the pouring stopped";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

}  // namespace
}  // namespace tl
