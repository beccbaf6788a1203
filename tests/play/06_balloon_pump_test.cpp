// The real balloon air-pump scene played as a child would: the bottle onto the work place, the
// hole drilled, the straw in and glued, the glass, the cap tapped off, the jug's pour, the balloon
// on top, the pump, then the prize and the card. The same moves, kept as an input script, replay
// through the program to the same final state. Then the misses and the moves out of order.
#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "experiments/06_balloon_pump/balloon_pump.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr Vec2 kBottlePlace{0, -0.73f};
constexpr Vec2 kGlassPlace{1.36f, -1.55f};
// The view's half width and the table top the bottle and the glass stand on.
constexpr float kViewHalfWidth = 7.5f;
constexpr float kTableTop = -2.35f;
// The wall above the right tray: a straight drag there from the tray never crosses the work place.
constexpr Vec2 kBesideRight{6.3f, 1.0f};

// Points as the input script writes them, so the replay reads back the same floats.
Vec2 Rounded(Vec2 p) {
  // The value is scaled and rounded in double, then narrowed to float. -1.346 becomes -134.6,
  // rounds to -135 and comes back as -1.35, so a target with three decimals is missed by up to
  // 0.005.
  auto r = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) * 100.0) / 100.0); };
  return {r(p.x), r(p.y)};
}

constexpr char kFolder[] = "06_balloon_pump";

class BalloonPump : public ExperimentWalkthrough {
 public:
  BalloonPump() : ExperimentWalkthrough(kFolder) {}

 protected:
  // Looked up afresh on every call, so after PlayAgain it gives the script of the scene then open.
  // The result is dereferenced at once, so the scene must be open before the first use.
  Experment6& Pump() const { return *Object("pump-experiment").GetScript<Experment6>(); }
  // A water level is the height of its sprite, in the same units as kBottleFull and kGlassFull.
  float Level(const std::string& id) const { return Object(id).sprite()->size.y; }
  // The tolerance is finer than the rounding in DragTo. A drill left at the rounded -1.35 would
  // fail against -1.346, so passing means that the script moved it to its exact place.
  void ExpectAt(const std::string& id, Vec2 p) {
    EXPECT_NEAR(At(id).x, p.x, 1e-4f) << id;
    EXPECT_NEAR(At(id).y, p.y, 1e-4f) << id;
  }
  // A drag from the object to `to` whose every point survives the input script's rounding.
  // `grip`: where the finger takes the object, from its middle.
  void DragTo(const std::string& from, Vec2 to, Vec2 grip = {}) {
    const Vec2 at = At(from);
    // The grip shifts only the press. The end point b is where the finger stops, whatever part of
    // the object it holds.
    const Vec2 a = Rounded({at.x + grip.x, at.y + grip.y}), b = Rounded(to);
    Press(a);
    // The middle of two rounded points can fall on half a hundredth, as 0.005 between 0 and 0.01,
    // so it is rounded once more.
    Move(Rounded({(a.x + b.x) / 2, (a.y + b.y) / 2}));
    Move(b);
    Release();
  }
  // Brings item k with its step button and checks the hand hint that shows it the way.
  void Bring(int k) {
    TapStepButton(k);
    ExpectHintOnVisibleTarget();
  }

  void PlaceBottle() {
    Step("bottle placed", [&] {
      DragTo("item-0-bottle", kBottlePlace);
      Seconds(1.2);
      ExpectAt("item-0-bottle", kBottlePlace);
      EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 0.8f);
      EXPECT_FALSE(Pump().isBottle);
      EXPECT_FALSE(Pump().stop);
    });
  }
  void Drill() {
    Bring(1);
    Step("hole drilled", [&] {
      const Vec2 tray = At("item-1-drill");
      DragTo("item-1-drill", {1.91f, -1.346f});
      Seconds(1.2);
      ExpectAt("item-1-drill", {1.91f, -1.346f});
      EXPECT_TRUE(Object("pump-drill-bit").animator()->enabled()) << "the bit turns";
      EXPECT_FALSE(Pump().isDrill);
      Seconds(0.5);
      EXPECT_TRUE(Shown("pump-hole"));
      Seconds(1.6);
      EXPECT_FALSE(Shown("item-1-drill")) << "back to the tray and away";
      EXPECT_NEAR(At("item-1-drill").x, tray.x, 1e-4f);
      EXPECT_FALSE(Pump().stop);
    });
  }
  void Straw() {
    Bring(2);
    StrawIn();
  }
  void StrawIn() {
    Step("straw in", [&] {
      DragTo("item-2-straw", {0.86f, 0.05f});
      Seconds(2.2);
      ExpectAt("item-2-straw", {0.07f, -1.43f});
      EXPECT_FALSE(Pump().stop);
    });
  }
  void Glue() {
    Bring(3);
    Step("glued", [&] {
      DragTo("item-3-glue", {0.98f, 0.714f});
      Seconds(2.1);
      EXPECT_TRUE(Shown("pump-glue-done"));
      EXPECT_FALSE(Shown("pump-glue-blob"));
      Seconds(1.1);
      EXPECT_FALSE(Shown("item-3-glue"));
      EXPECT_TRUE(Pump().isglue);
      EXPECT_FALSE(Pump().stop);
    });
  }
  void Glass() {
    Bring(4);
    Step("glass placed", [&] {
      DragTo("item-4-glass", kGlassPlace, {0.3f, 0.4f});  // off its middle: the sparkle is at the glass
      Seconds(1.2);
      ExpectAt("item-4-glass", kGlassPlace);
      EXPECT_TRUE(Pump().isCap);
      EXPECT_TRUE(Shown("arrows/arrow")) << "the arrow shows the cap";
    });
  }
  void CapOff() {
    Step("cap off", [&] {
      Tap("pump-bottle-cap");
      EXPECT_EQ(Object("pump-bottle-cap").parent(), nullptr) << "freed from the bottle";
      EXPECT_TRUE(Object("pump-bottle-cap").body()->dynamic);
      EXPECT_FALSE(Object("pump-bottle-cap").collider()->enabled);
      EXPECT_TRUE(Shown("btn-5")) << "the jug's button at once";
      ExpectCapLandsOnTheTable(At("pump-bottle-cap"));
    });
  }
  // The freed cap pops off to the side and comes to rest on the table, in view; in no frame of its
  // fall is it below the table.
  void ExpectCapLandsOnTheTable(Vec2 from) {
    const Body& body = *Object("pump-bottle-cap").body();
    for (int frame = 0; frame < 180 && body.dynamic; ++frame) {
      Frames(1);
      ASSERT_GE(At("pump-bottle-cap").y, Experment6::kCapResting - 1e-4f) << "through the table at frame " << frame;
    }
    EXPECT_FALSE(body.dynamic) << "at rest";
    const Vec2 rest = At("pump-bottle-cap");
    EXPECT_FLOAT_EQ(rest.y, Experment6::kCapResting);
    EXPECT_GT(rest.y, kTableTop) << "lying on the table top";
    EXPECT_LT(std::abs(rest.x), kViewHalfWidth - 0.5f) << "in view";
    EXPECT_GT(std::abs(rest.x - kBottlePlace.x), 1.0f) << "off to the side of the bottle, not under it";
    EXPECT_LT(rest.x, from.x);
    EXPECT_TRUE(Shown("pump-bottle-cap"));
  }
  void Pour() {
    Bring(5);
    Step("water poured", [&] {
      DragTo("item-5-jug", {-0.77f, 2.02f});
      Seconds(1.55);
      EXPECT_NEAR(Object("item-5-jug").eulerAngles().z, -100, 1e-3f) << "tipped over the bottle";
      EXPECT_TRUE(Shown("pump-jug-stream"));
      EXPECT_FALSE(Shown("pump-jug-top"));
      ASSERT_TRUE(Pump().isDrink);
      const float h = Level("pump-bottle-water");
      Seconds(1);
      EXPECT_NEAR(Level("pump-bottle-water") - h, 0.5f, 0.02f) << "0.5 a second";
      WaitUntil([&] { return !Pump().isDrink; }, 6, "the bottle to fill");
      EXPECT_EQ(Level("pump-bottle-water"), Experment6::kBottleFull) << "full, never past it";
      Seconds(0.4);
      EXPECT_NEAR(Object("item-5-jug").eulerAngles().z, -100, 1e-3f) << "still over the bottle";
      EXPECT_FALSE(Object("pump-jug-splash").particles()->IsEmitting());
      Seconds(1.8);
      EXPECT_FALSE(Shown("pump-jug-stream"));
      EXPECT_FALSE(Shown("item-5-jug")) << "turned back, home and away";
    });
  }
  void Balloon() {
    TapStepButton(6);
    WaitUntil([&] { return Object("item-6-balloon").collider()->enabled; }, 20, "the balloon's line");
    ExpectHintOnVisibleTarget();
    Step("balloon on", [&] {
      DragTo("item-6-balloon", {0, 1.95f});
      Seconds(1.2);
      ExpectAt("item-6-balloon", {0, 1.95f});
      EXPECT_TRUE(Shown("pump-balloon-on"));
      EXPECT_TRUE(Pump().stop) << "held until the pump is done";
    });
  }
  void Pumping() {
    WaitUntil([&] { return Shown("btn-9"); }, 20, "the pump's button");
    Seconds(0.5);
    ExpectHandOn("btn-9");
    Step("pump", [&] {
      Tap("btn-9");
      EXPECT_FALSE(Shown("btn-9"));
      EXPECT_FALSE(Shown("hint")) << "the hand that showed the pump goes";
      EXPECT_TRUE(Pump().isGlassFilling);
      ExpectWaterRunsIntoTheGlass();
      EXPECT_FALSE(Shown("pump-straw-stream")) << "the stream stops with the fill";
      EXPECT_FALSE(Shown("pump-bottle-cap")) << "the build is done: the cap is swept off the table";
      EXPECT_EQ(Level("pump-bottle-water"), 0.0f);
      EXPECT_EQ(Level("pump-glass-water"), Experment6::kGlassFull);
      EXPECT_FALSE(Shown("pump-bubbles"));
      EXPECT_TRUE(Pump().stop) << "the balloon is still going down";
      Seconds(1.3);
      EXPECT_FALSE(Pump().stop);
      EXPECT_FLOAT_EQ(Object("item-6-balloon").localScale().x, 0.5f);
      ExpectAt("item-6-balloon", {0, 1.48f});
    });
  }

  // World height of the top edge of a level sprite.
  float Top(const std::string& id) const { return Object(id).LocalToWorld().Apply({0, Object(id).sprite()->size.y}).y; }
  // Every frame of the transfer: the stream runs from the straw's end down into the water of the
  // glass, the bottle's level falls inside the bottle (under its shoulders), and bubbles rise in
  // the bottle. Midway the levels have moved at their rates and the balloon is going down.
  void ExpectWaterRunsIntoTheGlass() {
    const float shoulders = At("item-0-bottle").y + 0.26f * Object("item-0-bottle").localScale().y;
    const float bottleHalfWidth = 0.82f * Object("item-0-bottle").localScale().x;
    float lastTop = Top("pump-bottle-water");
    for (int frame = 0; Pump().isGlassFilling; ++frame) {
      ASSERT_LT(frame, 600) << "the bottle never emptied";
      Frames(1);
      if (!Pump().isGlassFilling) break;
      ASSERT_TRUE(Shown("pump-straw-stream")) << "frame " << frame;
      const Vec2 outlet = At("pump-straw-outlet");
      const Vec2 streamTop = At("pump-straw-stream");
      const float streamBottom = streamTop.y - Level("pump-straw-stream");
      EXPECT_NEAR(streamTop.x, outlet.x, 1e-4f);
      EXPECT_NEAR(streamTop.y, outlet.y, 1e-4f) << "from the straw's end, frame " << frame;
      EXPECT_LE(streamBottom, Top("pump-glass-water") + 1e-4f) << "down into the glass's water, frame " << frame;
      EXPECT_GT(streamBottom, At("item-4-glass").y - 0.8f) << "inside the glass, frame " << frame;
      const float top = Top("pump-bottle-water");
      EXPECT_LT(top, lastTop) << "the bottle's level falls, frame " << frame;
      EXPECT_LT(top, shoulders) << "under the bottle's shoulders, frame " << frame;
      lastTop = top;
      for (const Particle& p : Object("pump-bubbles").particles()->Particles()) {
        EXPECT_LT(std::abs(p.pos.x - At("item-0-bottle").x), bottleHalfWidth) << "a bubble outside the bottle";
        EXPECT_GT(p.pos.y, At("pump-bottle-water").y) << "a bubble under the bottle";
        // While the water is deeper than a bubble rises, none floats above it.
        if (top - At("pump-bottle-water").y > 1) EXPECT_LT(p.pos.y, top + 0.2f) << "a bubble above the water";
      }
      if (frame == 300) {
        const float squeezed = Object("item-6-balloon").localScale().x;
        EXPECT_GT(squeezed, 0.5f);
        EXPECT_LT(squeezed, 0.9f) << "going down";
        EXPECT_NEAR(Level("pump-bottle-water"), Experment6::kBottleFull - 1.5f, 0.03f) << "0.3 a second out";
        EXPECT_NEAR(Level("pump-glass-water"), 1.0f, 0.03f) << "0.2 a second in";
        EXPECT_FALSE(Object("pump-bubbles").particles()->Particles().empty()) << "air bubbles up in the bottle";
      }
    }
  }

  // The hand taps the button as soon as it opens.
  void ExpectHandOn(const std::string& button) {
    EXPECT_TRUE(Shown("hint")) << button;
    EXPECT_LT(Distance(Vec3(At("hint")), Vec3(At(button))), 0.6f) << "the hand starts on " << button;
  }

  void UpToTheGlass() {
    WaitUntil([&] { return Shown("btn-0"); }, 20, "the first button");
    Seconds(0.5);
    ExpectHandOn("btn-0");
    Bring(0);
    PlaceBottle();
    Drill();
    Straw();
    Glue();
    Glass();
  }
  void PlayToTheEnd() override {
    UpToTheGlass();
    CapOff();
    Pour();
    Balloon();
    Pumping();
    Step("what happened", [&] {
      const S2_PaperCircuit& narration = *Controller().TextScript;
      WaitUntil([&] { return !narration.lineShown().empty(); }, 3, "the line after the fill");
      EXPECT_THAT(narration.lineShown(), ::testing::HasSubstr("pushed the water"));
      EXPECT_FALSE(Shown("btn-10")) << "the line first";
      WaitUntil([&] { return Shown("btn-10"); }, 10, "the trophy's button after the line");
      Seconds(0.5);
      ExpectHandOn("btn-10");
    });
    Step("celebration", [&] {
      TapStepButton(10);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-10-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
    });
  }

  void CheckTheWholePlay() override {
    const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
        {"bottle placed", {"OneShotSound 5", "TaskSound 7", "OneShotSound 18", "Particles 1 0 0"}},
        {"hole drilled",
         {"AudioSourceLoop 20 true", "AudioSourceLoop 0 false", "TaskSound 0", "OneShotSound 17", "Particles 9 0 0"}},
        {"straw in", {"TaskSound 3", "OneShotSound 12", "Particles 9 0 0"}},
        {"glued", {"TaskSound 1", "OneShotSound 12", "Particles 0 0 0"}},
        {"glass placed", {"TaskSound 8", "OneShotSound 14", "Particles 6 0 0"}},
        {"cap off", {"OneShotSound 5"}},
        {"water poured", {"Particles 7 0 0", "AudioSourceLoop 11 true", "AudioSourceLoop 0 false", "TaskSound 0"}},
        {"balloon on", {"TaskSound 8", "OneShotSound 13"}},
        {"pump", {"AudioSourceLoop 11 true", "AudioSourceLoop 0 false", "Particles 9 0 0", "TaskSound 14"}},
        {"celebration", {"OneShotSound 10"}},
    };
    for (const auto& [step, calls] : expected)
      for (const std::string& call : calls) EXPECT_THAT(Calls(step), Contains(call)) << step;
    // The glass sparkles where it stood on the tray, not under the finger, and makes no tap sound.
    EXPECT_THAT(Calls("glass placed"), Contains(::testing::StartsWith("Particles 2 4.5 -2.")));
    EXPECT_THAT(Calls("glass placed"), Not(Contains("OneShotSound 5")));
  }

  std::string KeptScriptHeadline() const override {
    return "The balloon air pump played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "pump-glue-done")); }

  void CheckPlayedAgain() override {
    EXPECT_NE(Object("pump-bottle-cap").parent(), nullptr) << "a fresh bottle with its cap";
    EXPECT_EQ(Level("pump-bottle-water"), 0.0f);
    EXPECT_EQ(Level("pump-glass-water"), 0.0f);
    EXPECT_TRUE(Pump().isBottle);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<BalloonPump>(); }};

TEST_F(BalloonPump, ABottleLetGoBesideTheWorkPlaceReturnsAtRestAndWobblesAgain) {
  OpenThroughMenu();
  Bring(0);
  const Vec2 tray = At("item-0-bottle");
  DragTo("item-0-bottle", kBesideRight);
  // Compared exactly, as the bottle has to be put back on its stored position and not merely near
  // it.
  EXPECT_EQ(At("item-0-bottle").x, tray.x);
  EXPECT_EQ(At("item-0-bottle").y, tray.y);
  EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 0.5f) << "not the 0.7 it had while held";
  EXPECT_TRUE(Object("item-0-bottle").animator()->enabled());
  EXPECT_LT(Object("item-0-bottle").animator()->StateTime(), 0.02f) << "from its first frame";
  EXPECT_FALSE(Pump().stop);
  PlaceBottle();
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

TEST_F(BalloonPump, AStrawLetGoBesideReturnsAndCanBeTakenAgain) {
  OpenThroughMenu();
  Bring(0);
  PlaceBottle();
  Drill();
  Bring(2);
  const Vec2 tray = At("item-2-straw");
  DragTo("item-2-straw", kBesideRight);
  EXPECT_EQ(At("item-2-straw").x, tray.x);
  EXPECT_TRUE(Object("item-2-straw").collider()->enabled) << "still pickable";
  EXPECT_FALSE(Shown("btn-3")) << "nothing opened by the miss";
  StrawIn();
}

TEST_F(BalloonPump, TheCapWaitsForTheGlassAndFallsAgainFromWhereItWasHeld) {
  OpenThroughMenu();
  Bring(0);
  Step("cap on the tray", [&] { Tap("pump-bottle-cap"); });
  EXPECT_NE(Object("pump-bottle-cap").parent(), nullptr) << "still on the bottle";
  EXPECT_FALSE(Object("pump-bottle-cap").body()->dynamic);
  EXPECT_FALSE(Shown("btn-5"));
  PlaceBottle();
  Drill();
  Straw();
  Glue();
  Bring(4);
  DragTo("item-4-glass", kGlassPlace);
  Step("cap while the glass moves", [&] { Tap("pump-bottle-cap"); });
  EXPECT_FALSE(Object("pump-bottle-cap").body()->dynamic) << "the glass is still on its way";
  Seconds(1.2);

  // Held, the freed cap does not follow the finger; let go, it is put back and falls from there.
  const bool hintBefore = Controller().isActive;
  const Vec2 onBottle = At("pump-bottle-cap");
  Press(onBottle);
  EXPECT_EQ(Object("pump-bottle-cap").parent(), nullptr);
  EXPECT_TRUE(Shown("btn-5"));
  EXPECT_EQ(Controller().isActive, hintBefore) << "the hand hint is left as it was";
  Move(Vec2{3, 3});
  EXPECT_FALSE(Pump().isCap);
  EXPECT_GT(std::abs(At("pump-bottle-cap").x - 3), 1.0f) << "it does not follow";
  Release();
  EXPECT_NEAR(At("pump-bottle-cap").x, onBottle.x, 0.1f);
  EXPECT_NEAR(At("pump-bottle-cap").y, onBottle.y, 0.1f) << "put back where it was pressed, popping off afresh";
  EXPECT_FALSE(Pump().stop);
  ExpectCapLandsOnTheTable(onBottle);
  // The jug goes on from here.
  Pour();
}

TEST_F(BalloonPump, APressWhileTheJugPoursPicksNothing) {
  OpenThroughMenu();
  UpToTheGlass();
  CapOff();
  Bring(5);
  DragTo("item-5-jug", {-0.77f, 2.02f});
  Seconds(2);
  ASSERT_TRUE(Pump().isDrink);
  Press(At("item-4-glass"));
  EXPECT_EQ(Pump().selectedItem, nullptr);
  Move(Vec2{3, 3});
  Release();
  ExpectAt("item-4-glass", kGlassPlace);
  WaitUntil([&] { return !Pump().isDrink; }, 6, "the bottle to fill");
  EXPECT_EQ(Level("pump-bottle-water"), Experment6::kBottleFull);
}

TEST_F(BalloonPump, ASecondPumpWhileItRunsChangesNothing) {
  OpenThroughMenu();
  UpToTheGlass();
  CapOff();
  Pour();
  Balloon();
  WaitUntil([&] { return Shown("btn-9"); }, 20, "the pump's button");
  Tap("btn-9");
  Seconds(2);
  // Called directly because the button is hidden after its first press and can't be tapped again.
  Pump().AirPump();
  // 2 s and 8.2 s make 10.2 s since the first press. Had the second call started the 10 s over,
  // the pump would run until 12 s and stop would still be set.
  Seconds(8.2);
  EXPECT_FALSE(Pump().stop) << "done 10 s after the first press";
  EXPECT_FLOAT_EQ(Object("item-6-balloon").localScale().x, 0.5f);
  EXPECT_EQ(Level("pump-glass-water"), Experment6::kGlassFull);
}

// The two controls of the top corners, pressed while the jug pours.
struct Leave {
  const char* control;
  int scene;
};
// GoogleTest finds this by the argument's namespace and prints the control's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const Leave& l, std::ostream* os) { *os << l.control; }

class LeavingThePour : public BalloonPump, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingThePour, GoesCleanlyAndStopsThePour) {
  OpenThroughMenu();
  UpToTheGlass();
  CapOff();
  Bring(5);
  DragTo("item-5-jug", {-0.77f, 2.02f});
  Seconds(2.5);
  ASSERT_TRUE(Pump().isDrink);
  Tap(GetParam().control);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == GetParam().scene; }, 5, "the scene to change");
  Frames(5);
  const GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(game().recordedAudio()->LoopingOn(gm->audioSource->channel), "") << "no pouring in the next scene";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// Test names can't hold a slash, so the first four characters are cut: nav/back becomes back.
INSTANTIATE_TEST_SUITE_P(Controls, LeavingThePour, ::testing::Values(Leave{"nav/back", 2}, Leave{"nav/home", 1}),
                         [](const auto& info) { return std::string(info.param.control).substr(4); });

// The levels move per second of game time: the same heights at 30 and at 60 frames a second, and
// each fill ends exactly at its mark.
class LevelsAtFrameRate : public BalloonPump, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsAtFrameRate, RiseAndFallPerSecond) {
  OpenThroughMenu();
  UpToTheGlass();
  CapOff();
  Bring(5);
  DragTo("item-5-jug", {-0.77f, 2.02f});
  WaitUntil([&] { return Pump().isDrink; }, 2, "the pour");
  const double dt = 1.0 / GetParam();
  const float h = Level("pump-bottle-water");
  // Frames are driven by hand, because the rate is what is being tested: 30 frames of 1/30 s or 60
  // of 1/60 s both make one second.
  for (int i = 0; i < GetParam(); ++i) game().Frame({}, dt);  // one second
  EXPECT_NEAR(Level("pump-bottle-water") - h, 0.5f, 1e-3f);
  // The count limits the wait to 10 s of game time, so a pour that never ends fails the check
  // below and does not hang the test.
  int frames = 0;
  while (Pump().isDrink && frames++ < 10 * GetParam()) game().Frame({}, dt);
  EXPECT_EQ(Level("pump-bottle-water"), Experment6::kBottleFull);

  Balloon();
  WaitUntil([&] { return Shown("btn-9"); }, 20, "the pump's button");
  Tap("btn-9");
  // Both are read after the tap, so only the two seconds that follow count: 2 x 0.3 = 0.6 out and
  // 2 x 0.2 = 0.4 in.
  const float glass = Level("pump-glass-water"), bottle = Level("pump-bottle-water");
  for (int i = 0; i < 2 * GetParam(); ++i) game().Frame({}, dt);  // two seconds
  EXPECT_NEAR(bottle - Level("pump-bottle-water"), 0.6f, 1e-3f);
  EXPECT_NEAR(Level("pump-glass-water") - glass, 0.4f, 1e-3f);
  frames = 0;
  while (Pump().isGlassFilling && frames++ < 12 * GetParam()) {
    game().Frame({}, dt);
    // Checked on every frame, since a step is about 0.0067 at 30 frames a second and an overshoot
    // could last a single frame. The ASSERT ends the test at the first one.
    ASSERT_LE(Level("pump-glass-water"), Experment6::kGlassFull) << "never past its mark";
  }
  EXPECT_EQ(Level("pump-glass-water"), Experment6::kGlassFull);
  EXPECT_EQ(Level("pump-bottle-water"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Hz, LevelsAtFrameRate, ::testing::Values(30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
}  // namespace tl
