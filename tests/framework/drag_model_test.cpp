// The scene-level drag model through a test script over a small scene: presses that pick nothing,
// picks and their actions, the follow with its movement gate, drops and releases; the hint short forms.
#include "framework/drag_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "framework/drag_fixture.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A second base holding the drag fields, as an experiment script that declared DragFields before it
// became a drag script has: the kit's writes through it and the model must share one copy.
struct LabFields : virtual DragFields {
  virtual ~LabFields() = default;
};

// A script as an experiment would write it: a single object, a list and the no-follow object as
// candidates; three drop branches, the last one a catch-all that the first two shadow.
class DragLab : public DragScript, public LabFields {
  TL_SCRIPT(DragLab)

 public:
  static inline DragSettings next;  // settings of the next script made
  DragLab() : DragScript(next) {}

  GameObject* block = nullptr;      // "Block", dropped on the tray
  GameObject* rightHand = nullptr;  // "Right hand", no drop
  GameObject* tray = nullptr;
  GameObject* shelf = nullptr;
  std::vector<GameObject*> beads;  // dropped on the shelf while beadsToShelf
  std::vector<GameObject*> all;    // block and beads: the catch-all branch
  bool isBlock = true, isBeads = true, isHand = true, handOpen = true, beadsToShelf = true;
  std::vector<std::string> events;
  int continuousFrames = 0;

  void Bind(FieldBinder& b) override {
    DragScript::Bind(b);
    b.Field("block", block);
    b.Field("rightHand", rightHand);
    b.Field("tray", tray);
    b.Field("shelf", shelf);
    b.Field("beads", beads);
    b.Field("all", all);
  }

  void Start() override {
    AddCandidate(block, isBlock, {.arrow = ArrowHint::At({4, 2})}, [this](GameObject* o, int) {
      events.push_back("pick Block");
      o->SetEulerAngles({0, 0, 0});  // upright while dragged
    });
    AddCandidate(beads, isBeads,
                 {.arrow = ArrowHint::At(
                      [](int i) {
                        return Vec2{static_cast<float>(i), 2.5f};
                      },
                      -180),
                  .particle = 2},
                 [this](GameObject*, int i) { events.push_back("pick Bead " + std::to_string(i)); });
    AddCandidate(rightHand, isHand, {.arrow = ArrowHint::Off(), .mold = false, .when = [this] { return handOpen; }});

    AddDrop("Block", tray,
            {.place = Placement::MoveTo({4, 1}, 1),
             .disablesTarget = true,
             .atDrop = [this](GameObject*) { events.push_back("drop Block"); },
             .onArrive = [this](GameObject*) { events.push_back("arrive Block"); }});
    AddDrop(beads, shelf,
            {.place = Placement::LocalMoveTo({1.5f, 6}, 0.5f),  // the shelf's centre, under the bead row
             .toDefault = true,
             .clearsStop = true,
             .when = [this] { return beadsToShelf; },
             .onArrive = [this](GameObject*) { events.push_back("arrive Bead"); }});
    AddDrop(all, shelf, {.place = Placement::MoveTo({1.5f, 3}, 0.5f), .onArrive = [this](GameObject*) {
                           events.push_back("arrive all");
                         }});
  }

  void RestoreOnRelease(GameObject* o) override { events.push_back("restore " + o->name()); }
  Rect NoFollowArea() const override { return {-5, 2, -3, 4, false}; }
  void ContinuousWork() override { ++continuousFrames; }
};

ScriptRegistry LabRegistry() {
  ScriptRegistry r;
  RegisterFrameworkScripts(r);
  r.Add<DragLab>();
  return r;
}

// Scene: block (-4, 0) turned 30 degrees, with an inactive child and grandchild; beads under a row
// at (0, -3): bead0 at x 0 and bead1 at x 0.5 overlap, bead2 at x 3; "Right hand" (-4, 3);
// tray (4, 0) and shelf (1.5, 3), 2 x 2. The arrow starts hidden, the hand hint shown at (6, 4).
class DragModelTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(Settings()); }
  void TearDown() override { EXPECT_THAT(Debug::Warnings(), IsEmpty()); }
  virtual DragSettings Settings() const { return {}; }

  void Open(DragSettings settings, bool services = true) {
    DragLab::next = std::move(settings);
    s_.reset();
    s_ = std::make_unique<DragScene>(LabRegistry(), 0, services);
    lab_ = &s_->Script<DragLab>();
    gc_ = &s_->controller();
  }

  GameObject* O(const std::string& id) const { return s_->Object(id); }
  const char* Layer(const std::string& id) const { return O(id)->sprite()->LayerName(); }
  std::string At(const std::string& id) const { return P(O(id)->position()); }
  bool Shown(const std::string& id) const { return O(id)->activeSelf(); }
  // Nothing was picked by the last press.
  void ExpectNothingPicked() const {
    EXPECT_THAT(s_->Calls(), IsEmpty());
    EXPECT_EQ(lab_->selectedItem, nullptr);
    EXPECT_FALSE(lab_->stop);
    EXPECT_THAT(lab_->events, IsEmpty());
    EXPECT_FALSE(Shown("arrow"));
    EXPECT_STREQ(Layer("block"), "Default");
  }

  std::unique_ptr<DragScene> s_;
  DragLab* lab_ = nullptr;
  GameController* gc_ = nullptr;
};

// --- presses that pick nothing ----------------------------------------------------------------

TEST_F(DragModelTest, PressOnEmptySpaceStoresOnlyTheLocation) {
  gc_->isActive = true;
  lab_->counter = 5;
  s_->Press({6.5f, -4.5f});
  EXPECT_EQ(P(lab_->location), "(6.5, -4.5, 0)");
  ExpectNothingPicked();
  EXPECT_TRUE(gc_->isActive);
  EXPECT_TRUE(Shown("hand-hint"));
  EXPECT_EQ(lab_->counter, 5);
}

TEST_F(DragModelTest, PressWhileStopGivesNoFeedbackButStoresTheLocation) {
  lab_->stop = true;
  s_->Press({-4, 0});
  EXPECT_EQ(P(lab_->location), "(-4, 0, 0)");
  EXPECT_THAT(s_->Calls(), IsEmpty());
  EXPECT_EQ(lab_->selectedItem, nullptr);
  EXPECT_THAT(lab_->events, IsEmpty());
  EXPECT_STREQ(Layer("block"), "Default");
}

struct Unpickable {
  const char* name;
  std::function<void(DragLab&, DragScene&)> setup;
  Vec2 press;
};
void PrintTo(const Unpickable& c, std::ostream* os) { *os << c.name; }

class DragModelUnpickable : public DragModelTest, public ::testing::WithParamInterface<Unpickable> {};

TEST_P(DragModelUnpickable, PressPicksNothing) {
  GetParam().setup(*lab_, *s_);
  s_->Press(GetParam().press);
  ExpectNothingPicked();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragModelUnpickable,
    ::testing::Values(
        Unpickable{"FlagOff", [](DragLab& l, DragScene&) { l.isBlock = false; }, {-4, 0}},
        Unpickable{
            "ColliderOff", [](DragLab&, DragScene& s) { s.Object("block")->collider()->enabled = false; }, {-4, 0}},
        Unpickable{"ObjectHidden", [](DragLab&, DragScene& s) { s.Object("block")->SetActive(false); }, {-4, 0}},
        Unpickable{"ReferenceUnset", [](DragLab& l, DragScene&) { l.block = nullptr; }, {-4, 0}},
        Unpickable{"ListFlagOff", [](DragLab& l, DragScene&) { l.isBeads = false; }, {3, -3}},
        Unpickable{"ListElementColliderOff",
                   [](DragLab&, DragScene& s) { s.Object("bead2")->collider()->enabled = false; },
                   {3, -3}},
        Unpickable{"ListEmpty", [](DragLab& l, DragScene&) { l.beads.clear(); }, {3, -3}},
        Unpickable{"ConditionFalse", [](DragLab& l, DragScene&) { l.handOpen = false; }, {-4, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- picks -----------------------------------------------------------------------------------

TEST_F(DragModelTest, PickRunsEveryCommonActionInThePressFrame) {
  gc_->isActive = true;
  s_->Press({-4, 0});
  EXPECT_THAT(s_->Calls(), ElementsAre("OneShotSound 5", "Particles 3 -4 0"));
  for (const CallRecord& r : s_->engine().callLog().Records()) EXPECT_EQ(r.frame, s_->engine().FrameCount());
  EXPECT_FALSE(gc_->isActive);
  EXPECT_FALSE(Shown("hand-hint"));
  EXPECT_TRUE(Shown("arrow"));
  EXPECT_EQ(P(O("arrow")->localPosition()), "(4, 2, 0)");
  EXPECT_EQ(P(O("arrow")->eulerAngles()), "(0, 0, -90)");
  EXPECT_THAT(lab_->events, ElementsAre("pick Block"));
  EXPECT_EQ(P(O("block")->eulerAngles()), "(0, 0, 0)");
  EXPECT_TRUE(lab_->stop);
  EXPECT_EQ(lab_->selectedItem, O("block"));
  EXPECT_EQ(P(lab_->previousPosition), "(-4, 0, 0)");
  // The inactive child and its child go along, so they are on top when shown mid-drag.
  for (const char* id : {"block", "block-label", "block-dot"}) EXPECT_STREQ(Layer(id), "Mold") << id;
}

// The hand hint at a pick, by the script's setting. A running hint is simulated by a tween on it.
struct HandCase {
  const char* name;
  HandAtPick mode;
  bool tweenRuns;
  const char* indicatorPos1;  // hand hint off writes (0.04, 0.9)
};
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class DragModelHand : public DragModelTest, public ::testing::WithParamInterface<HandCase> {
 protected:
  DragSettings Settings() const override { return {.handAtPick = GetParam().mode}; }
};

TEST_P(DragModelHand, PickStopsTheHandHint) {
  GameObject* hand = O("hand-hint");
  DoMove(hand, {0, 4, 0}, 2);
  gc_->indicatorPos1 = {9, 9, 0};
  s_->Press({-4, 0});
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_EQ(s_->engine().tweens().IsTweening(hand->handle()), GetParam().tweenRuns);
  EXPECT_EQ(P(gc_->indicatorPos1), GetParam().indicatorPos1);
}

INSTANTIATE_TEST_SUITE_P(Modes, DragModelHand,
                         ::testing::Values(HandCase{"Killed", HandAtPick::Killed, false, "(9, 9, 0)"},
                                           HandCase{"Hidden", HandAtPick::Hidden, true, "(9, 9, 0)"},
                                           HandCase{"KilledThenOff", HandAtPick::KilledThenOff, false,
                                                    "(0.04, 0.9, 0)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragModelTest, ListPickTakesTheLowerIndexWhereTwoElementsOverlap) {
  s_->Press({0.25f, -3});  // inside bead0 and bead1
  EXPECT_EQ(lab_->selectedItem, O("bead0"));
  EXPECT_EQ(lab_->counter, 0);
  EXPECT_THAT(lab_->events, ElementsAre("pick Bead 0"));
  EXPECT_STREQ(Layer("bead1"), "Default");
  EXPECT_THAT(s_->Calls(), ElementsAre("OneShotSound 5", "Particles 2 0.25 -3"));
  EXPECT_EQ(P(O("arrow")->localPosition()), "(0, 2.5, 0)");
  EXPECT_EQ(P(O("arrow")->eulerAngles()), "(0, 0, -180)");
}

class DragModelCounter : public DragModelTest, public ::testing::WithParamInterface<bool> {
 protected:
  DragSettings Settings() const override { return {.writesCounter = GetParam()}; }
};

TEST_P(DragModelCounter, ListPickWritesItsIndexUnlessTheScriptCountsOtherwise) {
  lab_->counter = 7;
  s_->Press({3, -3});
  EXPECT_EQ(lab_->selectedItem, O("bead2"));
  EXPECT_EQ(lab_->counter, GetParam() ? 2 : 7);
}

INSTANTIATE_TEST_SUITE_P(WritesCounter, DragModelCounter, ::testing::Bool());

TEST_F(DragModelTest, APickDoesNotEndThePressAndTheLaterCandidateIsHeld) {
  O("bead2")->SetPosition({-3.75f, 0.25f, 0});  // under the block
  s_->Press({-4, 0});
  EXPECT_THAT(lab_->events, ElementsAre("pick Block", "pick Bead 2"));
  EXPECT_THAT(s_->Calls(), ElementsAre("OneShotSound 5", "Particles 3 -4 0", "OneShotSound 5", "Particles 2 -4 0"));
  EXPECT_EQ(lab_->selectedItem, O("bead2"));
  EXPECT_EQ(lab_->counter, 2);
  EXPECT_EQ(P(lab_->previousPosition), "(-3.75, 0.25, 0)");
  EXPECT_STREQ(Layer("block"), "Mold");
  EXPECT_STREQ(Layer("bead2"), "Mold");
}

// Thin objects: bead2 (x 3) and the block (x -4) narrowed to 0.2 x 0.2; their touch areas are
// still 1 x 1 about their middles.
struct TouchCase {
  const char* name;
  Vec2 press;
  const char* picked;  // id, or "" for nothing
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class DragModelTouchArea : public DragModelTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(DragModelTouchArea, AThinObjectIsPickedWithinItsTouchArea) {
  O("bead2")->collider()->size = {0.2f, 0.2f};
  O("block")->collider()->size = {0.2f, 0.2f};
  O("block")->SetEulerAngles({0, 0, 0});
  s_->Press(GetParam().press);
  if (*GetParam().picked == 0) {
    ExpectNothingPicked();
    return;
  }
  EXPECT_EQ(lab_->selectedItem, O(GetParam().picked));
  EXPECT_EQ(s_->Calls().size(), 2u) << "one pick: its sound and its effect";
}

INSTANTIATE_TEST_SUITE_P(Cases, DragModelTouchArea,
                         ::testing::Values(TouchCase{"BesideTheCollider", {3.45f, -2.6f}, "bead2"},
                                           TouchCase{"AtTheAreasEdge", {3.5f, -3.5f}, "bead2"},
                                           TouchCase{"JustOutside", {3.55f, -3}, ""}));

TEST_F(DragModelTest, APressInARealColliderGoesToItWhateverTouchAreaHoldsIt) {
  O("bead2")->collider()->size = {0.2f, 0.2f};
  O("bead2")->SetPosition({1.3f, -3, 0});  // its area reaches into bead1's collider (0 to 1)
  s_->Press({0.95f, -3});                  // nearer bead2's middle, inside bead1
  EXPECT_EQ(lab_->selectedItem, O("bead1"));
  EXPECT_THAT(lab_->events, ElementsAre("pick Bead 1"));
}

TEST_F(DragModelTest, WhereTwoTouchAreasOverlapTheNearerMiddleWins) {
  for (const char* id : {"bead0", "bead1"}) O(id)->collider()->size = {0.2f, 0.2f};
  s_->Press({0.3f, -2.7f});  // in both areas, outside both colliders, nearer bead1 (x 0.5)
  EXPECT_EQ(lab_->selectedItem, O("bead1"));
  EXPECT_EQ(lab_->counter, 1);
  EXPECT_THAT(lab_->events, ElementsAre("pick Bead 1"));
}

TEST_F(DragModelTest, AnObjectWhoseColliderIsOffHasNoTouchArea) {
  O("bead2")->collider()->size = {0.2f, 0.2f};
  O("bead2")->collider()->enabled = false;
  s_->Press({3.3f, -3});
  ExpectNothingPicked();
}

TEST_F(DragModelTest, StopClearedThroughTheFrameworksViewFreesTheNextPress) {
  s_->Press({-4, 0});
  s_->Move({3.5f, 0});  // dropped on the tray; its reaction keeps stop
  s_->Release({3.5f, 0});
  ASSERT_TRUE(lab_->stop);
  dynamic_cast<LabFields*>(static_cast<Script*>(lab_))->stop = false;
  s_->Press({3, -3});
  EXPECT_EQ(lab_->selectedItem, O("bead2"));
}

TEST_F(DragModelTest, WithoutAServicesObjectAPickStillHolds) {
  Open({}, false);
  s_->Press({-4, 0});
  EXPECT_THAT(s_->Calls(), IsEmpty());
  EXPECT_EQ(lab_->selectedItem, O("block"));
  EXPECT_TRUE(lab_->stop);
}

// --- held and released -----------------------------------------------------------------------

class DragModelRelease : public DragModelTest, public ::testing::WithParamInterface<bool> {
 protected:
  DragSettings Settings() const override { return {.restoresRotation = GetParam()}; }
};

TEST_P(DragModelRelease, ReleaseAwayFromTheTargetPutsTheObjectBackExactly) {
  s_->Press({-4, 0});
  s_->Move({1.25f, 0.5f});
  EXPECT_EQ(At("block"), "(1.25, 0.5, 0)");
  s_->Release({1.25f, 0.5f});
  EXPECT_EQ(At("block"), "(-4, 0, 0)");
  EXPECT_EQ(P(O("block")->eulerAngles()), GetParam() ? "(0, 0, 30)" : "(0, 0, 0)");
  for (const char* id : {"block", "block-label", "block-dot"}) EXPECT_STREQ(Layer(id), "Default") << id;
  EXPECT_THAT(lab_->events, ElementsAre("pick Block", "restore Block"));
  EXPECT_EQ(lab_->selectedItem, nullptr);
  EXPECT_FALSE(lab_->stop);
  // A missed drop leaves the hints as the pick left them.
  EXPECT_TRUE(Shown("arrow"));
  EXPECT_FALSE(Shown("hand-hint"));
  EXPECT_TRUE(O("block")->collider()->enabled);
}

INSTANTIATE_TEST_SUITE_P(RestoresRotation, DragModelRelease, ::testing::Bool());

// The movement gate. The block is held still at x while the tray slides under it; then it moves.
struct GateCase {
  const char* name;
  bool tracks;
  float x;
  bool droppedHeldStill;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class DragModelGate : public DragModelTest, public ::testing::WithParamInterface<GateCase> {
 protected:
  DragSettings Settings() const override { return {.tracksMovement = GetParam().tracks}; }
};

TEST_P(DragModelGate, DropTestRunsOnlyWhenTheObjectMovedSinceLastPosition) {
  const GateCase& c = GetParam();
  s_->Press({-4, 0});
  s_->Move({c.x, 0});
  ASSERT_EQ(lab_->selectedItem, O("block")) << "the tray is still out of reach";
  O("tray")->SetPosition({c.x + 0.5f, 0, 0});
  s_->Frame();  // held, the finger still
  EXPECT_EQ(lab_->selectedItem == nullptr, c.droppedHeldStill);
  s_->Move({c.x + 0.25f, 0});
  EXPECT_EQ(lab_->selectedItem, nullptr) << "dropped once it moves";
  EXPECT_EQ(P(lab_->lastPosition), c.tracks ? P({c.x, 0}) : "(0, 0, 0)") << "a drop frame leaves lastPosition";
}

INSTANTIATE_TEST_SUITE_P(Variants, DragModelGate,
                         ::testing::Values(GateCase{"Tracking", true, 2, false},
                                           GateCase{"NotTracking", false, 2, true},
                                           // never written, lastPosition stays at the origin
                                           GateCase{"NotTrackingAtTheOrigin", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drop and the release of the same press. Block: world move, the target's collider off, stop
// kept; bead: local move, back to "Default", stop cleared at once.
struct DropCase {
  const char* name;
  Vec2 press, over;
  const char* object;
  const char* target;
  bool targetColliderOn, stopAfterDrop;
  const char* layerAfterDrop;
  int framesToArrive;
  const char* arrivesAt;
  const char* arriveEvent;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DragModelDrop : public DragModelTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DragModelDrop, DropRunsTheCommonStepsAndTheReleaseDoesNothing) {
  const DropCase& c = GetParam();
  s_->Press(c.press);
  s_->Move(c.over);
  EXPECT_EQ(lab_->selectedItem, nullptr);
  EXPECT_FALSE(O(c.object)->collider()->enabled);
  EXPECT_EQ(O(c.target)->collider()->enabled, c.targetColliderOn);
  EXPECT_FALSE(Shown("arrow"));
  EXPECT_EQ(lab_->stop, c.stopAfterDrop);
  EXPECT_STREQ(Layer(c.object), c.layerAfterDrop);

  s_->Release(c.over);
  EXPECT_NE(At(c.object), P(lab_->previousPosition)) << "the release put the dropped object back";
  EXPECT_EQ(lab_->stop, c.stopAfterDrop);
  EXPECT_STREQ(Layer(c.object), c.layerAfterDrop);

  s_->Frames(c.framesToArrive - 2);  // the drop frame and the release frame are the first two
  EXPECT_NE(lab_->events.back(), c.arriveEvent) << "arrived early";
  s_->Frames(2);
  EXPECT_EQ(At(c.object), c.arrivesAt);
  EXPECT_EQ(lab_->events.back(), c.arriveEvent);
  EXPECT_TRUE(std::none_of(lab_->events.begin(), lab_->events.end(),
                           [](const std::string& e) { return e.rfind("restore", 0) == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Branches, DragModelDrop,
    ::testing::Values(
        DropCase{
            "BlockOnTray", {-4, 0}, {3.5f, 0}, "block", "tray", false, true, "Mold", 60, "(4, 1, 0)", "arrive Block"},
        DropCase{"BeadOnShelf",
                 {3, -3},
                 {1.5f, 2},
                 "bead2",
                 "shelf",
                 true,
                 false,
                 "Default",
                 30,
                 "(1.5, 3, 0)",
                 "arrive Bead"}),
    [](const auto& info) { return std::string(info.param.name); });

// Which branch a held object is tested against: the first whose identity matches, and no other.
struct BranchCase {
  const char* name;
  Vec2 press;
  bool beadsToShelf;
  const char* arrival;  // "" = not dropped
};
void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

class DragModelBranch : public DragModelTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(DragModelBranch, OnlyTheFirstMatchingBranchIsTested) {
  lab_->beadsToShelf = GetParam().beadsToShelf;
  s_->Press(GetParam().press);
  s_->Move({1.5f, 3});  // over the shelf
  s_->Frames(40);
  const std::string arrival = GetParam().arrival;
  EXPECT_EQ(lab_->selectedItem == nullptr, !arrival.empty());
  EXPECT_EQ(lab_->events.back(), arrival.empty() ? lab_->events.front() : arrival);
}

INSTANTIATE_TEST_SUITE_P(Order, DragModelBranch,
                         ::testing::Values(
                             // "Block" matches first; its target is the tray, so the catch-all is never tried.
                             BranchCase{"BlockOverTheShelf", {-4, 0}, true, ""},
                             BranchCase{"BeadOverTheShelf", {3, -3}, true, "arrive Bead"},
                             // A branch whose condition is false does not match; the next one is tried.
                             BranchCase{"BeadWithItsBranchClosed", {3, -3}, false, "arrive all"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The no-follow object "Right hand": it stays, or follows inside the script's area (-5..-3 x 2..4).
struct NoFollowCase {
  const char* name;
  NoFollow mode;
  Vec2 pointer;
  const char* handAt;
};
void PrintTo(const NoFollowCase& c, std::ostream* os) { *os << c.name; }

class DragModelNoFollow : public DragModelTest, public ::testing::WithParamInterface<NoFollowCase> {
 protected:
  DragSettings Settings() const override { return {.noFollow = GetParam().mode}; }
};

TEST_P(DragModelNoFollow, TheNoFollowObjectStaysOrIsClamped) {
  s_->Press({-4, 3});
  ASSERT_EQ(lab_->selectedItem, O("right-hand"));
  EXPECT_FALSE(Shown("arrow")) << "this candidate switches the arrow off";
  EXPECT_STREQ(Layer("right-hand"), "Default") << "this candidate stays on its layer";
  s_->Move(GetParam().pointer);
  EXPECT_EQ(At("right-hand"), GetParam().handAt);
  EXPECT_EQ(P(lab_->location), P(GetParam().pointer));
}

INSTANTIATE_TEST_SUITE_P(Modes, DragModelNoFollow,
                         ::testing::Values(NoFollowCase{"Stays", NoFollow::Stays, {0, 0}, "(-4, 3, 0)"},
                                           NoFollowCase{"ClampedOutside", NoFollow::Clamped, {0, 0}, "(-3, 2, 0)"},
                                           NoFollowCase{
                                               "ClampedInside", NoFollow::Clamped, {-4.5f, 3.5f}, "(-4.5, 3.5, 0)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragModelTest, PressAndReleaseInOneFramePickThenPutBackOnTheNextFrame) {
  // A tap shorter than a frame: the pick at the press point, the release one frame later, and
  // nothing stays held with no finger down.
  s_->Frame({s_->Pointer(InputEvent::Type::PointerDown, {-4, 0}), s_->Pointer(InputEvent::Type::PointerUp, {-4, 0})});
  EXPECT_EQ(lab_->selectedItem, O("block"));
  EXPECT_TRUE(lab_->stop);
  EXPECT_THAT(lab_->events, ElementsAre("pick Block"));
  s_->Frame();
  EXPECT_EQ(At("block"), "(-4, 0, 0)");
  EXPECT_FALSE(lab_->stop);
  EXPECT_EQ(lab_->selectedItem, nullptr);
  EXPECT_THAT(lab_->events, ElementsAre("pick Block", "restore Block"));
}

TEST_F(DragModelTest, ADragShorterThanAFrameStillDrops) {
  s_->Frame({s_->Pointer(InputEvent::Type::PointerDown, {-4, 0}), s_->Pointer(InputEvent::Type::PointerMove, {0, 0}),
             s_->Pointer(InputEvent::Type::PointerMove, {3.5f, 0}),
             s_->Pointer(InputEvent::Type::PointerUp, {3.5f, 0})});
  s_->Frames(2);
  EXPECT_THAT(lab_->events, ElementsAre("pick Block", "drop Block"));
}

TEST_F(DragModelTest, ContinuousWorkRunsEveryFrameWhateverThePointerDoes) {
  const int before = lab_->continuousFrames;
  s_->Frame();
  s_->Press({-4, 0});
  s_->Move({0, 1});
  s_->Release({0, 1});
  EXPECT_EQ(lab_->continuousFrames - before, 4);
}

// --- the hint short forms, through what the controller shows ----------------------------------

TEST_F(DragModelTest, HandHintOnStartsACycleFromTheStartInTheSameFrame) {
  ASSERT_FALSE(gc_->isActive);
  gc_->HandHintOn({1, 2}, {3, -1, 0}, {0, 0, 45});
  EXPECT_TRUE(gc_->isActive);
  EXPECT_EQ(P(gc_->movePos), "(3, -1, 0)");
  EXPECT_TRUE(Shown("hand-hint"));
  EXPECT_EQ(At("hand-hint"), "(1, 2, 0)");
  EXPECT_EQ(P(O("hand-hint")->eulerAngles()), "(0, 0, 45)");
  s_->Frames(150);  // 2 s pause, then halfway through the slide to movePos
  const Vec3 p = O("hand-hint")->position();
  EXPECT_GT(p.x, 1);
  EXPECT_LT(p.y, 2);
}

TEST_F(DragModelTest, NextPhaseButtonShowsTheButtonAndAnimatesIt) {
  gc_->NextPhaseButton(1);
  EXPECT_TRUE(Shown("btn1"));
  EXPECT_FALSE(Shown("btn0"));
  EXPECT_FALSE(Shown("arrow"));
  s_->Frames(20);  // the button animation points the arrow at the left row after 0.3 s
  EXPECT_TRUE(Shown("arrow"));
  EXPECT_EQ(P(O("arrow")->localPosition()), "(-2.46, 2.5, 0)");

  gc_->NextPhaseButton(3);  // the scene has three buttons: nothing to show, nothing read past the end
  for (const char* id : {"btn0", "btn2"}) EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(DragModelTest, GroupFinishedPlaysTheOneShotTheEffectAtTheOriginThenTheTaskSound) {
  gc_->GroupFinished(17, 9, 0);
  gc_->GroupFinished(12, 1);
  EXPECT_THAT(s_->Calls(),
              ElementsAre("OneShotSound 17", "Particles 9 0 0", "TaskSound 0", "OneShotSound 12", "Particles 1 0 0"));
}

// --- drawn feedback: a lean while held, a squash on landing, never in the transform ------------

TEST_F(DragModelTest, AHeldObjectLeansIntoItsMotionWhileItsTransformAndColliderStay) {
  s_->Press({-4, 0});
  GameObject* block = O("block");
  const Rect upright = block->ColliderBounds();
  for (int i = 1; i <= 8; ++i) s_->Move({-4 + 0.25f * i, 0});  // 15 units a second to the right
  EXPECT_LT(block->visualPose.tilt, -6) << "moving right leans right (clockwise)";
  EXPECT_GE(block->visualPose.tilt, -kMaxLean);
  EXPECT_EQ(P(block->eulerAngles()), P({0, 0, 0})) << "the pick's upright turn is all the transform has";
  const Rect now = block->ColliderBounds();
  EXPECT_FLOAT_EQ(now.Size().x, upright.Size().x);
  EXPECT_FLOAT_EQ(now.Size().y, upright.Size().y);
  EXPECT_EQ(P(block->position()), P({-2, 0, 0}));

  for (int i = 1; i <= 8; ++i) s_->Move({-2 - 0.25f * i, 0});
  EXPECT_GT(block->visualPose.tilt, 6) << "moving left leans left";
  s_->Frames(30);  // held still
  EXPECT_LT(std::abs(block->visualPose.tilt), 0.5f);

  for (int i = 1; i <= 8; ++i) s_->Move({-4 + 0.25f * i, 0});
  s_->Release({-2, 0});
  s_->Frames(30);
  EXPECT_TRUE(block->visualPose.IsRest()) << "let go, it stands upright again, exactly";
  EXPECT_EQ(P(block->position()), P({-4, 0, 0}));
}

TEST_F(DragModelTest, ADroppedObjectSquashesWhenItLandsThenRestsExactly) {
  GameObject* block = O("block");
  const Vec3 scale = block->localScale();
  s_->Press({-4, 0});
  s_->Move({0, 0});
  s_->Move({3.5f, 0});  // on the tray: the placement move to (4, 1) takes 1 s
  s_->Frames(50);
  EXPECT_EQ(block->visualPose.squash.x, 1) << "no squash before it lands";
  EXPECT_THAT(lab_->events, ::testing::Not(::testing::Contains("arrive Block")));
  s_->Frames(15);  // landed about 0.1 s ago
  EXPECT_THAT(lab_->events, ::testing::Contains("arrive Block")) << "the reaction still runs on arrival";
  EXPECT_GT(block->visualPose.squash.x, 1.02f);
  EXPECT_LT(block->visualPose.squash.y, 0.98f);
  EXPECT_EQ(P(block->localScale()), P(scale)) << "the squash is drawn only";
  s_->Frames(20);
  EXPECT_TRUE(block->visualPose.IsRest());
  EXPECT_EQ(P(block->position()), P({4, 1, 0}));
}

}  // namespace
}  // namespace tl
