// The real glass circuit scene played as a child would: the glass, the magnet dropped in, the
// water, the salt shaken over it, the bulb, the wire pumped onto the bulb until it sparks, the bulb
// set into the salty water where it lights, the prize and the card. The same moves, kept as an
// input script, replay through the program to the same final state.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "experiments/02_glass_circuit/glass_circuit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

int CountOf(const StepCalls& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

constexpr char kFolder[] = "02_glass_circuit";

class GlassCircuit : public ExperimentWalkthrough {
 public:
  GlassCircuit() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experiment1& Circuit() const { return *static_cast<Experiment1*>(Controller().exp1); }
  bool ColliderOn(const std::string& id) const { return Object(id).collider()->enabled; }

  void PlayToTheMagnet() {
    Step("glass arrives", [&] { TapStepButton(0); });
    Step("magnet arrives", [&] { TapStepButton(1); });
    ExpectHintOnVisibleTarget();
    Step("magnet in", [&] {
      Drag("item-1-magnet", "item-0-glass");
      Seconds(1.6);
      ExpectNear(At("item-1-magnet"), {-0.05f, -1.6f});
      EXPECT_FALSE(ColliderOn("item-0-glass")) << "the glass is closed while the magnet sits in it";
    });
  }

  float Level() const { return Object("glass-water").sprite()->size.y; }

  // Every frame from the jug's landing to the salt's button: while the stream shows it reaches
  // from the spout down to the surface, and the surface rides on a level that only rises.
  void PourTheWater() {
    Step("water poured", [&] {
      TapStepButton(3);
      float last = Level();
      int pouring = 0;
      WaitUntil(
          [&] {
            EXPECT_GE(Level(), last) << "the level never sinks while the jug pours";
            last = Level();
            const GameObject& water = Object("glass-water");
            const GameObject& top = Object("glass-water-top");
            if (water.activeInHierarchy())
              EXPECT_NEAR(top.position().y, water.position().y + Level(), 1e-3f) << "the surface sits on the level";
            if (Shown("glass-stream")) {
              ++pouring;
              const GameObject& stream = Object("glass-stream");
              ExpectNear(stream.position().xy(), At("jug-spout"));
              EXPECT_NEAR(stream.position().y - stream.sprite()->size.y, top.position().y, 1e-3f)
                  << "the stream ends on the surface";
              EXPECT_LT(std::abs(stream.position().x - At("item-0-glass").x), 0.7f) << "it falls into the glass";
            }
            return Shown("btn-4");
          },
          10, "the salt's button");
      EXPECT_GT(pouring, 60) << "the jug pours for more than a second";
      EXPECT_NEAR(Level(), 1.5f, 1e-4f) << "full, just under the rim";
      EXPECT_FALSE(Shown("glass-stream"));
      EXPECT_FALSE(Shown("item-3-jug")) << "the jug has left the table";
    });
  }

  void PlayToTheSalt() {
    PlayToTheMagnet();
    PourTheWater();
    Step("salt arrives", [&] {
      TapStepButton(4);
      EXPECT_TRUE(ColliderOn("item-0-glass")) << "the glass takes the salt";
    });
    ExpectHintOnVisibleTarget();
    Step("salt shaken", [&] {
      Drag("item-4-salt", "item-0-glass");
      Seconds(2.0);
      EXPECT_TRUE(Shown("salt-pouring")) << "the shaker pours while it shakes";
      Seconds(1.4);
      const ParticleEffect& grains = *Object("salt-grains").particles();
      EXPECT_EQ(grains.Preset().name, "salt-grains");
      EXPECT_LT(grains.Preset().gravity, 0) << "the grains fall";
      EXPECT_TRUE(Shown("glass-salt-pile")) << "the salt settles on the bottom";
      EXPECT_GT(Object("glass-cloud").sprite()->color.a, 0.5f) << "and clouds the water";
      Seconds(3.6);
      EXPECT_FALSE(Shown("item-4-salt")) << "the shaker is put away";
      EXPECT_TRUE(Shown("btn-7"));
      Seconds(1.0);
      EXPECT_FALSE(Shown("glass-salt-pile")) << "the salt has dissolved";
      EXPECT_FALSE(Shown("glass-cloud")) << "the water is clear again";
    });
  }

  void PlayToTheWire() {
    PlayToTheSalt();
    TapStepButton(7);
    Step("wire arrives", [&] { TapStepButton(8); });
    ExpectHintOnVisibleTarget();
    Step("wire on", [&] {
      Drag("item-8-wire", "item-7-bulb");
      Seconds(3.2);
      for (const char* spark : {"bulb-spark-0", "bulb-spark-1", "bulb-spark-2"}) EXPECT_TRUE(Shown(spark)) << spark;
      Seconds(1.0);
      for (const char* spark : {"bulb-spark-0", "bulb-spark-1", "bulb-spark-2"})
        EXPECT_FALSE(Shown(spark)) << spark << " goes when the wire is on";
      EXPECT_FALSE(Shown("item-8-wire"));
      EXPECT_TRUE(Shown("bulb-lead")) << "the wire stays on the bulb";
      EXPECT_TRUE(Circuit().isBulb);
    });
    ExpectHintOnVisibleTarget();
  }

  void PlayToTheEnd() override {
    PlayToTheWire();
    Step("bulb in", [&] {
      Drag("item-7-bulb", "item-0-glass");
      Seconds(2.7);
      ExpectNear(At("item-7-bulb"), {0.03f, 0.22f});
      EXPECT_TRUE(Shown("bulb-glow")) << "the bulb lights in the salty water";
      ExpectTheLeadInTheWater();
      EXPECT_FALSE(HintCycles()) << "the hand hint stopped at the pick";
      EXPECT_FALSE(Circuit().isBulb);
    });
    Step("celebration", [&] {
      TapStepButton(9);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-9-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
      EXPECT_FALSE(Shown("btn-10")) << "the card leads back, not a second button";
      EXPECT_FALSE(HintCycles());
    });
  }

  // The lit bulb's lead runs from its base down into the water to the magnet, and the glow runs
  // along it: over a second it passes from the water up to the bulb's base.
  void ExpectTheLeadInTheWater() {
    const GameObject& lead = Object("bulb-lead");
    ASSERT_TRUE(lead.activeInHierarchy());
    const float bottom = lead.position().y - lead.sprite()->size.y / 2;
    const float surface = Object("glass-water-top").position().y;
    EXPECT_LT(bottom, surface - 0.8f) << "the lead reaches deep into the water";
    EXPECT_LT(OffSprite(Object("item-1-magnet"), {lead.position().x + 0.05f, bottom + 0.15f}), 0.15f)
        << "its end touches the magnet";
    float lowest = 10, highest = -10;
    for (int f = 0; f < 60; ++f) {
      Frames(1);
      ASSERT_TRUE(Shown("bulb-current"));
      const Vec2 glow = At("bulb-current");
      EXPECT_LT(OffSprite(lead, glow), 0.05f) << "the glow stays on the wire";
      lowest = std::min(lowest, glow.y);
      highest = std::max(highest, glow.y);
    }
    EXPECT_LT(lowest, surface - 0.8f);
    EXPECT_GT(highest, surface);
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("glass arrives"), Contains("OneShotSound 12"));
    EXPECT_THAT(Calls("water poured"), Contains("AudioSourceLoop 11 true")) << "the pour is heard";
    EXPECT_THAT(Calls("magnet in"), Contains("OneShotSound 3")) << "the tap on the magnet";
    EXPECT_THAT(Calls("magnet in"), Contains("TaskSound 1"));
    EXPECT_THAT(Calls("magnet in"), Contains("OneShotSound 12"));
    EXPECT_THAT(Calls("magnet in"), Contains("Particles 1 0 0"));
    EXPECT_THAT(Calls("salt shaken"), Contains("Particles 0 0 0"));
    EXPECT_EQ(CountOf(Calls("salt shaken"), "OneShotSound 8"), 2) << "two shakes";
    EXPECT_THAT(Calls("salt shaken"), Contains("TaskSound 2"));
    EXPECT_THAT(Calls("salt shaken"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("wire on"), Contains("TaskSound 0"));
    EXPECT_THAT(Calls("wire on"), Contains("OneShotSound 14"));
    EXPECT_THAT(Calls("wire on"), Contains("Particles 6 0 0"));
    EXPECT_THAT(Calls("bulb in"), Contains("TaskSound 14"));
    EXPECT_THAT(Calls("bulb in"), Contains("Particles 7 0 0"));
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
  }

  std::string KeptScriptHeadline() const override {
    return "The glass circuit played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "bulb-glow")); }

  void CheckPlayedAgain() override {
    EXPECT_FALSE(Shown("bulb-glow")) << "an unlit bulb";
    EXPECT_FALSE(Shown("item-9-trophy"));
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<GlassCircuit>(); }};

// A magnet dropped beside the glass comes back; the glass still takes it.
TEST_F(GlassCircuit, AMissedMagnetReturnsAndTheGlassStillTakesIt) {
  OpenThroughMenu();
  TapStepButton(0);
  TapStepButton(1);
  const Vec2 tray = At("item-1-magnet");
  Drag("item-1-magnet", Vec2{2.0f, 2.0f});
  Frames(1);
  ExpectNear(At("item-1-magnet"), tray);
  EXPECT_FALSE(Circuit().stop);
  EXPECT_EQ(Object("item-1-magnet").sprite()->layer, DrawLayer::Default);
  Drag("item-1-magnet", "item-0-glass");
  Seconds(1.6);
  ExpectNear(At("item-1-magnet"), {-0.05f, -1.6f});
  EXPECT_TRUE(Shown("btn-3"));
}

// The trophy, left waiting after the bulb's line, gets the hand and its line.
TEST_F(GlassCircuit, TheTrophySaysItsLineWhenLeftWaiting) {
  OpenThroughMenu();
  PlayToTheWire();
  Drag("item-7-bulb", "item-0-glass");
  WaitUntil([&] { return Shown("btn-9") && Controller().TextScript->lineShown().empty(); }, 30, "the trophy alone");
  Seconds(3);
  EXPECT_TRUE(HintCycles());
  WaitUntil([&] { return Controller().TextScript->lineShown() == "Tap the trophy!"; }, 4, "the trophy's line");
}

// A press on the magnet while it sinks into the glass picks nothing.
TEST_F(GlassCircuit, APressDuringTheMagnetsFallPicksNothing) {
  OpenThroughMenu();
  TapStepButton(0);
  TapStepButton(1);
  Drag("item-1-magnet", "item-0-glass");
  Seconds(0.8);
  Step("press in flight", [&] { Tap("item-1-magnet"); });
  EXPECT_THAT(Calls("press in flight"), Not(Contains("OneShotSound 3"))) << "no tap feedback";
  EXPECT_EQ(Circuit().selectedItem, nullptr);
  Seconds(1);
  ExpectNear(At("item-1-magnet"), {-0.05f, -1.6f});
  EXPECT_FALSE(Circuit().stop);
}

// The wire's only target is the bulb: held over the glass it stays in the hand, and let go there
// it goes back.
TEST_F(GlassCircuit, TheWireHeldOverTheGlassStaysInTheHand) {
  OpenThroughMenu();
  PlayToTheSalt();
  TapStepButton(7);
  TapStepButton(8);
  const Vec2 rest = At("item-8-wire");
  Press("item-8-wire");
  Move(Vec2{-2.0f, -1.3f});
  Move("item-0-glass");
  EXPECT_EQ(Circuit().selectedItem, &Object("item-8-wire"));
  Release();
  Frames(1);
  ExpectNear(At("item-8-wire"), rest);
  EXPECT_FALSE(Shown("bulb-spark-0"));
}

// The bulb's collider is on from its landing, but it is picked only once the wire's reaction has
// ended: before the wire, and while the wire still pumps.
TEST_F(GlassCircuit, TheBulbWaitsForTheWire) {
  OpenThroughMenu();
  PlayToTheSalt();
  TapStepButton(7);
  ASSERT_TRUE(ColliderOn("item-7-bulb"));
  TapStepButton(8);
  const Vec2 bulb = At("item-7-bulb");
  Press("item-7-bulb");
  EXPECT_EQ(Circuit().selectedItem, nullptr) << "before the wire";
  Release();

  Drag("item-8-wire", "item-7-bulb");
  Seconds(2.0);
  Press("item-7-bulb");
  EXPECT_EQ(Circuit().selectedItem, nullptr) << "while the wire pumps";
  Release();
  Seconds(2.2);
  ExpectNear(At("item-7-bulb"), bulb);
  Press("item-7-bulb");
  EXPECT_EQ(Circuit().selectedItem, &Object("item-7-bulb")) << "once the wire is on";
  EXPECT_FALSE(Object("hint").activeSelf()) << "the hand hint hides at the pick";
  Release();
}

// Once dropped, the salt shaker is never picked again: not while it shakes (stop is clear by
// then), and not back at the place it was picked up from.
TEST_F(GlassCircuit, TheSaltIsPickedOnlyOnce) {
  OpenThroughMenu();
  PlayToTheMagnet();
  TapStepButton(3);
  TapStepButton(4);
  const Vec2 home = At("item-4-salt");
  Drag("item-4-salt", "item-0-glass");
  Seconds(1.8);
  ASSERT_FALSE(Circuit().stop);
  Step("press while shaking", [&] { Tap("item-4-salt"); });
  EXPECT_THAT(Calls("press while shaking"), Not(Contains("OneShotSound 3")));
  EXPECT_EQ(Circuit().selectedItem, nullptr);
  Seconds(4.8);
  ExpectNear(At("item-4-salt"), home);
  Step("press at home", [&] { Tap(home); });
  EXPECT_THAT(Calls("press at home"), Not(Contains("OneShotSound 3")));
  EXPECT_EQ(Circuit().selectedItem, nullptr);
}

// Back or Home in the middle of a chain (the jug pouring, the salt shaking with its routine
// running, the wire pumping) leaves cleanly, with nothing of the experiment called after.
enum class Moment { Pour, Salt, Wire };
struct Leave {
  const char* control;
  int scene;
  Moment during;
};
constexpr const char* kMomentNames[] = {"DuringThePour", "DuringTheSalt", "DuringTheWire"};
void PrintTo(const Leave& l, std::ostream* os) { *os << l.control << " " << kMomentNames[static_cast<int>(l.during)]; }

class LeavingTheGlass : public GlassCircuit, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingTheGlass, MidChainGoesCleanly) {
  OpenThroughMenu();
  PlayToTheMagnet();
  TapStepButton(3);
  if (GetParam().during != Moment::Pour) {
    TapStepButton(4);
    Drag("item-4-salt", "item-0-glass");
    Seconds(2.0);
  }
  if (GetParam().during == Moment::Wire) {
    Seconds(5.0);
    TapStepButton(7);
    TapStepButton(8);
    Drag("item-8-wire", "item-7-bulb");
    Seconds(1.5);
  }
  Tap(GetParam().control);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == GetParam().scene; }, 5, "the scene to change");
  Step("after leaving", [&] { Seconds(6); });
  EXPECT_THAT(Calls("after leaving"), Not(Contains("OneShotSound 3"))) << "the pour's chain ended with its scene";
  EXPECT_THAT(Calls("after leaving"), Not(Contains("TaskSound 2"))) << "the salt's routine ended with its scene";
  EXPECT_THAT(Calls("after leaving"), Not(Contains("TaskSound 0"))) << "the wire's chain ended with its scene";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Controls, LeavingTheGlass,
                         ::testing::Values(Leave{"nav/back", 2, Moment::Pour}, Leave{"nav/home", 1, Moment::Pour},
                                           Leave{"nav/back", 2, Moment::Salt}, Leave{"nav/home", 1, Moment::Salt},
                                           Leave{"nav/back", 2, Moment::Wire}, Leave{"nav/home", 1, Moment::Wire}),
                         [](const auto& info) {
                           return std::string(info.param.control).substr(4) +
                                  kMomentNames[static_cast<int>(info.param.during)];
                         });

}  // namespace
}  // namespace tl
