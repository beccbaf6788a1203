// The real clay mountain scene played as a child would: the plate, the bottle to the work place,
// glue, the funnel, the soda shaken in until its level is full, the paper taped down in four
// strokes, the clay mountain, colour into the vinegar, the vinegar poured: the foam erupts in
// stages, the last line, the prize and the card. The same moves, kept as an input script, replay
// through the program to the same final state.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "experiments/05_clay_volcano/clay_volcano.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"
#include "support/scene_boxes.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

constexpr const char* kWorkPlace = "volcano-work-place";
constexpr Vec2 kBackControl{-6.7f, 4.2f};  // the navigation's back control, top left

constexpr char kFolder[] = "05_clay_volcano";

// The table as the room draws it (its top edge to its front edge), the mat on it, and the view.
constexpr float kTableTop = -0.9f, kTableFront = -4.2f;
constexpr Rect kMat{-3.5f, -3.82f, 3.5f, -1.42f, false};
constexpr Rect kView{-7.5f, -5, 7.5f, 5, false};

bool Inside(const Rect& outer, const Rect& inner) {
  return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY && inner.maxY <= outer.maxY;
}

// The caps of what pours, with the pour they come off for.
struct Cap {
  const char* id;
  const char* of;
};
constexpr Cap kBottleCap{"volcano-bottle-cap", "item-1-bottle"};  // the soda and the vinegar pour into it
constexpr Cap kSodaLid{"volcano-soda-lid", "item-4-soda"};
constexpr Cap kColourCap{"volcano-color-cap", "item-9-color"};
constexpr Cap kVinegarCap{"volcano-vinegar-cap", "item-8-vinegar"};

class ClayVolcano : public ExperimentWalkthrough {
 public:
  ClayVolcano() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment5& Script() { return *game().engine().FindScript<Experment5>(); }
  float SodaLevel() { return Object("volcano-baking-soda").sprite()->size.y; }
  // The world rectangle the object's sprite covers (the box round it, if it is turned).
  Rect Drawn(const std::string& id) const { return SpriteBox(Object(id)); }
  // The mountain's foot and its summit together.
  Rect Mountain() const {
    const Rect foot = Drawn("item-7-mountain"), top = Drawn("volcano-mountain-summit");
    return {std::min(foot.minX, top.minX), std::min(foot.minY, top.minY), std::max(foot.maxX, top.maxX),
            std::max(foot.maxY, top.maxY), false};
  }
  // While something pours, its cap is off it and lies shown on the table or in a tray, in view.
  void ExpectCapsOff(std::initializer_list<Cap> caps) {
    for (const Cap& cap : caps) {
      SCOPED_TRACE(cap.id);
      EXPECT_NE(Object(cap.id).parent(), &Object(cap.of)) << "off before it pours";
      EXPECT_TRUE(Shown(cap.id)) << "put down, not gone";
      EXPECT_TRUE(Inside(kView, Drawn(cap.id)));
      EXPECT_LE(At(cap.id).y, kTableTop);
      EXPECT_GE(At(cap.id).y, kTableFront);
    }
  }
  int Count(const std::string& step, const std::string& call) {
    const auto& calls = Calls(step);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  // The plate and the bottle on it, glued.
  void SetUpBottle() {
    // The plate's button animates itself after it is hidden: it stays hidden, the bottle's shows.
    Step("plate arrives", [&] {
      TapStepButton(0);
      Seconds(1.0);
      EXPECT_FALSE(Shown("btn-0"));
      EXPECT_TRUE(Shown("btn-1"));
    });
    TapStepButton(1);
    ExpectHintOnVisibleTarget();
    Step("bottle placed", [&] {
      Drag("item-1-bottle", kWorkPlace);
      Seconds(1.2);
      EXPECT_NEAR(At("item-1-bottle").x, 0, 1e-4f);
      EXPECT_NEAR(At("item-1-bottle").y, -1, 1e-4f);
      EXPECT_FLOAT_EQ(Object("item-1-bottle").localScale().x, 1.0f);
    });
    TapStepButton(2);
    ExpectHintOnVisibleTarget();
    Step("glue", [&] {
      Drag("item-2-glue", kWorkPlace);
      WaitUntil([&] { return Shown("volcano-glue-dab"); }, 3, "the glue to be pressed on");
      EXPECT_NEAR(At("item-2-glue").x, 1.0f, 1e-3f) << "at the bottle's foot";
      EXPECT_NEAR(At("item-2-glue").y, -1.7f, 1e-3f);
      Seconds(1.2);
      EXPECT_FALSE(Shown("item-2-glue")) << "put away";
    });
  }

  // The funnel, its line, and the soda shaken in until the level is full.
  void FillSoda() {
    TapStepButton(3);
    ExpectHintOnVisibleTarget();
    Step("funnel", [&] {
      Drag("item-3-funnel", kWorkPlace);
      Seconds(2.1);
      EXPECT_NEAR(At("item-3-funnel").y, 1.45f, 1e-4f) << "in the bottle's mouth";
      WaitUntil([&] { return Shown("btn-4"); }, 30, "the funnel's line to open the soda's button");
    });
    TapStepButton(4);
    ExpectHintOnVisibleTarget();
    Step("soda", [&] {
      Drag("item-4-soda", kWorkPlace);
      Seconds(1.5 + 0.3);  // placed, tilted, one stroke
      EXPECT_EQ(SodaLevel(), 0.0f) << "nothing before the first shake";
      Seconds(0.6);
      EXPECT_GT(SodaLevel(), 0.0f) << "the level rises";
      ExpectCapsOff({kBottleCap, kSodaLid});
      WaitUntil([&] { return !Script().isBakingSoda; }, 6, "the soda to fill");
      EXPECT_FLOAT_EQ(SodaLevel(), 1.0f);
      WaitUntil([&] { return Shown("btn-5"); }, 10, "the paper's button");
      EXPECT_FALSE(Shown("item-4-soda"));
      EXPECT_FALSE(Shown("item-3-funnel")) << "the funnel is done with and goes too";
    });
  }

  // The paper, four strokes of tape, the clay mountain over it all.
  void BuildMountain() {
    TapStepButton(5);
    ExpectHintOnVisibleTarget();
    Step("paper", [&] {
      Drag("item-5-paper", kWorkPlace);
      Seconds(1.2);
      EXPECT_NEAR(At("item-5-paper").y, -1.08f, 1e-4f);
      EXPECT_FLOAT_EQ(Object("item-5-paper").localScale().x, 0.8f);
      // The paper stands round the bottle on the plate, not in the air in front of it.
      EXPECT_TRUE(Shown("volcano-paper-cone"));
      EXPECT_FALSE(Object("item-5-paper").sprite()->enabled) << "the flat stack is gone";
      EXPECT_NEAR(Drawn("volcano-paper-cone").minY, Drawn("item-0-plate").Center().y, 0.1f);
      EXPECT_GT(Drawn("volcano-paper-cone").maxY, Drawn("item-1-bottle").maxY - 0.6f) << "up to the neck";
    });
    TapStepButton(6);
    ExpectHintOnVisibleTarget();
    Step("tape", [&] {
      Drag("item-6-tape", kWorkPlace);
      WaitUntil([&] { return Shown("btn-7"); }, 10, "the mountain's button");
      for (const char* strip : {"volcano-tape-0", "volcano-tape-1", "volcano-tape-2", "volcano-tape-3"})
        EXPECT_TRUE(Shown(strip)) << strip;
      EXPECT_FALSE(Shown("item-6-tape"));
    });
    TapStepButton(7);
    ExpectHintOnVisibleTarget();
    Step("mountain", [&] {
      Drag("item-7-mountain", kWorkPlace);
      Seconds(1.2);
      EXPECT_NEAR(At("item-7-mountain").y, -2.43f, 1e-4f);
      EXPECT_FLOAT_EQ(Object("item-7-mountain").localScale().x, 0.8f);
      // It hides the bottle: wider than it, over it, its crater top at the bottle's mouth.
      const Rect mountain = Mountain(), bottle = Drawn("item-1-bottle");
      EXPECT_LT(mountain.minX, bottle.minX);
      EXPECT_GT(mountain.maxX, bottle.maxX);
      EXPECT_NEAR(mountain.maxY, bottle.maxY, 0.25f);
      EXPECT_GT(Object("item-7-mountain").sprite()->order, Object("item-1-bottle").sprite()->order);
      EXPECT_GT(Object("volcano-mountain-summit").sprite()->order, Object("item-1-bottle").sprite()->order);
      EXPECT_LE(mountain.minY, Drawn("item-0-plate").maxY) << "standing on the plate";
    });
  }

  // Vinegar and colour, the pour, the eruption, the last line, the prize and the card.
  void Erupt() {
    TapStepButton(8);
    Seconds(1.0);
    EXPECT_FALSE(Shown("btn-8"));
    TapStepButton(9);
    ExpectHintOnVisibleTarget();
    Step("colour", [&] {
      Drag("item-9-color", "item-8-vinegar");
      WaitUntil([&] { return Script().isVinsgar; }, 6, "the colour to be poured");
      EXPECT_TRUE(Shown("volcano-vinegar-red"));
      EXPECT_FALSE(Shown("volcano-vinegar-clear"));
      ExpectCapsOff({kColourCap, kVinegarCap});
      EXPECT_FALSE(Shown("item-9-color"));
    });
    ExpectHintOnVisibleTarget();
    Step("eruption", [&] {
      Drag("item-8-vinegar", kWorkPlace);
      Seconds(2.1);
      if (const GameManager* gm = GameManager::Instance()) {
        EXPECT_THAT(game().recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/11.ogg"))
            << "it pours";
      }
      ExpectCapsOff({kBottleCap, kSodaLid, kColourCap, kVinegarCap});
      EXPECT_FALSE(Shown("volcano-foam-0"));
      Seconds(1.0);
      EXPECT_TRUE(Shown("volcano-foam-0")) << "the foam rises out of the mouth";
      EXPECT_FALSE(Shown("volcano-foam-5"));
      Seconds(1.6);
      EXPECT_TRUE(Shown("volcano-foam-5")) << "and runs down to the plate";
      WaitUntil([&] { return Shown("btn-10"); }, 30, "the last line to open the prize's button");
      EXPECT_FALSE(Shown("item-8-vinegar"));
      // Out of the crater, down the slopes, onto the mat round the mountain's foot.
      const Rect mountain = Mountain();
      const Vec2 crater{mountain.Center().x, mountain.maxY};
      for (const char* foam : {"volcano-foam-0", "volcano-foam-1", "volcano-foam-2", "volcano-foam-3",
                               "volcano-foam-4", "volcano-foam-5-flow"}) {
        SCOPED_TRACE(foam);
        // Where each is pinned: the middle of a foam cap, the top of a stream.
        EXPECT_LE(std::abs(At(foam).x - crater.x), 0.6f) << "from the crater";
        EXPECT_NEAR(At(foam).y, crater.y, 0.3f);
      }
      for (const char* stream : {"volcano-foam-2", "volcano-foam-3", "volcano-foam-4", "volcano-foam-5-flow"})
        EXPECT_LT(Drawn(stream).minY, crater.y - 2.0f) << stream << " runs far down the slope";
      EXPECT_TRUE(Inside(kMat, Drawn("volcano-foam-5"))) << "the foam spreads on the mat";
      EXPECT_GT(Drawn("volcano-foam-5").Size().x, mountain.Size().x * 0.8f);
    });
    Step("celebration", [&] {
      TapStepButton(10);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-10-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
    });
  }

  // From the placed bottle up to the vinegar on the table and the colour's button.
  void SetUpRestToTheVinegar() {
    TapStepButton(2);
    Drag("item-2-glue", kWorkPlace);
    TapStepButton(3);
    Drag("item-3-funnel", kWorkPlace);
    TapStepButton(4);
    Drag("item-4-soda", kWorkPlace);
    TapStepButton(5);
    Drag("item-5-paper", kWorkPlace);
    TapStepButton(6);
    Drag("item-6-tape", kWorkPlace);
    TapStepButton(7);
    Drag("item-7-mountain", kWorkPlace);
    TapStepButton(8);
  }

  void PlayToTheEnd() override {
    SetUpBottle();
    FillSoda();
    BuildMountain();
    Erupt();
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("plate arrives"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("bottle placed"), Contains("OneShotSound 5")) << "the pick";
    EXPECT_THAT(Calls("bottle placed"), Contains("TaskSound 12"));
    EXPECT_THAT(Calls("bottle placed"), Contains("OneShotSound 12"));
    EXPECT_THAT(Calls("bottle placed"), Contains("Particles 1 0 0"));
    EXPECT_THAT(Calls("glue"), Contains("TaskSound 1"));
    EXPECT_THAT(Calls("glue"), Contains("OneShotSound 14"));
    EXPECT_THAT(Calls("glue"), Contains("Particles 0 0 0"));
    EXPECT_THAT(Calls("funnel"), Contains("TaskSound 0"));
    EXPECT_THAT(Calls("funnel"), Contains("OneShotSound 15"));
    EXPECT_EQ(Count("soda", "OneShotSound 8"), 2) << "two shakes, two rattles";
    EXPECT_THAT(Calls("paper"), Contains("TaskSound 6"));
    EXPECT_THAT(Calls("paper"), Contains("OneShotSound 17"));
    EXPECT_EQ(Count("tape", "OneShotSound 21"), 4) << "a strip pulled off for every stroke";
    EXPECT_THAT(Calls("tape"), Contains("TaskSound 7"));
    EXPECT_THAT(Calls("tape"), Contains("Particles 6 0 0"));
    EXPECT_THAT(Calls("mountain"), Contains("OneShotSound 17"));
    EXPECT_THAT(Calls("colour"), Contains("OneShotSound 3")) << "the colour drops in";
    EXPECT_THAT(Calls("colour"), Contains("OneShotSound 14"));
    EXPECT_THAT(Calls("eruption"), Contains("AudioSourceLoop 11 true"));
    EXPECT_THAT(Calls("eruption"), Contains("TaskSound 14"));
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
  }

  std::string KeptScriptHeadline() const override {
    return "The clay mountain played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "volcano-foam-5")); }

  // A fresh table: an empty bottle and every step back at its start.
  void CheckPlayedAgain() override {
    EXPECT_FALSE(Shown("item-1-bottle"));
    EXPECT_EQ(SodaLevel(), 0.0f);
    EXPECT_FALSE(Shown("volcano-foam-5"));
    EXPECT_TRUE(Script().isBottle);
    EXPECT_FALSE(Script().isVinsgar);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<ClayVolcano>(); }};

// A miss returns the object and the step stays open; the bottle comes back small and wobbling.
TEST_F(ClayVolcano, AMissReturnsTheObjectAndTheStepGoesOn) {
  OpenThroughMenu();
  TapStepButton(0);
  TapStepButton(1);
  const Vec2 home = At("item-1-bottle");
  Press("item-1-bottle");
  EXPECT_FLOAT_EQ(Object("item-1-bottle").localScale().x, 0.7f) << "bigger while held";
  Move(Vec2{4.0f, 1.5f});
  Release();
  Frames(1);
  EXPECT_NEAR(At("item-1-bottle").x, home.x, 1e-4f);
  EXPECT_NEAR(At("item-1-bottle").y, home.y, 1e-4f);
  EXPECT_FLOAT_EQ(Object("item-1-bottle").localScale().x, 0.5f);
  EXPECT_TRUE(Object("item-1-bottle").animator()->enabled());
  EXPECT_FALSE(Script().stop);

  Drag("item-1-bottle", kWorkPlace);
  Seconds(1.2);
  EXPECT_NEAR(At("item-1-bottle").y, -1, 1e-4f);
  EXPECT_TRUE(Shown("btn-2"));
}

// What a child may try out of turn does nothing harmful.
TEST_F(ClayVolcano, ObjectsOutOfTurnStayWhereTheyAre) {
  OpenThroughMenu();
  TapStepButton(0);
  TapStepButton(1);

  // The bottle picked again during its own placement: it goes on to the work place.
  Drag("item-1-bottle", kWorkPlace);
  Frames(10);
  Drag(At("item-1-bottle"), Vec2{4, 2});
  Seconds(1.2);
  EXPECT_NEAR(At("item-1-bottle").y, -1, 1e-4f);
  EXPECT_EQ(Script().selectedItem, nullptr);
  EXPECT_FALSE(Script().stop);

  // The placed bottle cannot be taken away again.
  Drag(At("item-1-bottle"), Vec2{4, 2});
  Frames(2);
  EXPECT_NEAR(At("item-1-bottle").y, -1, 1e-4f);
  EXPECT_EQ(Script().selectedItem, nullptr);

  SetUpRestToTheVinegar();
  // The vinegar before the colour: it cannot be picked at all.
  const Vec2 jar = At("item-8-vinegar");
  Drag("item-8-vinegar", kWorkPlace);
  Seconds(1.2);
  EXPECT_NEAR(At("item-8-vinegar").x, jar.x, 1e-4f);
  EXPECT_EQ(Object("item-8-vinegar").eulerAngles().z, 0.0f);

  // The colour bottle on the work place: only the vinegar takes it.
  TapStepButton(9);
  const Vec2 colour = At("item-9-color");
  Drag("item-9-color", kWorkPlace);
  Seconds(1.2);
  EXPECT_NEAR(At("item-9-color").x, colour.x, 1e-4f);
  EXPECT_TRUE(Shown("volcano-vinegar-clear"));

  // The vinegar while the colour is still being poured: still not.
  Drag("item-9-color", "item-8-vinegar");
  Seconds(2.0);
  Drag("item-8-vinegar", kWorkPlace);
  Seconds(0.5);
  EXPECT_NEAR(At("item-8-vinegar").x, jar.x, 1e-4f);
  WaitUntil([&] { return Script().isVinsgar; }, 6, "the colour to be poured");
  Drag("item-8-vinegar", kWorkPlace);
  Seconds(1.2);
  EXPECT_NEAR(At("item-8-vinegar").x, -0.81f, 1e-4f);
}

// The stages of the reaction follow the vinegar's tilt at 0.3 s steps.
TEST_F(ClayVolcano, TheFoamComesOutInStages) {
  OpenDirectly();
  TapStepButton(0);
  TapStepButton(1);
  Drag("item-1-bottle", kWorkPlace);
  Seconds(1.2);
  SetUpRestToTheVinegar();
  TapStepButton(9);
  Drag("item-9-color", "item-8-vinegar");
  WaitUntil([&] { return Script().isVinsgar; }, 6, "the colour to be poured");
  Drag("item-8-vinegar", kWorkPlace);
  Seconds(2.0);  // placed and tilted
  const char* stages[] = {"volcano-foam-0", "volcano-foam-1", "volcano-foam-2",
                          "volcano-foam-3", "volcano-foam-4", "volcano-foam-5"};
  Seconds(0.95);
  EXPECT_FALSE(Shown(stages[0]));
  for (const char* stage : stages) {
    Seconds(0.1);
    EXPECT_TRUE(Shown(stage)) << stage;
    Seconds(0.2);
  }
  // Each stage grows as it comes: a stream runs down from the crater, the foam on the mat spreads.
  const float streamAt = Drawn("volcano-foam-4").Size().y, poolAt = Drawn("volcano-foam-5").Size().x;
  const float streamTop = Drawn("volcano-foam-4").maxY;
  Seconds(1.5);
  EXPECT_GT(Drawn("volcano-foam-4").Size().y, streamAt + 0.5f);
  EXPECT_NEAR(Drawn("volcano-foam-4").maxY, streamTop, 0.05f) << "its top stays at the crater";
  EXPECT_GT(Drawn("volcano-foam-5").Size().x, poolAt + 0.5f);
}

// Back in the middle of the eruption leaves for the carousel with the pouring sound stopped.
TEST_F(ClayVolcano, BackDuringTheEruptionLeavesCleanly) {
  OpenThroughMenu();
  TapStepButton(0);
  TapStepButton(1);
  Drag("item-1-bottle", kWorkPlace);
  Seconds(1.2);
  SetUpRestToTheVinegar();
  TapStepButton(9);
  Drag("item-9-color", "item-8-vinegar");
  WaitUntil([&] { return Script().isVinsgar; }, 6, "the colour to be poured");
  Drag("item-8-vinegar", kWorkPlace);
  Seconds(3.0);
  Tap(kBackControl);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == 2; }, 5, "the carousel");
  Frames(2);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_FALSE(GameManager::Instance()->audioSource->playing) << "the pouring stopped";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

}  // namespace
}  // namespace tl
