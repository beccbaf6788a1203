// The real bottle car scene played as a child would: the bottle onto the work place, the drill at
// its two holes, the straws, four glue spots, the red straws, two more glue spots, the battery, the
// motor, the fan and the four tires, then the race: crashed, retried and won by steering round
// every obstacle, and the prize and the card. The same moves, kept as an input script, replay
// through the program to the same final state.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#include "experiments/04_bottle_car/bottle_car.h"
#include "experiments/04_bottle_car/race.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr Vec2 kWork{0, -2.5f};  // the middle of the work place on the table's mat

constexpr char kFolder[] = "04_bottle_car";

class BottleCar : public ExperimentWalkthrough {
 public:
  BottleCar() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment4& Car() const {
    auto* car = dynamic_cast<Experment4*>(Controller().exp4);
    if (!car) throw std::runtime_error("no Experment4 in the scene");
    return *car;
  }
  tl::Car& Racer() const {
    if (!Car().carObj) throw std::runtime_error("no Car on the race's car");
    return *Car().carObj;
  }
  GameObject* Newest() const { return Racer().car.Get(); }
  // The lowest stretch of the road's height in view, from `bottom` up to `top`, that no marked
  // road piece covers; 0 when the road is marked all the way up.
  static float UnmarkedStretch(float bottom, float top) {
    std::vector<std::pair<float, float>> pieces;
    for (GameObject* o : Engine::Current()->AllObjects())
      if (o->activeInHierarchy() && o->sprite() && o->sprite()->image.starts_with("04_bottle_car/race/road_piece")) {
        const float half = o->sprite()->size.y * o->localScale().y / 2;
        pieces.emplace_back(o->position().y - half, o->position().y + half);
      }
    std::sort(pieces.begin(), pieces.end());
    float reached = bottom;
    for (const auto& [lo, hi] : pieces) {
      if (lo > reached + 0.02f) break;
      reached = std::max(reached, hi);
    }
    return std::max(0.0f, top - reached);
  }
  float CarX() const { return At("race-car").x; }
  float BarWidth() const { return Object("bar").sprite()->size.x; }
  size_t Obstacles() const { return FindAllWithTag("Corn").size(); }

  // Holds a steering control until the car is on that side of `x`, then lets go.
  void SteerPast(float x, bool right) {
    Press(right ? "steer-right" : "steer-left");
    for (int f = 0; f < 240 && (right ? CarX() < x : CarX() > x); ++f) Frames(1);
    Release();
  }
  // Drives until `done` or `seconds` pass, steering to the far side of each obstacle as it
  // appears; `spawned` hears of each new obstacle.
  void Drive(double seconds, const std::function<bool()>& done, const std::function<void(GameObject*)>& spawned = {}) {
    GameObject* seen = nullptr;
    for (int f = 0; f < seconds * 60 && !done(); ++f) {
      GameObject* newest = Newest();
      if (newest && newest != seen) {
        seen = newest;
        if (spawned) spawned(newest);
        const bool goRight = newest->position().x < 0.5f;
        if (goRight ? CarX() < 1.2f : CarX() > -1.2f) SteerPast(goRight ? 1.6f : -1.55f, goRight);
      }
      Frames(1);
    }
  }
  void RaceToTheWin() {
    Drive(45, [&] { return Shown("btn-11"); });
    ASSERT_TRUE(Shown("btn-11")) << "the race is not won";
  }
  // The car built and button 10 tapped: the race has just started.
  void StartTheRace() {
    OpenThroughMenu();
    BuildTheCar();
    WaitUntil([&] { return Shown("btn-10"); }, 10, "the race button");
    Seconds(0.5);
    Tap("btn-10");
  }
  // Steers into the first obstacle's lane and waits for the crash.
  void CrashIntoTheFirstObstacle() {
    WaitUntil([&] { return Newest() != nullptr; }, 6, "the first obstacle");
    const float lane = Newest()->position().x;
    if (std::abs(CarX() - lane) > 0.1f) SteerPast(lane, lane > CarX());
    WaitUntil([&] { return Shown("retry"); }, 5, "the crash");
  }

  bool Pickable(const std::string& id) const { return Object(id).collider()->enabled && Shown(id); }
  static void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.02f) << what;
    EXPECT_NEAR(got.y, want.y, 0.02f) << what;
  }

  // A tool worked `times` times: each time it goes to its spot, shows the spot's mark and comes
  // back to where it was picked up; between the times the hand points at the next spot.
  void WorkTool(const std::string& tool, int times, double seconds, int firstMark, int marksPerTime) {
    for (int i = 0; i < times; ++i) {
      SCOPED_TRACE(tool + " time " + std::to_string(i));
      ASSERT_TRUE(Pickable(tool)) << "tool not ready";
      const Vec2 rest = At(tool);
      Drag(tool, kWork);
      Seconds(seconds);
      for (int m = 0; m < marksPerTime; ++m)
        EXPECT_TRUE(Shown("mark-" + std::to_string(firstMark + i * marksPerTime + m) +
                          (tool == "item-1-drill" ? (m ? "-hole" : "-drill-dust") : "-glue")));
      if (i + 1 < times) {
        ExpectNear(At(tool), rest, "back where it was picked up");
        if (tool != "item-1-drill") {
          EXPECT_EQ(Object(tool).sprite()->layer, DrawLayer::Mold) << "the glue stays above the table's things";
        }
        ExpectHintOnVisibleTarget();
      }
    }
    EXPECT_FALSE(Shown(tool)) << "put away after its last time";
  }
  // Each element of a group dragged onto the work place; the next one opens when it is in place.
  void PlaceGroup(const std::string& prefix, int count, double seconds) {
    for (int i = 0; i < count; ++i) {
      const std::string id = prefix + std::to_string(i);
      SCOPED_TRACE(id);
      ASSERT_TRUE(Pickable(id)) << "not ready";
      if (i + 1 < count) {
        EXPECT_FALSE(Pickable(prefix + std::to_string(i + 1))) << "opens one at a time";
      }
      Drag(id, kWork);
      Seconds(seconds);
      if (i + 1 < count) ExpectHintOnVisibleTarget();
    }
  }
  void PlaceOne(const std::string& id, Vec2 where) {
    ASSERT_TRUE(Pickable(id));
    Drag(id, kWork);
    Seconds(1.2);
    ExpectNear(At(id), where, id + " in its place");
  }

  void BuildTheCar(const std::string& visit = "") {
    Step(visit + "bottle arrives", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    Step(visit + "bottle placed", [&] {
      Drag("item-0-bottle", kWork);
      Seconds(1.2);
      ExpectNear(At("item-0-bottle"), kWork, "the bottle lies on the work place");
      EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 1);
    });

    TapStepButton(1);
    ExpectHintOnVisibleTarget();
    Step(visit + "holes drilled", [&] {
      WorkTool("item-1-drill", 2, 5.2, 0, 2);
      EXPECT_TRUE(Shown("btn-2"));
    });

    TapStepButton(2);
    ExpectHintOnVisibleTarget();
    Step(visit + "straws in", [&] { PlaceGroup("straw-", 2, 4.2); });

    TapStepButton(3);
    ExpectHintOnVisibleTarget();
    Step(visit + "glued", [&] { WorkTool("item-3-glue", 4, 3.2, 4, 1); });

    TapStepButton(4);
    ExpectHintOnVisibleTarget();
    Step(visit + "red straws in", [&] {
      PlaceGroup("red-straw-", 2, 4.2);
      ExpectNear(At("red-straw-1"), At("straw-1"), "in the same place as the straw");
    });

    TapStepButton(5);
    ExpectHintOnVisibleTarget();
    Step(visit + "glued again", [&] { WorkTool("item-5-second-glue", 2, 3.2, 8, 1); });

    TapStepButton(6);
    ExpectHintOnVisibleTarget();
    Step(visit + "battery on", [&] {
      const Vec2 from = At("item-6-battery");
      Press(from);
      EXPECT_FALSE(Object("item-0-bottle").animator()->enabled()) << "the bottle stays as placed";
      EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 1);
      Move(Vec2{from.x / 2, (from.y + kWork.y) / 2});
      Move(kWork);
      Release();
      Seconds(1.2);
      ExpectNear(At("item-6-battery"), kWork, "the battery in its place");
    });
    TapStepButton(7);
    ExpectHintOnVisibleTarget();
    Step(visit + "motor on", [&] {
      PlaceOne("item-7-motor", {kWork.x + Experment4::kMotorAt.x, kWork.y + Experment4::kMotorAt.y});
    });
    TapStepButton(8);
    ExpectHintOnVisibleTarget();
    Step(visit + "fan on", [&] {
      PlaceOne("item-8-fan", {kWork.x + Experment4::kFanAt.x, kWork.y + Experment4::kFanAt.y});
      EXPECT_TRUE(Object("item-8-fan").animator()->enabled() && Shown("fan-air")) << "the fan spins and blows";
    });

    TapStepButton(9);
    ExpectHintOnVisibleTarget();
    Step(visit + "tires on", [&] {
      PlaceGroup("tire-", 4, 1.2);
      for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Shown("tire-" + std::to_string(i))) << "replaced by its mark";
        EXPECT_TRUE(Shown("mark-" + std::to_string(10 + i) + "-tire"));
      }
      Seconds(0.4);
      EXPECT_FALSE(Shown("mark-0-drill-dust") || Shown("mark-2-drill-dust")) << "the dust is swept off the car";
    });
  }

  void PlayToTheEnd() override {
    BuildTheCar();
    Step("race starts", [&] {
      TapStepButton(10);
      EXPECT_FALSE(Shown("btn-10"));
      EXPECT_TRUE(Shown("race") && Shown("race-car") && Shown("steer-left") && Shown("steer-right"));
      EXPECT_FALSE(Shown("item-0-bottle")) << "the car left the table for the road";
      EXPECT_FALSE(Shown("tray-left") || Shown("tray-right"));
      EXPECT_GT(BarWidth(), 0) << "the bar fills";
    });
    Step("crash", [&] {
      const float startY = At("race-car").y;
      CrashIntoTheFirstObstacle();
      EXPECT_TRUE(Shown("skip"));
      EXPECT_TRUE(Shown("crash-word")) << "the word over the car";
      EXPECT_EQ(Object("crash-stars").particles()->PlayCount(), 1) << "stars fly at the bump";
      EXPECT_LT(At("race-car").y, startY - 0.3f) << "knocked back by the bump";
      EXPECT_NEAR(Object("race-car").eulerAngles().z, 0, 0.01f) << "the wobble is over when the controls come";
      EXPECT_FALSE(Shown("steer-left") || Shown("steer-right"));
      const float bar = BarWidth();
      const Vec2 obstacle = Newest()->position().xy();
      Seconds(1);
      EXPECT_EQ(BarWidth(), bar) << "everything is still";
      ExpectNear(Newest()->position().xy(), obstacle, "the obstacle stands");
      EXPECT_FALSE(BG::isActive) << "the road stands";
      EXPECT_FALSE(Object("race-car-fan").animator()->enabled()) << "the fan stops";
    });
    Step("retry", [&] {
      Tap("retry");
      EXPECT_FALSE(Shown("retry") || Shown("skip"));
      EXPECT_TRUE(Shown("steer-left"));
      EXPECT_FALSE(Shown("crash-word"));
      Frames(1);
      EXPECT_EQ(Obstacles(), 0u) << "the road is clear";
      EXPECT_EQ(Newest(), nullptr) << "the car forgets the removed obstacle";
      EXPECT_LT(BarWidth(), 0.01f) << "the bar starts again";
      EXPECT_NEAR(CarX(), 0, 0.01f) << "back at the start";
      EXPECT_TRUE(Object("race-car-fan").animator()->enabled());
    });
    Step("race won", [&] {
      RaceToTheWin();
      EXPECT_EQ(Obstacles(), 0u) << "the traffic cleared";
      ASSERT_THAT(Car().cheerConfetti, Not(IsEmpty()));
      for (GameObject* confetti : Car().cheerConfetti)
        EXPECT_TRUE(confetti->particles()->PlayCount() == 1 && confetti->particles()->IsAlive())
            << confetti->id() << " at the finish";
      EXPECT_TRUE(Shown("finish-line"));
      EXPECT_NEAR(At("finish-line").y, At("race-car").y + Experment4::kFinishLineAhead, 0.05f) << "rolled to the car";
      EXPECT_FALSE(Shown("retry") || Shown("steer-left") || Shown("steer-right"));
      EXPECT_NEAR(BarWidth(), 3.64f, 0.001f);
      EXPECT_TRUE(Shown("race-car")) << "the winner on the road";
      EXPECT_TRUE(Shown("btn-11")) << "the way on, above the race";
    });
    Step("celebration", [&] {
      Tap("btn-11");
      Seconds(2.0);
      EXPECT_FALSE(Shown("race")) << "back in the room";
      EXPECT_TRUE(Shown("item-0-bottle")) << "the car on the table";
      EXPECT_TRUE(Shown("item-10-trophy"));
      EXPECT_TRUE(Shown("ending/card")) << "the way on is offered";
    });
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("bottle arrives"), Contains("OneShotSound 13")) << "the item lands";
    EXPECT_THAT(Calls("bottle placed"), Contains("OneShotSound 12"));
    EXPECT_THAT(Calls("bottle placed"), Contains("TaskSound 1"));
    const StepCalls& drill = Calls("holes drilled");
    EXPECT_EQ(std::count(drill.begin(), drill.end(), "AudioSourceLoop 20 true"), 2) << "the drill drills twice";
    EXPECT_EQ(std::count(drill.begin(), drill.end(), "AudioSourceLoop 20 false"), 2) << "and stops each time";
    EXPECT_THAT(drill, Contains("OneShotSound 14"));
    EXPECT_THAT(drill, Contains("OneShotSound 17")) << "both holes done";
    EXPECT_THAT(Calls("straws in"), Contains("OneShotSound 16"));
    EXPECT_THAT(Calls("straws in"), Contains("TaskSound 10"));
    const StepCalls& glued = Calls("glued");
    EXPECT_EQ(std::count(glued.begin(), glued.end(), "TaskSound 0"), 4) << "one squeeze per spot";
    EXPECT_THAT(glued, Contains("OneShotSound 15"));
    EXPECT_THAT(Calls("red straws in"), Contains("OneShotSound 18"));
    EXPECT_THAT(Calls("glued again"), Contains("OneShotSound 15"));
    EXPECT_THAT(Calls("battery on"), Contains("TaskSound 8"));
    EXPECT_THAT(Calls("motor on"), Contains("TaskSound 7"));
    EXPECT_THAT(Calls("fan on"), Contains("TaskSound 3"));
    EXPECT_THAT(Calls("tires on"), Contains("TaskSound 14"));
    EXPECT_THAT(Calls("race starts"), Contains("AudioSourceLoop 27 true")) << "the engine purrs";
    EXPECT_THAT(Calls("crash"), Contains("OneShotSound 26"));
    EXPECT_THAT(Calls("crash"), Contains("AudioSourceLoop 0 false")) << "the engine stops";
    EXPECT_THAT(Calls("retry"), Contains("AudioSourceLoop 27 true"));
    EXPECT_THAT(Calls("race won"), Not(Contains("OneShotSound 26"))) << "no obstacle touched";
    EXPECT_THAT(Calls("race won"), Contains("OneShotSound 10")) << "the cheer at the finish";
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
  }

  std::string KeptScriptHeadline() const override {
    return "The bottle car built from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override {
    EXPECT_TRUE(ShownIn(replayed, "mark-13-tire"));
    EXPECT_TRUE(ShownIn(replayed, "item-10-trophy"));
  }

  void CheckPlayedAgain() override { EXPECT_FALSE(Shown("mark-1-hole")) << "a fresh bottle"; }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<BottleCar>(); }};

// The drill shows where it bites at once and the hole after its 3 s of drilling, turning its bit
// and buzzing meanwhile; a press on it while it works picks nothing.
TEST_F(BottleCar, TheDrillMakesEachHoleAfterItsDrilling) {
  OpenThroughMenu();
  TapStepButton(0);
  Drag("item-0-bottle", kWork);
  TapStepButton(1);
  const GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  const Vec2 tray = At("item-1-drill");
  Drag("item-1-drill", Vec2{0, 3.5f});  // up on the wall: a miss
  ExpectNear(At("item-1-drill"), tray, "a missed drill goes back");
  EXPECT_FALSE(Shown("mark-0-drill-dust"));
  for (int hole = 0; hole < 2; ++hole) {
    SCOPED_TRACE("hole " + std::to_string(hole));
    const std::string dust = "mark-" + std::to_string(2 * hole) + "-drill-dust";
    const std::string done = "mark-" + std::to_string(2 * hole + 1) + "-hole";
    Drag("item-1-drill", kWork);
    Seconds(1.1);
    EXPECT_TRUE(Shown(dust));
    EXPECT_FALSE(Shown(done));
    EXPECT_TRUE(Object("drill-bit").animator()->enabled()) << "the bit turns";
    EXPECT_THAT(game().recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/20.ogg"));
    Tap("item-1-drill");
    EXPECT_EQ(Car().selectedItem, nullptr) << "picked while drilling";
    Seconds(3.0);
    EXPECT_TRUE(Shown(done));
    EXPECT_FALSE(Object("drill-bit").animator()->enabled());
    EXPECT_EQ(game().recordedAudio()->LoopingOn(gm->audioSource->channel), "");
    Seconds(1.1);
  }
  EXPECT_FALSE(Shown("item-1-drill")) << "put away after the second hole";
  EXPECT_TRUE(Shown("btn-2"));
}

// A bottle dropped beside the work place goes back to the tray as it was, wobbling again from the
// start of its animation, and the next drag places it.
TEST_F(BottleCar, AMissedBottleGoesBackAsItWasAndCanBePlacedAfter) {
  OpenThroughMenu();
  TapStepButton(0);
  const Vec2 tray = At("item-0-bottle");
  ASSERT_TRUE(HintCycles());
  Press("item-0-bottle");
  EXPECT_FALSE(HintCycles()) << "the hand hint stops at the pick";
  EXPECT_FALSE(Object("item-0-bottle").animator()->enabled()) << "still while held";
  Move(Vec2{4, 3});
  Move(Vec2{3, 3.5f});
  Release();
  Frames(1);
  ExpectNear(At("item-0-bottle"), tray, "back on the tray");
  EXPECT_FLOAT_EQ(Object("item-0-bottle").localScale().x, 0.5f);
  EXPECT_TRUE(Object("item-0-bottle").animator()->enabled());
  EXPECT_FALSE(Car().stop);
  EXPECT_EQ(Car().selectedItem, nullptr);

  Drag("item-0-bottle", kWork);
  Seconds(1.2);
  ExpectNear(At("item-0-bottle"), kWork, "placed at the second try");
}

// Presses on what is not in play pick nothing and leave the step as it was: an item in mid-flight,
// the next straw while the first is still to go, the placed bottle, and a straw's neighbour while
// the first one slides in (the press is free then, but the neighbour is not open yet).
TEST_F(BottleCar, PressesOnWhatIsNotInPlayPickNothing) {
  OpenThroughMenu();
  WaitUntil([&] { return Shown("btn-0"); }, 40, "the first button");
  Seconds(0.5);
  Tap("btn-0");
  Seconds(0.4);
  Press("item-0-bottle");  // still flying onto the table
  EXPECT_EQ(Car().selectedItem, nullptr) << "picked in mid-flight";
  Release();
  Seconds(1.0);
  Drag("item-0-bottle", kWork);
  Seconds(1.2);

  Step("taps on the placed bottle", [&] {
    Tap("item-0-bottle");
    Tap(kWork);
  });
  EXPECT_THAT(Calls("taps on the placed bottle"), Not(Contains("OneShotSound 5"))) << "no pick sound";
  EXPECT_EQ(Car().selectedItem, nullptr);

  TapStepButton(1);
  for (int i = 0; i < 2; ++i) {
    Drag("item-1-drill", kWork);
    Seconds(5.2);
  }
  TapStepButton(2);
  Tap("straw-1");
  EXPECT_EQ(Car().selectedItem, nullptr) << "the second straw is not open yet";
  Drag("straw-0", kWork);
  Seconds(1.5);  // sliding in; the press is free again
  EXPECT_FALSE(Car().stop);
  Press("straw-1");
  EXPECT_EQ(Car().selectedItem, nullptr);
  Release();
  Seconds(3);
  ASSERT_TRUE(Pickable("straw-1")) << "opened by the first straw's chain";
  Drag("straw-1", kWork);
  Seconds(4.2);
  EXPECT_TRUE(Shown("btn-3"));
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// An obstacle comes every 5 s from the race's start, each at one of the three lanes' places.
TEST_F(BottleCar, AnObstacleComesEveryFiveSecondsInALane) {
  StartTheRace();
  const int64_t start = game().engine().FrameCount();
  std::vector<double> times;
  Drive(
      16.5, [] { return false; },
      [&](GameObject* obstacle) {
        times.push_back((game().engine().FrameCount() - start) / 60.0);
        const Vec2 p = obstacle->position().xy();
        EXPECT_TRUE(std::abs(p.x + 1.2f) < 0.01f || std::abs(p.x) < 0.01f || std::abs(p.x - 1.2f) < 0.01f) << p.x;
        EXPECT_GT(p.y, 5.5f) << "out of sight when it appears";
        EXPECT_EQ(obstacle->tag(), "Corn");
      });
  ASSERT_EQ(times.size(), 3u);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 5.0 * (i + 1), 0.05) << "obstacle " << i;
  EXPECT_FALSE(Shown("retry")) << "each one dodged";
  EXPECT_LE(Obstacles(), 2u) << "passed obstacles go at the finish";
}

// A held control moves the car at 1.9 units a second and keeps it inside its edge.
struct Edge {
  const char* control;
  float lo, hi;
};
class BottleCarSteering : public BottleCar, public ::testing::WithParamInterface<Edge> {};

TEST_P(BottleCarSteering, AHeldControlStopsAtItsEdge) {
  StartTheRace();
  Seconds(0.3);
  const float x0 = CarX();
  Press(GetParam().control);
  Seconds(0.5);
  EXPECT_NEAR(std::abs(CarX() - x0), 0.95f, 0.05f) << "1.9 units a second";
  Seconds(1.5);
  for (int f = 0; f < 30; ++f) {
    Frames(1);
    EXPECT_GE(CarX(), GetParam().lo);
    EXPECT_LE(CarX(), GetParam().hi);
  }
  Release();
  const float held = CarX();
  Seconds(0.5);
  EXPECT_EQ(CarX(), held) << "stops when let go";
}

INSTANTIATE_TEST_SUITE_P(Sides, BottleCarSteering,
                         ::testing::Values(Edge{"steer-left", -1.64f - 0.04f, -1.6f},
                                           Edge{"steer-right", 1.65f, 1.71f + 0.04f}),
                         [](const auto& info) { return std::string(info.param.lo < 0 ? "Left" : "Right"); });

// A finger that presses a control and slides off it still stops the car where it lifts.
TEST_F(BottleCar, AFingerThatSlidesOffAControlStillStopsIt) {
  StartTheRace();
  Press("steer-right");
  Move(Vec2{3.5f, 0});
  Move(Vec2{0, 3});
  Seconds(0.2);
  Release();
  EXPECT_FALSE(Car().isCarRight);
  const float x = CarX();
  Seconds(0.5);
  EXPECT_EQ(CarX(), x);
}

// The crash controls are hidden while the car races: presses where they will be do nothing, also
// though both may be used from the start.
TEST_F(BottleCar, PressesWhereTheCrashControlsWillBeDoNothingWhileRacing) {
  StartTheRace();
  Seconds(1);
  const float bar = BarWidth();
  Tap("retry");
  Tap("skip");
  Frames(3);
  EXPECT_EQ(game().engine().ActiveSceneIndex(), 6) << "skipped while racing";
  EXPECT_GT(BarWidth(), bar) << "the race goes on";
  EXPECT_TRUE(Car().isSkip && Car().isRetry);
}

// A control held when the bar fills lets go with it: the car does not drift into the verge.
TEST_F(BottleCar, AControlHeldAtTheWinLetsGo) {
  StartTheRace();
  Drive(40, [&] { return BarWidth() > 3.5f; });
  Press(CarX() > 0 ? "steer-left" : "steer-right");
  WaitUntil([&] { return BarWidth() >= Experment4::kBarFull; }, 3, "the win");
  Frames(1);
  EXPECT_FALSE(Car().isCarLeft || Car().isCarRight);
  const float x = CarX();
  Seconds(0.5);
  EXPECT_EQ(CarX(), x);
  Release();
}

// After a crash, skip still ends the experiment with the trophy, the card and the star; coming back
// and racing again starts the road and the obstacles afresh although the last race left the
// road's flags off.
TEST_F(BottleCar, ACrashSkippedReachesTheCardAndTheNextVisitRacesAgain) {
  StartTheRace();
  CrashIntoTheFirstObstacle();
  Tap("skip");
  EXPECT_FALSE(Shown("race")) << "back in the room";
  WaitUntil([&] { return Shown("ending/card") && Shown("ending/star"); }, 10, "the card and the star");
  EXPECT_TRUE(Shown("item-10-trophy"));
  EXPECT_EQ(game().engine().ActiveSceneIndex(), 6);
  EXPECT_FALSE(PipeSpawner::isTrue);
  EXPECT_FALSE(BG::isActive);

  Controller().SceneLoad(6);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == 6 && !Shown("ending/card"); }, 10,
            "the bottle car again");
  Frames(1);
  EXPECT_FALSE(Shown("race"));
  BuildTheCar("again: ");
  WaitUntil([&] { return Shown("btn-10"); }, 10, "the race button");
  Tap("btn-10");
  Seconds(1);
  EXPECT_TRUE(BG::isActive) << "the road scrolls";
  EXPECT_TRUE(PipeSpawner::isTrue) << "and is laid";
  Drive(6, [] { return false; });
  EXPECT_NE(Newest(), nullptr) << "obstacles come again";
  EXPECT_FALSE(Shown("retry"));
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// The road is marked all the way up the view in every frame of the race (as high as a 4:3 screen
// shows it), from its first frame on and past the spawner's first pieces: the car is seen to drive.
TEST_F(BottleCar, TheRoadIsMarkedInEveryFrameOfTheRace) {
  StartTheRace();
  int frame = 0;
  Drive(14, [&] {
    const float gap = UnmarkedStretch(-5.7f, 5.7f);
    EXPECT_EQ(gap, 0) << "frame " << frame << " of the race";
    ++frame;
    return gap > 0;
  });
}

// A child who does nothing is shown what to press: the steering controls while racing, retry
// after a crash; each hint goes with the next touch.
TEST_F(BottleCar, AStillChildIsShownHowToSteerAndWhereToTryAgain) {
  auto handOn = [&](const std::string& control) {
    const GameController& gc = Controller();
    return gc.handIndicator && gc.handIndicator->activeInHierarchy() && gc.isActive &&
           Object(control).ColliderBounds().Contains(gc.movePos.xy());
  };
  StartTheRace();
  Seconds(Experment4::kRaceHintSeconds - 0.5);
  EXPECT_FALSE(handOn("steer-left") || handOn("steer-right")) << "the child's own first look";
  Seconds(1);
  EXPECT_TRUE(handOn("steer-left") || handOn("steer-right")) << "no hand on a steering control";
  Press("steer-left");
  Seconds(2.5);  // past the hand's next cycle
  EXPECT_FALSE(Controller().handIndicator->activeInHierarchy()) << "the hand stays while steering";
  Release();
  CrashIntoTheFirstObstacle();
  Seconds(Experment4::kRaceHintSeconds + 0.5);
  EXPECT_TRUE(handOn("retry")) << "no hand on retry";
  Tap("retry");
  Seconds(2.5);  // past the hand's next cycle
  EXPECT_FALSE(Controller().handIndicator->activeInHierarchy()) << "the hand stays after the touch";
}

// Back (to the carousel) or home (to the menu) in the middle of the drilling leaves cleanly, and
// the drill's loop stops with it.
struct Leaving {
  const char* control;
  int scene;
};
class BottleCarLeaving : public BottleCar, public ::testing::WithParamInterface<Leaving> {};

TEST_P(BottleCarLeaving, WhileTheDrillDrills) {
  OpenThroughMenu();
  TapStepButton(0);
  Drag("item-0-bottle", kWork);
  TapStepButton(1);
  Drag("item-1-drill", kWork);
  Seconds(2.0);
  const GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_THAT(game().recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/20.ogg"));
  Tap(GetParam().control);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == GetParam().scene; }, 10, "the scene it leads to");
  Seconds(4);
  EXPECT_EQ(game().recordedAudio()->LoopingOn(gm->audioSource->channel), "") << "the drill still drills";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

TEST_P(BottleCarLeaving, WhileRacing) {
  StartTheRace();
  Seconds(2.0);
  const GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_THAT(game().recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/27.ogg"));
  Tap(GetParam().control);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == GetParam().scene; }, 10, "the scene it leads to");
  Seconds(4);
  EXPECT_EQ(game().recordedAudio()->LoopingOn(gm->audioSource->channel), "") << "the engine still purrs";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Controls, BottleCarLeaving, ::testing::Values(Leaving{"nav/back", 2}, Leaving{"nav/home", 1}),
                         [](const auto& info) { return std::string(info.param.scene == 2 ? "Back" : "Home"); });

}  // namespace
}  // namespace tl
