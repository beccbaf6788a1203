// Animation players: sampled poses over time, looping and chained states, triggers taken now
// or kept pending, Reset back to the placed values, and a disabled player that stays still.
#include "platform/scene/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/game_object.h"

namespace tl {
namespace {

// Plays small hand-made animations on a fixed tree of four objects and compares the fields they
// change with values worked out by hand. Tracks and states are built in code, the fixture places
// the tree and binds an Animator to its root, and the tests drive it through Advance, Play,
// SetTrigger, SetEnabled and Reset. One table of cases shares a single test body that samples one
// track. Objects are placed before Make, because the pose they hold then is the one Reset is
// expected to bring back.
AnimTrack Track(std::string target, AnimProperty property, std::vector<float> times,
                std::vector<std::vector<float>> values) {
  return {std::move(target), property, std::move(times), std::move(values)};
}

// The next state comes last here so that it can be left out, while the braces follow AnimState's
// own order, where it stands before the tracks. A non-looping state built without it stays on its
// last frame.
AnimState State(std::string name, float duration, bool loop, std::vector<AnimTrack> tracks, std::string next = "") {
  return {std::move(name), duration, loop, std::move(next), std::move(tracks)};
}

// Root (sprite, z = 3) > Arm > Hand, and Root > Label (text only).
class AnimatorTest : public ::testing::Test {
 protected:
  // The values differ per component, and both z values differ from the usual 0 and 1, so a track
  // that overwrote z or swapped x and y would show. Label has a text and no sprite, which lets a
  // colour track be tested on text alone.
  void SetUp() override {
    root_.AddSprite().color = {0.2f, 0.4f, 0.6f, 0.8f};
    root_.SetLocalPosition({1, 2, 3});
    root_.SetLocalScale({1, 1, 7});
    arm_.SetParent(&root_, false);
    hand_.SetParent(&arm_, false);
    label_.SetParent(&root_, false);
    label_.AddText().color = {0, 0, 0, 1};
  }

  // The animator lives on the root; Bind as the scene loader would.
  Animator& Make(AnimatorData data) {
    // The animator keeps working on root_ through this pointer. A second Make in one test replaces
    // the animator, so the reference returned earlier must not be used after it.
    animator_ = std::make_unique<Animator>(&root_, std::move(data));
    animator_->Bind();
    return *animator_;
  }
  // Tests that leave out the initial state list a single one, and expect the animator to be in it.
  Animator& Make(std::vector<AnimState> states, std::string initial = "") {
    AnimatorData data;
    data.initial = std::move(initial);
    data.states = std::move(states);
    return Make(std::move(data));
  }

  // Declared before animator_, so the animator is destroyed first, while the objects it moves
  // still exist; among the objects, children go before their parents.
  GameObject root_{"Root"}, arm_{"Arm"}, hand_{"Hand"}, label_{"Label"};
  std::unique_ptr<Animator> animator_;
};

// Gives the values in the order and number a key of that property holds: two for position and
// scale (z is left out), one angle for rotation, four for colour, and 1 or 0 for active. That lets
// the result be compared directly with a case's expected list.
std::vector<float> Pose(GameObject& o, AnimProperty p) {
  switch (p) {
    case AnimProperty::Position:
      return {o.localPosition().x, o.localPosition().y};
    case AnimProperty::Rotation:
      return {o.localEulerAngles().z};
    case AnimProperty::Scale:
      return {o.localScale().x, o.localScale().y};
    case AnimProperty::Color: {
      // The sprite's colour is read if there is one and the text's otherwise, so the target of a
      // colour track must carry one of the two.
      const Color c = o.sprite() ? o.sprite()->color : o.text()->color;
      return {c.r, c.g, c.b, c.a};
    }
    case AnimProperty::Active:
      return {o.activeSelf() ? 1.0f : 0.0f};
  }
  // Reached only by a value outside the enumerators; the empty result then fails the size check in
  // the test.
  return {};
}

// A case checks the first track of its state, so further tracks would be played but not compared.
struct PoseCase {
  const char* name;
  AnimState state;
  std::vector<float> steps;  // Advance calls
  std::vector<float> expected;
};
// GoogleTest finds this by argument type and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class AnimatorPoseTest : public AnimatorTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(AnimatorPoseTest, SamplesTheTrackAfterTheSteps) {
  const PoseCase& c = GetParam();
  const AnimTrack& track = c.state.tracks.at(0);
  Animator& a = Make({c.state});
  for (float dt : c.steps) a.Advance(dt);
  // The path is looked up from the root, as the track's target is relative to the object that
  // carries the animator.
  GameObject* target = track.target.empty() ? &root_ : root_.FindChild(track.target);
  ASSERT_NE(target, nullptr);
  const std::vector<float> got = Pose(*target, track.property);
  // This has to stop the test, since the loop below indexes both lists by the size of the first.
  ASSERT_EQ(got.size(), c.expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << "component " << i;
}

// At time t within the second this gives (10t, 20t), so 0.25 s is (2.5, 5).
const AnimTrack kMoveX0To10 = Track("", AnimProperty::Position, {0, 1}, {{0, 0}, {10, 20}});

// Expected values follow from the summed steps. Ten steps of 0.05 reach 0.5 s, giving (5, 10);
// 0.75 + 0.5 on a one-second loop wraps to 0.25, giving (2.5, 5); 3.5 wraps to 0.5; without a loop
// 1.5 is held at 1. Active keeps the value of the last key reached: at 0.9 s that is the key at 0,
// at 1.2 s the key at 1. A key value of exactly 0.5 already counts as on.
INSTANTIATE_TEST_SUITE_P(
    Poses, AnimatorPoseTest,
    ::testing::Values(
        PoseCase{"PositionBetweenKeys", State("S", 1, false, {kMoveX0To10}), {0.25f}, {2.5f, 5}},
        PoseCase{"ManySmallStepsAddUp", State("S", 1, false, {kMoveX0To10}), std::vector<float>(10, 0.05f), {5, 10}},
        PoseCase{"BeforeFirstKeyHoldsIt",
                 State("S", 2, false, {Track("", AnimProperty::Position, {0.5f, 1}, {{4, 4}, {8, 8}})}),
                 {0.2f},
                 {4, 4}},
        PoseCase{"AfterLastKeyHoldsIt",
                 State("S", 2, false, {Track("", AnimProperty::Position, {0, 0.5f}, {{0, 0}, {6, 6}})}),
                 {1.5f},
                 {6, 6}},
        PoseCase{"NonLoopClampsAtItsEnd", State("S", 1, false, {kMoveX0To10}), {0.75f, 0.75f}, {10, 20}},
        PoseCase{"LoopWraps", State("S", 1, true, {kMoveX0To10}), {0.75f, 0.5f}, {2.5f, 5}},
        PoseCase{"LoopWrapsSeveralTimesInOneStep", State("S", 1, true, {kMoveX0To10}), {3.5f}, {5, 10}},
        PoseCase{"ZeroDurationHoldsFirstKeys", State("S", 0, false, {kMoveX0To10}), {0.7f}, {0, 0}},
        PoseCase{"RotationOfANestedChild",
                 State("S", 1, false, {Track("Arm/Hand", AnimProperty::Rotation, {0, 1}, {{0}, {90}})}),
                 {0.5f},
                 {45}},
        PoseCase{"Scale",
                 State("S", 1, false, {Track("", AnimProperty::Scale, {0, 1}, {{1, 1}, {2, 3}})}),
                 {0.5f},
                 {1.5f, 2}},
        PoseCase{"SpriteColour",
                 State("S", 1, false, {Track("", AnimProperty::Color, {0, 1}, {{1, 0, 0, 1}, {0, 0, 1, 0}})}),
                 {0.5f},
                 {0.5f, 0, 0.5f, 0.5f}},
        PoseCase{"TextColourWithoutASprite",
                 State("S", 1, false, {Track("Label", AnimProperty::Color, {0, 1}, {{1, 1, 1, 1}, {0, 1, 0, 1}})}),
                 {0.25f},
                 {0.75f, 1, 0.75f, 1}},
        PoseCase{"ActiveStepsRatherThanBlends",
                 State("S", 2, false, {Track("Arm", AnimProperty::Active, {0, 1}, {{1}, {0}})}),
                 {0.9f},
                 {1}},
        PoseCase{"ActiveTakesTheKeyItReached",
                 State("S", 2, false, {Track("Arm", AnimProperty::Active, {0, 1}, {{1}, {0}})}),
                 {0.6f, 0.6f},
                 {0}},
        PoseCase{"ActiveKeyValueOverHalfIsOn",
                 State("S", 2, false, {Track("Arm", AnimProperty::Active, {0, 1}, {{0}, {0.5f}})}),
                 {1.5f},
                 {1}}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

// Keys hold x and y alone, so z is compared exactly: it has to be the placed 3 and 7, not a
// blended value.
TEST_F(AnimatorTest, PositionAndScaleKeepTheirZ) {
  Animator& a = Make({State("S", 1, false, {kMoveX0To10, Track("", AnimProperty::Scale, {0, 1}, {{1, 1}, {3, 3}})})});
  a.Advance(0.5f);
  EXPECT_EQ(root_.localPosition().z, 3);
  EXPECT_EQ(root_.localScale().z, 7);
}

TEST_F(AnimatorTest, NothingMovesBeforeTheFirstAdvance) {
  Animator& a = Make({State("S", 1, false, {kMoveX0To10})});
  EXPECT_EQ(root_.localPosition(), Vec3(1, 2, 3));  // construction and Bind leave the placed pose
  // A step of zero still samples: the first key's (0, 0) is written at time 0, and z keeps its 3.
  a.Advance(0);
  EXPECT_EQ(root_.localPosition(), Vec3(0, 0, 3));
}

// The track without a target comes first on purpose: if playing stopped there, x would stay at the
// placed 1 instead of reaching 5.
TEST_F(AnimatorTest, MissingTargetIsToleratedAndOtherTracksStillPlay) {
  Animator& a = Make(
      {State("S", 1, false, {Track("Nobody/Here", AnimProperty::Position, {0, 1}, {{5, 5}, {6, 6}}), kMoveX0To10})});
  a.Advance(0.5f);
  EXPECT_NEAR(root_.localPosition().x, 5, 1e-4f);
}

TEST_F(AnimatorTest, NonLoopingEndEntersNextWithTheLeftoverTime) {
  Animator& a = Make({State("Intro", 1, false, {}, "Idle"),
                      State("Idle", 2, false, {Track("", AnimProperty::Position, {0, 2}, {{0, 0}, {20, 0}})})},
                     "Intro");
  a.Advance(0.5f);
  EXPECT_EQ(a.CurrentState(), "Intro");
  // The total is 1.25 s. Intro uses 1 s, and the remaining 0.25 s runs in Idle within the same
  // call, where x moves 10 per second and so reaches 2.5.
  a.Advance(0.75f);
  EXPECT_EQ(a.CurrentState(), "Idle");
  EXPECT_NEAR(a.StateTime(), 0.25f, 1e-5f);
  EXPECT_NEAR(root_.localPosition().x, 2.5f, 1e-4f);
}

TEST_F(AnimatorTest, LeftoverTimeRunsThroughSeveralShortStates) {
  Animator& a =
      Make({State("A", 0.1f, false, {}, "B"), State("B", 0.1f, false, {}, "C"), State("C", 1, false, {})}, "A");
  // One call passes through two state ends: 0.35 - 0.1 - 0.1 leaves 0.15 s in C. The tolerance is
  // there because 0.1 has no exact float value.
  a.Advance(0.35f);
  EXPECT_EQ(a.CurrentState(), "C");
  EXPECT_NEAR(a.StateTime(), 0.15f, 1e-5f);
}

TEST_F(AnimatorTest, NonLoopingEndWithoutNextStaysOnTheLastFrame) {
  Animator& a = Make({State("Once", 1, false, {kMoveX0To10})});
  a.Advance(5);
  EXPECT_EQ(a.CurrentState(), "Once");
  // The time is clamped to the duration and does not run on to 5.
  EXPECT_FLOAT_EQ(a.StateTime(), 1);
  EXPECT_NEAR(root_.localPosition().x, 10, 1e-4f);
}

TEST_F(AnimatorTest, PlayRestartsAStateAndThePoseFollowsOnTheNextAdvance) {
  Animator& a = Make({State("Idle", 1, true, {}), State("Wave", 1, false, {kMoveX0To10})}, "Idle");
  a.Play("Wave");
  a.Advance(0.5f);
  // Playing the state that is already current starts it over instead of being ignored.
  a.Play("Wave");
  EXPECT_EQ(a.StateTime(), 0);
  EXPECT_NEAR(root_.localPosition().x, 5, 1e-4f);  // unchanged until the next Advance
  a.Advance(0.1f);
  EXPECT_NEAR(root_.localPosition().x, 1, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStateWarnsOnceAndIsIgnored) {
  Animator& a = Make({State("Idle", 1, true, {})});
  // The log is static and shared by the tests of this process, so it is cleared before the two
  // calls are counted.
  Debug::Clear();
  a.Play("Dance");
  a.Play("Dance");
  EXPECT_EQ(a.CurrentState(), "Idle");
  const auto& w = Debug::Warnings();
  // Looking for the state's name leaves the rest of the warning's wording free to change.
  EXPECT_EQ(
      std::count_if(w.begin(), w.end(), [](const std::string& s) { return s.find("Dance") != std::string::npos; }), 1);
}

// Closed --Open--> Opening --(end)--> Open --Close--> Closing; Poke from any state to Wobble.
class AnimatorTriggerTest : public AnimatorTest {
 protected:
  Animator& MakeDoor() {
    AnimatorData d;
    d.initial = "Closed";
    d.states = {State("Closed", 1, true, {}), State("Opening", 1, false, {}, "Open"), State("Open", 1, true, {}),
                State("Closing", 1, false, {}, "Closed"), State("Wobble", 1, false, {})};
    // Each pair is the state it leaves and the state it enters. Triggers and states have separate
    // names: SetTrigger("Open") leads from Closed to Opening, while Play("Open") enters the state
    // Open directly.
    d.triggers["Open"] = {{"Closed", "Opening"}};
    d.triggers["Close"] = {{"Open", "Closing"}};
    d.triggers["Poke"] = {{"", "Wobble"}};
    return Make(std::move(d));
  }
};

TEST_F(AnimatorTriggerTest, TransitionFromTheCurrentStateIsTakenAtOnce) {
  Animator& a = MakeDoor();
  a.Advance(0.4f);
  a.SetTrigger("Open");
  EXPECT_EQ(a.CurrentState(), "Opening");
  // The new state starts at 0; the 0.4 s spent in Closed is not carried over as it would be at a
  // state's end.
  EXPECT_EQ(a.StateTime(), 0);
}

TEST_F(AnimatorTriggerTest, TransitionFromAnyStateIsTakenAtOnce) {
  Animator& a = MakeDoor();
  a.SetTrigger("Open");
  a.SetTrigger("Poke");
  EXPECT_EQ(a.CurrentState(), "Wobble");
}

TEST_F(AnimatorTriggerTest, PendingTriggerIsTakenWhenPlayEntersItsState) {
  Animator& a = MakeDoor();
  // Closed has no Close transition, so the trigger waits. Play then enters Open and follows the
  // transition before it returns.
  a.SetTrigger("Close");
  EXPECT_EQ(a.CurrentState(), "Closed");
  a.Play("Open");
  EXPECT_EQ(a.CurrentState(), "Closing");
  a.Play("Open");  // taken once, then cleared
  EXPECT_EQ(a.CurrentState(), "Open");
}

TEST_F(AnimatorTriggerTest, PendingTriggerIsTakenWhenAStateEndsIntoItsState) {
  Animator& a = MakeDoor();
  a.SetTrigger("Open");
  a.SetTrigger("Close");  // nothing from Opening: pending
  EXPECT_EQ(a.CurrentState(), "Opening");
  a.Advance(1.25f);  // Opening ends into Open, which has the Close transition
  EXPECT_EQ(a.CurrentState(), "Closing");
  // Opening uses 1 s of the 1.25. Open is left the moment it is entered and takes no time, so the
  // whole 0.25 s goes to Closing.
  EXPECT_NEAR(a.StateTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTriggerTest, ResetClearsThePendingTrigger) {
  Animator& a = MakeDoor();
  a.SetTrigger("Close");
  a.Reset();
  // With Close still pending, this Play would have ended in Closing.
  a.Play("Open");
  EXPECT_EQ(a.CurrentState(), "Open");
}

TEST_F(AnimatorTest, ResetRestoresEveryAnimatedValueAndTheInitialState) {
  // Set before Make, so that 10 is the placed angle Reset must return to, and not the default.
  hand_.SetLocalEulerAngles({0, 0, 10});
  Animator& a = Make(
      {State("Idle", 1, true,
             {Track("", AnimProperty::Position, {0}, {{9, 9}}), Track("", AnimProperty::Color, {0}, {{0, 0, 0, 0}}),
              Track("Arm", AnimProperty::Active, {0}, {{0}})}),
       State(
           "Other", 1, true,
           {Track("Arm/Hand", AnimProperty::Rotation, {0}, {{45}}), Track("Arm", AnimProperty::Scale, {0}, {{4, 4}})})},
      "Idle");
  a.Advance(0.3f);
  a.Play("Other");
  a.Advance(0.3f);
  // Other has no Active track, so Arm keeps the value Idle gave it. Reset must therefore restore
  // what earlier states changed too, and not just the current one.
  ASSERT_FALSE(arm_.activeSelf());
  ASSERT_EQ(hand_.localEulerAngles().z, 45);
  root_.SetLocalPosition({9, 9, 5});  // z is not animated: Reset leaves it

  a.Reset();
  EXPECT_EQ(a.CurrentState(), "Idle");
  EXPECT_EQ(a.StateTime(), 0);
  EXPECT_EQ(root_.localPosition(), Vec3(1, 2, 5));
  EXPECT_EQ(root_.sprite()->color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_TRUE(arm_.activeSelf());
  EXPECT_EQ(hand_.localEulerAngles().z, 10);
  EXPECT_EQ(arm_.localScale(), Vec3(1, 1, 1));
}

TEST_F(AnimatorTest, DisabledPlayerNeitherAdvancesNorMoves) {
  AnimatorData d;
  d.enabled = false;
  d.states = {State("S", 1, false, {kMoveX0To10})};
  Animator& a = Make(std::move(d));
  // No time is gathered while disabled: after enabling, 0.5 s gives x = 5, not the 10 that both
  // steps together would give.
  a.Advance(0.5f);
  EXPECT_EQ(a.StateTime(), 0);
  EXPECT_EQ(root_.localPosition(), Vec3(1, 2, 3));
  a.SetEnabled(true);
  a.Advance(0.5f);
  EXPECT_NEAR(root_.localPosition().x, 5, 1e-4f);
  // Disabling freezes the pose where it is; it does not bring back the placed values.
  a.SetEnabled(false);
  a.Advance(0.25f);
  EXPECT_NEAR(root_.localPosition().x, 5, 1e-4f);
}

}  // namespace
}  // namespace tl
