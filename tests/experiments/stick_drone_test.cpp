// The stick drone script over a small scene with the six piece groups: where a dropped piece goes,
// what a pick changes and a miss gives back, the gate during the move, and each group's hand-over.
#include "experiments/01_stick_drone/stick_drone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "app/game.h"
#include "framework/drag_fixture.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// One group of the scene: the prefix of its pieces' ids, its size and base in pos1 and Items2.
struct GroupCase {
  const char* name;
  const char* prefix;
  int pieces;
  int base;
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

const GroupCase kGroups[] = {{"Sticks", "stick", 4, 0},       {"FanSticks", "arm", 3, 4}, {"Motors", "motor", 3, 7},
                             {"Batteries", "battery", 3, 10}, {"Wires", "wire", 3, 13},   {"Fans", "fan", 3, 16}};

// Scene: the frame area is 3 x 3 around (0, -1); the pieces lie in columns left and right of it,
// with their colliders off; the mounted images sit hidden at their mounting points.
class SticksDragingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = std::make_unique<DragScene>(MakeScriptRegistry(), 2);
    d_ = &s_->Script<SticksDraging>();
    gc_ = &s_->controller();
  }
  void TearDown() override { EXPECT_THAT(Debug::Warnings(), IsEmpty()); }

  GameObject* O(const std::string& id) const { return s_->Object(id); }
  std::string Piece(const GroupCase& g, int i) const { return g.prefix + std::to_string(i); }
  // What the item collection does when the player collects a group.
  void Collect(const GroupCase& g) { O(Piece(g, 0))->collider()->enabled = true; }
  // Press on the piece, drag it to `to` in two held frames.
  void Drag(const std::string& id, Vec2 to) {
    s_->Press(O(id)->position().xy());
    s_->Move({to.x + 0.05f, to.y});
    s_->Move(to);
  }
  Vec2 Mount(int i) const { return d_->pos1[i]; }
  // The move ends within float steps of its point.
  static void ExpectNear(Vec3 at, Vec2 want) {
    EXPECT_NEAR(at.x, want.x, 1e-5f);
    EXPECT_NEAR(at.y, want.y, 1e-5f);
  }

  std::unique_ptr<DragScene> s_;
  SticksDraging* d_ = nullptr;
  GameController* gc_ = nullptr;
};

class SticksDragingGroup : public SticksDragingTest, public ::testing::WithParamInterface<GroupCase> {};

// --- placement --------------------------------------------------------------------------------

TEST_P(SticksDragingGroup, EveryPieceDroppedAnywhereOnTheFrameGoesToItsOwnMountingPoint) {
  const GroupCase& g = GetParam();
  Collect(g);
  const Vec2 corners[] = {{-1.4f, 0.4f}, {1.4f, -2.4f}, {1.3f, 0.3f}, {-1.3f, -2.3f}};
  for (int i = 0; i < g.pieces; ++i) {
    SCOPED_TRACE(i);
    Drag(Piece(g, i), corners[i]);
    EXPECT_EQ(d_->selectedItem, nullptr) << "dropped";
    EXPECT_FALSE(d_->stop) << "stop clears in the drop frame";
    EXPECT_FALSE(O(Piece(g, i))->collider()->enabled);
    s_->Release(corners[i]);
    s_->Frames(61);
    ExpectNear(O(Piece(g, i))->position(), Mount(g.base + i));
    EXPECT_FALSE(O(Piece(g, i))->activeSelf());
    EXPECT_TRUE(O("mounted" + std::to_string(g.base + i))->activeSelf());
  }
  for (int k = 0; k < 19; ++k) {
    if (k < g.base || k >= g.base + g.pieces) {
      EXPECT_FALSE(O("mounted" + std::to_string(k))->activeSelf()) << k;
    }
  }
}

TEST_P(SticksDragingGroup, PlacementBeforeTheLastEnablesOnlyTheNextPieceAndHintsAtIt) {
  const GroupCase& g = GetParam();
  Collect(g);
  Drag(Piece(g, 0), {0, -1});
  // During the 1 s move the next piece cannot be picked: its collider is still off.
  s_->Frames(30);
  const std::string next = Piece(g, 1);
  EXPECT_FALSE(O(next)->collider()->enabled);
  s_->ClearCalls();
  s_->Press(O(next)->position().xy());
  EXPECT_EQ(d_->selectedItem, nullptr);
  EXPECT_THAT(s_->Calls(), IsEmpty());
  s_->Release(O(next)->position().xy());

  s_->Frames(31);
  EXPECT_TRUE(O(next)->collider()->enabled);
  EXPECT_THAT(s_->Calls(), Contains("OneShotSound 15"));
  EXPECT_TRUE(gc_->isActive) << "hand hint on";
  const Vec3 end = g.base == 0   ? Vec3{Mount(1).x, Mount(1).y + 1, 0}
                   : g.base == 4 ? Vec3(d_->pos2[1])
                                 : Vec3(d_->pos2[3]);
  EXPECT_EQ(P(gc_->movePos), P(end));
  if (g.base >= 7) {
    EXPECT_TRUE(O(next)->animator()->enabled());
  }
  EXPECT_FALSE(O(Piece(g, 2))->collider()->enabled);
  EXPECT_EQ(d_->counter, 0);
}

TEST_P(SticksDragingGroup, LastPieceEndsTheGroupWithoutAHint) {
  const GroupCase& g = GetParam();
  Collect(g);
  for (int i = 0; i < g.pieces; ++i) {
    Drag(Piece(g, i), {0, -1});
    s_->Release({0, -1});
    s_->Frames(61);
  }
  EXPECT_EQ(d_->counter, 0);
  EXPECT_FALSE(gc_->isActive) << "no hand hint after the last piece";
  EXPECT_FALSE(O("hand-hint")->activeSelf());
  const bool lastGroup = g.base == 16;
  EXPECT_EQ(O("btn9")->activeSelf(), lastGroup);
  EXPECT_THAT(s_->Calls(), Contains("OneShotSound 17"));
  if (lastGroup) {
    EXPECT_THAT(s_->Calls(), Contains("TaskSound 14"));
  } else {
    s_->Frames(130);  // the character walks in, the bubble grows, the line starts
    EXPECT_EQ(P(O("dialog")->localScale()), "(1, 1, 0)") << "narration runs";
  }
  // Sticks, arms and wires clear their flag; the others keep it.
  const bool cleared = g.base == 0 || g.base == 4 || g.base == 13;
  const bool flags[] = {d_->isStick, d_->isFanStick, d_->isMotors, d_->isBatteries, d_->isWire, d_->isFan};
  const int group = static_cast<int>(
      std::find_if(std::begin(kGroups), std::end(kGroups), [&](const GroupCase& k) { return k.base == g.base; }) -
      std::begin(kGroups));
  EXPECT_EQ(flags[group], !cleared);
}

INSTANTIATE_TEST_SUITE_P(Groups, SticksDragingGroup, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

// --- picks and misses ---------------------------------------------------------------------------

TEST_F(SticksDragingTest, StickIsUprightWhileDraggedAndGetsItsRotationBackOnAMiss) {
  Collect(kGroups[0]);
  const Vec3 at = O("stick0")->position();
  s_->Press(at.xy());
  EXPECT_THAT(s_->Calls(), Contains("OneShotSound 3"));
  EXPECT_EQ(P(O("stick0")->eulerAngles()), "(0, 0, 0)");
  EXPECT_EQ(P(O("arrow")->localPosition()), P(Vec3{Mount(0).x, Mount(0).y + 2, 0}));
  EXPECT_STREQ(O("stick0")->sprite()->LayerName(), "Mold");
  s_->Move({-4, 3});  // away from the frame
  s_->Release({-4, 3});
  EXPECT_EQ(P(O("stick0")->eulerAngles()), "(0, 0, 90)");
  EXPECT_EQ(P(O("stick0")->position()), P(at));
  EXPECT_TRUE(O("stick0")->collider()->enabled);
  EXPECT_FALSE(d_->stop);
}

class SticksDragingAnimated : public SticksDragingTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SticksDragingAnimated, KeepsScaleOneAndAStoppedAnimationAfterAMiss) {
  const GroupCase& g = GetParam();
  Collect(g);
  const std::string id = Piece(g, 0);
  const Vec3 at = O(id)->position();
  s_->Press(at.xy());
  EXPECT_EQ(P(O(id)->localScale()), "(1, 1, 1)");
  EXPECT_FALSE(O(id)->animator()->enabled());
  EXPECT_EQ(P(O("arrow")->localPosition()), P(Vec3{Mount(g.base).x, Mount(g.base).y + 2, 0}));
  s_->Move({at.x, at.y - 0.5f});
  s_->Release({at.x, at.y - 0.5f});
  s_->Frames(5);
  EXPECT_EQ(P(O(id)->position()), P(at));
  EXPECT_EQ(P(O(id)->localScale()), "(1, 1, 1)");
  EXPECT_FALSE(O(id)->animator()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Groups, SticksDragingAnimated,
                         ::testing::Values(kGroups[2], kGroups[3], kGroups[4], kGroups[5]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SticksDragingTest, APickInAnotherGroupDuringTheMoveDoesNotChangeWhatIsPlaced) {
  Collect(kGroups[0]);
  Drag("stick0", {0, -1});
  s_->Release({0, -1});
  s_->Frames(61);
  Drag("stick1", {0, -1});  // counter 1 while it moves
  s_->Release({0, -1});
  Collect(kGroups[2]);
  s_->Press(O("motor0")->position().xy());  // counter 0
  s_->Release(O("motor0")->position().xy());
  s_->Frames(61);
  EXPECT_TRUE(O("mounted1")->activeSelf());
  EXPECT_TRUE(O("stick2")->collider()->enabled) << "the piece after stick 1";
  EXPECT_FALSE(O("stick1")->activeSelf());
}

TEST_F(SticksDragingTest, RightHandFollowsOnlyInsideItsRectangle) {
  // The scene's area is x -2.2..2, y -3..1; its corners stay clear of the frame.
  O("stick0")->SetName("Right hand");
  Collect(kGroups[0]);
  s_->Press(O("stick0")->position().xy());
  s_->Move({-6, 3.5f});
  EXPECT_EQ(P(O("stick0")->position()), "(-2.2, 1, 0)");
  s_->Move({-2.1f, -4});
  EXPECT_EQ(P(O("stick0")->position()), "(-2.1, -3, 0)");
  EXPECT_EQ(d_->selectedItem, O("stick0"));
}

TEST_F(SticksDragingTest, PressOnAnUncollectedGroupPicksNothing) {
  s_->Press(O("motor0")->position().xy());
  EXPECT_EQ(d_->selectedItem, nullptr);
  EXPECT_THAT(s_->Calls(), Not(Contains("OneShotSound 3")));
}

}  // namespace
}  // namespace tl
