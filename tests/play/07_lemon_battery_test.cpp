// The real lemon battery scene played as a child would: four lemons in a row, the knife, the coin
// and the steel piece worked into each lemon in the close-up, six wires, the light clipped on and
// switched on, the prize and the card. The same moves, kept as an input script, replay through the
// program to the same final state.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#include "experiments/07_lemon_battery/lemon_battery.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr Vec2 kWorkArea{0.41f, -2.95f};  // the lemon row, where the wires drop
// The trays' rim and the floor of their basin (the trays stand at y -3.3, 0.8 high).
constexpr float kTrayRim = -3.0f;
constexpr float kTrayFloor = -3.6f;

void ExpectSame(Vec2 a, Vec2 b) {
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
}

std::string Place(int i) { return "lemon-place-" + std::to_string(i); }

constexpr char kFolder[] = "07_lemon_battery";

class LemonBattery : public ExperimentWalkthrough {
 public:
  LemonBattery() : ExperimentWalkthrough(kFolder) {}

 protected:
  Experment7& Battery() const { return *static_cast<Experment7*>(Controller().exp7); }
  bool ColliderOn(const std::string& id) const { return Object(id).collider()->enabled; }

  // The lemon dragged onto each of the four places; each place shows a lemon.
  void LineUpLemons() {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(Place(i));
      ASSERT_TRUE(ColliderOn(Place(i))) << "the place takes the lemon";
      Drag("item-0-lemon", Place(i));
      Seconds(1.2);
      EXPECT_TRUE(Object(Place(i)).sprite()->enabled);
      if (i < 3) ExpectHintOnVisibleTarget();
    }
  }

  // One pass of the close-up: each lemon tapped, the tool dragged onto the lemon in the popup, the
  // lemon's mark `child` shown; the next lemon is open once the popup has closed.
  void WorkLemons(const std::string& tool, int child, double reaction) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(tool + " into " + Place(i));
      ASSERT_TRUE(ColliderOn(Place(i))) << "the lemon to tap next";
      Tap(Place(i));
      Seconds(1.1);
      ASSERT_TRUE(Shown("lemon-popup"));
      ExpectHintOnVisibleTarget();
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Shown(Place(k) + "-mark"), k == i) << "the row marks only the lemon in the close-up: " << k;
      const Vec3 tableSize = Object(tool).localScale();
      Press(At(tool));
      EXPECT_GT(Object(tool).localScale().x, 1.5f * tableSize.x) << "picked for the close-up, it grows to its lemon";
      Move(At("popup-lemon"));
      Release();
      Seconds(reaction);
      EXPECT_TRUE(Object(Place(i)).GetChild(child)->activeSelf()) << "the lemon shows its mark";
      EXPECT_FALSE(Shown("lemon-popup")) << "the close-up has closed";
      EXPECT_FALSE(Shown(Place(i) + "-mark")) << "the mark goes with the close-up";
      EXPECT_FLOAT_EQ(Object(tool).localScale().x, tableSize.x) << "back at table size";
    }
    Seconds(1.2);
    // The spot that kept the tool's place in the tray goes once its pass is over.
    if (child > 0) EXPECT_FALSE(Shown(child == 1 ? "coin-spot" : "steel-spot"));
  }

  // The hand taps the button as soon as it opens.
  void ExpectHandOn(const std::string& button) {
    EXPECT_TRUE(Shown("hint")) << button;
    EXPECT_LT(Distance(Vec3(At("hint")), Vec3(At(button))), 0.6f) << "the hand starts on " << button;
  }

  // A tool resting in its tray lies in the tray's basin, below its rim: not hovering over it.
  void ExpectInItsTray(const std::string& tool) {
    const float bottom = At(tool).y - Object(tool).sprite()->size.y * Object(tool).localScale().y / 2;
    EXPECT_LT(bottom, kTrayRim - 0.1f) << tool;
    EXPECT_GT(bottom, kTrayFloor) << tool;
  }

  // The lemons lined up, the knife brought, and the first lemon tapped: its close-up opening.
  void OpenFirstCloseUp() {
    TapStepButton(0);
    LineUpLemons();
    TapStepButton(1);
    Tap(Place(0));
    Seconds(1.1);
  }

  void PlaceWire(const std::string& wire) {
    SCOPED_TRACE(wire);
    ASSERT_TRUE(ColliderOn(wire)) << "the wire is ready";
    Drag(wire, kWorkArea);
    Seconds(1.2);
    EXPECT_FALSE(Object(wire).activeSelf()) << "replaced by the wire in place";
  }

  void PlayToTheLemonsDone() {
    Step("lemon arrives", [&] { TapStepButton(0); });
    ExpectHintOnVisibleTarget();
    Step("lemons in a row", [&] { LineUpLemons(); });

    TapStepButton(1);
    Step("lemons cut", [&] { WorkLemons("item-1-knife", 0, 3.6); });
    TapStepButton(2);
    Seconds(0.2);
    ExpectInItsTray("item-2-coin");
    Step("coins in", [&] { WorkLemons("item-2-coin", 1, 2.2); });
    TapStepButton(3);
    Step("steel in", [&] { WorkLemons("item-3-steel", 2, 2.2); });
  }

  void PlayToTheEnd() override {
    PlayToTheLemonsDone();
    Step("wires arrive", [&] {
      TapStepButton(4);
      WaitUntil([&] { return ColliderOn("wire-0"); }, 20, "the wires to be ready");
    });
    ExpectHintOnVisibleTarget();
    Step("wires placed", [&] {
      PlaceWire("wire-0");
      TapStepButton(5);
      ExpectHintOnVisibleTarget();
      PlaceWire("wire-1");
      TapStepButton(6);
      PlaceWire("item-5-wire");
      TapStepButton(7);
      PlaceWire("item-6-wire");
      TapStepButton(8);
      PlaceWire("item-7-wire");
      EXPECT_FALSE(Shown("btn-9")) << "the light waits for the last wire";
      ExpectHintOnVisibleTarget();
      PlaceWire("item-8-wire");
      for (int i = 0; i < 6; ++i) EXPECT_TRUE(Shown("placed-wire-" + std::to_string(i))) << i;
      EXPECT_EQ(Battery().counter, 0);
    });

    Step("light clipped on", [&] {
      TapStepButton(9);
      ExpectHintOnVisibleTarget();
      Drag("item-9-light", "light-place");
      Seconds(1.2);
      EXPECT_NEAR(At("item-9-light").x, 0.412f, 1e-3f);
    });

    Step("light on", [&] {
      WaitUntil([&] { return Shown("btn-10"); }, 20, "the light's switch");
      Seconds(0.5);
      ExpectHandOn("btn-10");
      TapStepButton(10);
      EXPECT_FALSE(Shown("hint")) << "the hand that showed the switch goes";
      EXPECT_TRUE(Object("item-9-light").animator()->enabled());
      Frames(2);
      EXPECT_TRUE(Shown("lemon-light-glow")) << "the light glows";
      // A line says what happened before the trophy's button opens.
      const S2_PaperCircuit& narration = *Controller().TextScript;
      WaitUntil([&] { return !narration.lineShown().empty(); }, 3, "the line after the light");
      EXPECT_THAT(narration.lineShown(), ::testing::HasSubstr("make electricity"));
      EXPECT_FALSE(Shown("btn-11")) << "the line first";
      EXPECT_FALSE(Shown("steel-spot")) << "no glow left in the empty tray";
      WaitUntil([&] { return Shown("btn-11"); }, 10, "the trophy's button after the line");
      Seconds(0.5);
      ExpectHandOn("btn-11");
    });

    Step("celebration", [&] {
      TapStepButton(11);
      Seconds(2.0);
      EXPECT_TRUE(Shown("item-11-trophy"));
      EXPECT_TRUE(Shown("ending/card"));
      EXPECT_FALSE(HintCycles()) << "no hand hint left on the prize";
    });
  }

  void CheckTheWholePlay() override {
    EXPECT_THAT(Calls("lemon arrives"), Contains("OneShotSound 18"));
    EXPECT_THAT(Calls("lemons in a row"), Contains("OneShotSound 12")) << "a lemon set down";
    EXPECT_THAT(Calls("lemons in a row"), Contains("OneShotSound 17")) << "the row is finished";
    EXPECT_THAT(Calls("lemons in a row"), Contains("TaskSound 0"));
    EXPECT_THAT(Calls("lemons cut"), Contains("OneShotSound 2")) << "the knife cuts";
    EXPECT_THAT(Calls("lemons cut"), Contains("TaskSound 3"));
    EXPECT_THAT(Calls("coins in"), Contains("TaskSound 2"));
    EXPECT_THAT(Calls("steel in"), Contains("TaskSound 6"));
    EXPECT_THAT(Calls("wires placed"), Contains("OneShotSound 13"));
    EXPECT_THAT(Calls("light clipped on"), Contains("OneShotSound 14"));
    EXPECT_THAT(Calls("light on"), Contains("TaskSound 14"));
    EXPECT_THAT(Calls("celebration"), Contains("OneShotSound 10")) << "the fanfare";
  }

  std::string KeptScriptHeadline() const override {
    return "The lemon battery played from the intro to the celebration, in world coordinates.";
  }
  void CheckReplayed(const nlohmann::json& replayed) override { EXPECT_TRUE(ShownIn(replayed, "placed-wire-5")); }

  // An empty row, no wire in place and the light off.
  void CheckPlayedAgain() override {
    EXPECT_FALSE(Object(Place(0)).sprite()->enabled);
    EXPECT_FALSE(Shown("placed-wire-0"));
    EXPECT_FALSE(Shown("lemon-light-glow"));
    EXPECT_EQ(Battery().counter, 0);
  }
};

const WalkthroughEntry kEntry{kFolder, [] { return std::make_unique<LemonBattery>(); }};

// A lemon dropped beside its place comes back to the tray at half size; the place still takes it.
TEST_F(LemonBattery, AMissedLemonReturnsAndTheRowGoesOn) {
  OpenThroughMenu();
  TapStepButton(0);
  const Vec2 tray = At("item-0-lemon");
  Drag("item-0-lemon", Vec2{-3.5f, 1.5f});
  Frames(1);
  ExpectSame(At("item-0-lemon"), tray);
  EXPECT_FLOAT_EQ(Object("item-0-lemon").localScale().x, 0.5f);
  EXPECT_FALSE(Battery().stop);
  EXPECT_FALSE(Object(Place(0)).sprite()->enabled);
  Drag("item-0-lemon", Place(0));
  Seconds(1.2);
  EXPECT_TRUE(Object(Place(0)).sprite()->enabled);
}

// A press on the lemon while it flies to its place picks nothing: the placement keeps stop set
// until the lemon is back in the tray.
TEST_F(LemonBattery, APressDuringTheLemonsFlightPicksNothing) {
  OpenThroughMenu();
  TapStepButton(0);
  Drag("item-0-lemon", Place(0));
  Seconds(0.5);
  Step("press in flight", [&] { Tap("item-0-lemon"); });
  EXPECT_THAT(Calls("press in flight"), Not(Contains("OneShotSound 5"))) << "no tap feedback";
  EXPECT_EQ(Battery().selectedItem, nullptr);
  Seconds(1);
  EXPECT_TRUE(Object(Place(0)).sprite()->enabled);
  EXPECT_FALSE(Battery().stop);
  EXPECT_TRUE(ColliderOn(Place(1))) << "the next place is open";
}

// Taps on what is not in play yet: a lemon out of turn, the knife before the popup opens, a lemon
// tapped twice. None of them opens anything or holds anything.
TEST_F(LemonBattery, TapsOnWhatIsNotInPlayDoNothing) {
  OpenThroughMenu();
  TapStepButton(0);
  LineUpLemons();
  TapStepButton(1);

  for (const char* id : {"lemon-place-2", "item-1-knife"}) {
    SCOPED_TRACE(id);
    Tap(id);
    Seconds(1.1);
    EXPECT_FALSE(Shown("lemon-popup"));
    EXPECT_FALSE(Battery().stop);
    EXPECT_EQ(Battery().selectedItem, nullptr);
  }
  Tap(Place(0));
  Seconds(1.1);
  ASSERT_TRUE(Shown("lemon-popup"));
  EXPECT_EQ(Battery().selectedItem, nullptr) << "a tap holds nothing";
  EXPECT_FALSE(Battery().stop);
  Tap(Place(0));
  EXPECT_EQ(Battery().counter, 1) << "the second tap on the same lemon is not counted";

  // The knife dropped beside the popup's lemon goes back; the popup waits for it.
  const Vec2 rest = At("item-1-knife");
  Drag("item-1-knife", Vec2{4.0f, 1.5f});
  Frames(1);
  ExpectSame(At("item-1-knife"), rest);
  EXPECT_TRUE(Shown("lemon-popup"));
}

// The coin comes back to its tray after each lemon: picking it up for the next lemon does not drop
// it at once onto the popup's lemon.
TEST_F(LemonBattery, TheCoinWaitsInItsTrayForTheNextLemon) {
  OpenThroughMenu();
  TapStepButton(0);
  LineUpLemons();
  TapStepButton(1);
  WorkLemons("item-1-knife", 0, 3.6);
  TapStepButton(2);
  const Vec2 tray = At("item-2-coin");
  Tap(Place(0));
  Seconds(1.1);
  Drag("item-2-coin", "popup-lemon");
  Seconds(2.2);
  EXPECT_TRUE(Shown("item-2-coin"));
  ExpectSame(At("item-2-coin"), tray);
  Tap(Place(1));
  Seconds(1.1);
  Press("item-2-coin");
  Move(Vec2{-4.5f, -1.5f});
  EXPECT_EQ(Battery().selectedItem, &Object("item-2-coin")) << "still in the hand, not dropped";
  Release();
}

// The on-screen back control in the middle of a cut, with the close-up open and the knife's chain
// running, leaves for the experiments cleanly.
TEST_F(LemonBattery, BackDuringACutLeavesCleanly) {
  OpenThroughMenu();
  OpenFirstCloseUp();
  Drag("item-1-knife", "popup-lemon");
  Seconds(1.2);
  ASSERT_TRUE(Shown("lemon-popup"));
  Tap("nav/back");
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == 2; }, 5, "the experiments to open");
  Seconds(3);
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

// The close-up of the first lemon is open for the knife and the child does something else with it.
// It has no close control, so whatever happens it stays open and takes the knife afterwards, or the
// child leaves, and the scene opened again plays from its start.
enum class Aside { KnifeBesideTheLemon, TapTheSameLemon, TapTheNextLemon, TapTheWall, Back, Home };
struct AsideCase {
  const char* name;
  Aside aside;
  int leavesTo = -1;  // the scene a leaving control opens; -1: the child stays
};
void PrintTo(const AsideCase& c, std::ostream* os) { *os << c.name; }

class LemonCloseUpAside : public LemonBattery, public ::testing::WithParamInterface<AsideCase> {};

TEST_P(LemonCloseUpAside, LeavesTheCloseUpOpenAndUsableOrLeavesCleanly) {
  OpenThroughMenu();
  OpenFirstCloseUp();
  ASSERT_TRUE(Shown("lemon-popup"));
  const Vec2 knife = At("item-1-knife");

  const Vec2 lemon = At("popup-lemon");
  switch (GetParam().aside) {
    case Aside::KnifeBesideTheLemon:
      Drag("item-1-knife", Vec2{lemon.x + 3.4f, lemon.y});  // past the close-up's edge
      break;
    case Aside::TapTheSameLemon:
      Tap(Place(0));
      break;
    case Aside::TapTheNextLemon:
      Tap(Place(1));
      break;
    case Aside::TapTheWall:
      Tap(Vec2{-5.0f, 2.5f});
      break;
    case Aside::Back:
      Tap("nav/back");
      break;
    case Aside::Home:
      Tap("nav/home");
      break;
  }

  if (GetParam().leavesTo < 0) {
    Seconds(1.5);
    EXPECT_TRUE(Shown("lemon-popup")) << "the close-up waits for the knife";
    ExpectSame(At("item-1-knife"), knife);
    EXPECT_EQ(Battery().selectedItem, nullptr);
    EXPECT_FALSE(Battery().stop);
    EXPECT_EQ(Battery().counter, 1) << "still the first lemon";
    EXPECT_FALSE(ColliderOn(Place(1))) << "the next lemon waits for the cut";
    EXPECT_FALSE(Object(Place(0)).GetChild(0)->activeSelf()) << "not cut yet";

    Drag("item-1-knife", "popup-lemon");
    Seconds(3.6);
    EXPECT_TRUE(Object(Place(0)).GetChild(0)->activeSelf()) << "the knife still cuts";
    EXPECT_FALSE(Object(Place(1)).GetChild(0)->activeSelf());
    EXPECT_FALSE(Shown("lemon-popup"));
    EXPECT_TRUE(ColliderOn(Place(1))) << "the next lemon is open";
    EXPECT_THAT(Debug::Warnings(), IsEmpty());
    return;
  }

  WaitUntil([&] { return game().engine().ActiveSceneIndex() == GetParam().leavesTo; }, 5, "the scene to change");
  Step("after leaving", [&] { Seconds(4); });
  EXPECT_THAT(Calls("after leaving"), Not(Contains("OneShotSound 2"))) << "no cut in another scene";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());

  game().engine().RequestSceneLoad(9);
  WaitUntil([&] { return game().engine().ActiveSceneIndex() == 9; }, 5, "the lemons to open again");
  Frames(1);
  EXPECT_FALSE(Shown("lemon-popup")) << "no close-up left open";
  EXPECT_EQ(Battery().counter, 0);
  EXPECT_FALSE(Battery().stop);
  EXPECT_EQ(Battery().selectedItem, nullptr);
  EXPECT_FALSE(Object(Place(0)).sprite()->enabled) << "an empty row";
  OpenFirstCloseUp();
  EXPECT_TRUE(Shown("lemon-popup"));
  Drag("item-1-knife", "popup-lemon");
  Seconds(3.6);
  EXPECT_TRUE(Object(Place(0)).GetChild(0)->activeSelf()) << "played again to the first cut";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LemonCloseUpAside,
                         ::testing::Values(AsideCase{"KnifeBesideTheLemon", Aside::KnifeBesideTheLemon},
                                           AsideCase{"TapTheSameLemon", Aside::TapTheSameLemon},
                                           AsideCase{"TapTheNextLemon", Aside::TapTheNextLemon},
                                           AsideCase{"TapTheWall", Aside::TapTheWall},
                                           AsideCase{"Back", Aside::Back, 2}, AsideCase{"Home", Aside::Home, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class LemonBatteryWires : public LemonBattery {
 protected:
  void SetUp() override {
    OpenThroughMenu();
    PlayToTheLemonsDone();
    TapStepButton(4);
    WaitUntil([&] { return ColliderOn("wire-1"); }, 20, "the wires to be ready");
  }
};

// Either wire of the pair may go first; each placed wire takes the next place and opens the next
// button.
TEST_F(LemonBatteryWires, TheSecondWireOfThePairMayGoFirst) {
  PlaceWire("wire-1");
  EXPECT_TRUE(Shown("placed-wire-0"));
  EXPECT_TRUE(Shown("btn-5"));
  PlaceWire("wire-0");
  EXPECT_TRUE(Shown("placed-wire-1"));
  EXPECT_TRUE(Shown("btn-6"));
  EXPECT_EQ(Battery().counter, 2);
}

// A wire picked and dropped while the first one still flies gets its own place and its own button.
TEST_F(LemonBatteryWires, AWireDroppedDuringAnothersFlightTakesTheNextPlace) {
  Drag("wire-0", kWorkArea);
  Seconds(0.2);
  EXPECT_FALSE(Battery().stop) << "the next wire may be picked during the flight";
  Drag("wire-1", kWorkArea);
  Seconds(1.2);
  EXPECT_TRUE(Shown("placed-wire-0"));
  EXPECT_TRUE(Shown("placed-wire-1"));
  EXPECT_TRUE(Shown("btn-5"));
  EXPECT_TRUE(Shown("btn-6"));
  EXPECT_EQ(Battery().counter, 2);
}

// Both wires of the pair placed before any button is tapped: two wire buttons wait, one over the
// other; each tap brings one wire until all six are in place. Then the light clips on once: its
// line plays once, and it cannot be picked again.
TEST_F(LemonBatteryWires, BothPairWiresFirstStillBringsEveryWireAndTheLightClipsOnOnce) {
  PlaceWire("wire-0");
  PlaceWire("wire-1");
  EXPECT_TRUE(Shown("btn-5"));
  EXPECT_TRUE(Shown("btn-6"));
  for (int placed = 2; placed < 6; ++placed) {
    Tap("btn-5");  // where all the right-hand buttons wait
    Seconds(1.2);
    const std::vector<std::string> wires{"item-5-wire", "item-6-wire", "item-7-wire", "item-8-wire"};
    const auto ready =
        std::find_if(wires.begin(), wires.end(), [&](const std::string& w) { return Shown(w) && ColliderOn(w); });
    ASSERT_NE(ready, wires.end()) << "a wire arrived for wire " << placed;
    PlaceWire(*ready);
  }
  EXPECT_EQ(Battery().counter, 0);
  TapStepButton(9);
  Drag("item-9-light", "light-place");
  Seconds(1.2);
  EXPECT_FALSE(Battery().isLight);
  const Vec2 placed = At("item-9-light");
  Step("second try", [&] { Drag("item-9-light", Vec2{3, 1}); });
  ExpectSame(At("item-9-light"), placed);
  EXPECT_THAT(Calls("second try"), Not(Contains("OneShotSound 5"))) << "nothing was picked";
}

}  // namespace
}  // namespace tl
