// The experiment scene controller's presentation on small fixture scenes: the intro, the talking
// pose, hand-hint cycles and the ways they end, the arrow, step button animations, the drone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/game.h"
#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "framework/game_controller.h"
#include "framework/rig_fixture.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "platform/core/log.h"
#include "shell/scene_flow.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

// Expected event times are compared within kDt + kSlack, since a change can be seen only after a
// whole step. Thresholds on Elapsed() subtract kSlack alone, so a sum of steps that lands a hair
// short of the mark still counts as reaching it.
constexpr double kDt = kRigDt;
constexpr double kSlack = kRigSlack;

class ControllerTest : public RigTest {
 protected:
  GameObject* Obj(const std::string& id) const {
    GameObject* o = engine_->FindById("rig/" + id);
    EXPECT_NE(o, nullptr) << id;
    return o;
  }
  GameObject* Hand() const { return gc->handIndicator; }
  // Reads the animator of gc->hand, not of the handIndicator that Hand() returns: visibility,
  // position and rotation are checked through one field, the animation state through the other.
  std::string HandState() const { return gc->hand->animator()->CurrentState(); }
};

// Compares axis by axis, not by distance. The bounds are inclusive, so a tolerance of 0 demands
// exact equality; with a strict comparison it could not match anything.
MATCHER_P2(Near3, v, tol, "") {
  return std::abs(arg.x - v.x) <= tol && std::abs(arg.y - v.y) <= tol && std::abs(arg.z - v.z) <= tol;
}
Vec3 V(float x, float y, float z = 0) { return {x, y, z}; }

// --- intro ---------------------------------------------------------------------------------

TEST_F(ControllerTest, IntroClosesThePopupWalksInGrowsTheBubbleAndSpeaksLineZero) {
  Open(5, /*keepIntro=*/true);
  GameObject* popup = gc->popup;
  GameObject* character = gc->character[0];
  ASSERT_TRUE(popup->activeSelf());
  EXPECT_EQ(popup->animator()->CurrentState(), "Shown");

  // When() steps the scene until the predicate holds and answers on the same clock as RunTo(), so
  // these checks must stay in time order. CallTime() looks up a recorded call and may be asked
  // later, as for TaskSound below.
  EXPECT_NEAR(When([&] { return popup->animator()->CurrentState() == "PopupClose"; }, 10), 3.0, kDt + kSlack);
  EXPECT_THAT(character->position(), Near3(V(-2.57f, -6.26f), 1e-5f)) << "moved before the popup's second";
  RunTo(4.5);
  EXPECT_LT(character->position().y, -2.44f + 0.1f);
  EXPECT_GT(character->position().y, -6.26f + 0.1f) << "walks in over 1 s from 4 s";
  RunTo(4.95);
  EXPECT_EQ(gc->dialog->localScale().x, 0.0f);
  RunTo(5.0);
  EXPECT_THAT(character->position(), Near3(V(-2.57f, -2.44f), 1e-4f));
  RunTo(6.0);
  EXPECT_THAT(gc->dialog->localScale(), Near3(V(1, 1, 0), 1e-4f));
  EXPECT_NEAR(CallTime("AudioFireLoop", {"23", "true"}), 6.0, kDt + kSlack);
  // Line 0 is the text the scene placed in MyAutoType, typed from 6.5 s while the character talks.
  TextLabel* label = gc->TextScript->Infotext;
  EXPECT_NEAR(When([&] { return label->text == "H"; }, 10), 6.5, kDt + kSlack);
  // Talking starts at 6 s and the pose flips every 0.3 s, so the idle pose is hidden from 6.3 to
  // 6.6 s. The previous check stops the clock near 6.5 s, inside that interval.
  EXPECT_FALSE(gc->character[1]->activeSelf()) << "talking pose from 6.3 s";
  // The sum is 8.94 s. The button follows the TaskSound call, due at 7.94 s, by one second, so
  // this wait has already passed the moment the next check asks about.
  EXPECT_NEAR(When([&] { return gc->Btn[0]->activeSelf(); }, 12), 6.0 + 0.5 + 0.08 * 3 + 1.2 + 1, kDt + kSlack);
  EXPECT_NEAR(CallTime("TaskSound", {"5"}), 6.0 + 0.5 + 0.08 * 3 + 1.2, kDt + kSlack);
  EXPECT_TRUE(gc->character[1]->activeSelf());
}

// --- talking pose ----------------------------------------------------------------------------

TEST_F(ControllerTest, TalkingTogglesEveryThirdOfASecondUntilClearedAndEndsIdle) {
  Open(5);
  GameObject* idle = gc->character[1];
  // Each sample also checks the pose's invariant: elements 2 and 3 are shown together, and element
  // 1 is shown exactly when they are not.
  auto talking = [&] {
    const bool t = gc->character[2]->activeSelf();
    EXPECT_EQ(gc->character[3]->activeSelf(), t);
    EXPECT_NE(idle->activeSelf(), t);
    return t;
  };
  // The flag has to be set before the call: CharacterMovement() with isCharacter false goes
  // straight to the idle pose, as the next test shows.
  gc->isCharacter = true;
  gc->CharacterMovement(4);
  std::vector<double> toggles;
  bool last = talking();
  while (Elapsed() < 3.0) {
    Step();
    // The flips come at 0.3, 0.6 and 0.9 s, so the talking pose is showing when the flag is
    // cleared at 1.0 s. Clearing it does not change the pose at once; the flip at 1.2 s restores
    // idle and is the fourth and last.
    if (Elapsed() >= 1.0 - kSlack) gc->isCharacter = false;  // while the mouth is open
    if (talking() != last) toggles.push_back(Elapsed());
    last = talking();
  }
  ASSERT_EQ(toggles.size(), 4u);
  for (size_t i = 0; i < toggles.size(); ++i) EXPECT_NEAR(toggles[i], 0.3 * (i + 1), kDt + kSlack) << i;
  EXPECT_FALSE(talking());
}

TEST_F(ControllerTest, TalkingStartedWhileNotSpeakingShowsTheIdlePoseAtOnce) {
  Open(5);
  // Sets the talking pose by hand, so that the idle pose seen afterwards must come from the call
  // and not from the scene's initial state.
  gc->character[1]->SetActive(false);
  gc->character[2]->SetActive(true);
  gc->character[3]->SetActive(true);
  gc->isCharacter = false;
  gc->CharacterMovement(0);
  EXPECT_TRUE(gc->character[1]->activeSelf());
  EXPECT_FALSE(gc->character[2]->activeSelf());
  EXPECT_FALSE(gc->character[3]->activeSelf());
  RunTo(1.0);
  EXPECT_TRUE(gc->character[1]->activeSelf());
}

// --- hand hint ---------------------------------------------------------------------------------

const Vec3 kStart{-1, -1, 0};
const Vec3 kTarget{2, 1, 0};
const Vec3 kRot{0, 0, 45};

// A running hint: the slide goes to movePos (not to the pos argument); what a caller does at `at`.
struct CycleCase {
  const char* name;
  // Seconds on the Elapsed() clock, counted from the same zero as the cycle. The action runs once.
  double at;
  std::function<void(GameController&)> act;
  bool slides;          // the 2 s pause ends in a slide
  // Read only when slides is true; otherwise the test expects the hand to stay at kStart, whatever
  // is given here.
  Vec3 slideTo;         // where a slide ends
  bool visibleInSlide;  // the hand is shown while it slides
  bool nextCycle;       // a new cycle begins at 3 s
};
// GoogleTest finds this overload by argument-dependent lookup, so it must live in the namespace of
// CycleCase. Without it a failure would show the parameter as raw bytes instead of the case's
// name.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class HandHintCycle : public ControllerTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(HandHintCycle, RunsInThreeSecondCyclesUntilACallerEndsIt) {
  const CycleCase& c = GetParam();
  Open(5);
  bool acted = false;
  // Steps like RunTo() but fires the case's action on the way. The action is tested before the
  // return, so with at = 2.5 a call of runTo(2.5) comes back with the action already done, and the
  // checks at 2.5 s see its effect.
  auto runTo = [&](double t) {
    for (;;) {
      if (!acted && Elapsed() >= c.at - kSlack) {
        c.act(*gc);
        acted = true;
      }
      if (Elapsed() >= t - kSlack) return;
      Step();
    }
  };
  // isActive must be true before IndicatorMove(), or no cycle starts. movePos is less strict: it
  // is read when the pause ends, so a change made at 1 s still redirects the slide.
  gc->isActive = true;
  gc->movePos = kTarget;
  gc->IndicatorMove({9, 9}, {kStart.x, kStart.y}, kRot, true);
  EXPECT_TRUE(Hand()->activeSelf());
  EXPECT_THAT(Hand()->position(), Near3(kStart, 1e-5f));
  EXPECT_THAT(Hand()->eulerAngles(), Near3(kRot, 1e-5f));
  EXPECT_EQ(HandState(), "Slide") << "the cycle sets the trigger \"Move\"";

  runTo(1.95);
  EXPECT_THAT(Hand()->position(), Near3(kStart, 1e-5f)) << "still in the pause";
  runTo(2.5);
  EXPECT_EQ(Hand()->activeSelf(), c.visibleInSlide);
  EXPECT_EQ(Distance(Hand()->position(), kStart) > 0.1f, c.slides);
  runTo(2.95);
  // The slide must slow down towards its end to pass: at constant speed the hand would still be 3
  // * 0.05 = 0.15 short on x at 2.95 s, far outside 0.02.
  EXPECT_THAT(Hand()->position(), Near3(c.slides ? c.slideTo : kStart, 0.02f));
  runTo(3.0);
  if (c.nextCycle) {
    EXPECT_TRUE(Hand()->activeSelf());
    EXPECT_THAT(Hand()->position(), Near3(kStart, 1e-5f)) << "the next cycle starts from the same point";
    EXPECT_EQ(HandState(), "Slide");
    runTo(4.95);
    EXPECT_THAT(Hand()->position(), Near3(kStart, 1e-5f));
    EXPECT_EQ(HandState(), "Idle");
    runTo(5.5);
    EXPECT_GT(Distance(Hand()->position(), kStart), 0.1f) << "the second slide, from 5 s";
    runTo(6.0);
    EXPECT_EQ(HandState(), "Slide") << "a third cycle at 6 s";
  } else {
    const Vec3 rest = c.slides ? c.slideTo : kStart;
    EXPECT_THAT(Hand()->position(), Near3(rest, 1e-4f));
    EXPECT_EQ(Hand()->activeSelf(), c.visibleInSlide) << "the ended cycle does not show the hand again";
    // A loop that had survived would have put the hand back at kStart by 6 s, so for the cases
    // that slid, resting at the slide's end at 7 s proves that it stopped.
    runTo(7.0);
    EXPECT_THAT(Hand()->position(), Near3(rest, 1e-4f)) << "no further cycle";
    EXPECT_EQ(HandState(), "Idle");
  }
}

// Together the cases pin when isActive counts. Cleared in the pause, it cancels the slide; cleared
// during the slide, it lets the slide finish and stops the next cycle. Hiding the hand alone ends
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Endings, HandHintCycle,
    ::testing::Values(CycleCase{"Kept", 0, [](GameController&) {}, true, kTarget, true, true},
                      CycleCase{"MovePosChangedInThePause", 1.0,
                                [](GameController& g) {
                                  g.movePos = {-2, 2, 0};
                                },
                                true, Vec3{-2, 2, 0}, true, true},
                      CycleCase{"ClearedInThePause", 1.0, [](GameController& g) { g.isActive = false; }, false, kTarget,
                                true, false},
                      CycleCase{"ClearedDuringTheSlide", 2.5, [](GameController& g) { g.isActive = false; }, true,
                                kTarget, true, false},
                      CycleCase{"ClearedAndHiddenDuringTheSlide", 2.5,
                                [](GameController& g) {
                                  g.isActive = false;
                                  g.IndicatorMove({0, 0}, {kStart.x, kStart.y}, kRot, false);
                                },
                                true, kTarget, false, false},
                      // Hidden only: the slide goes on unseen; the next cycle's own IndicatorMove shows it again.
                      CycleCase{"HandHiddenOnly", 1.0, [](GameController& g) { g.handIndicator->SetActive(false); },
                                true, kTarget, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// IndicatorMove that starts no cycle: it still records the start point.
struct StillCase {
  const char* name;
  // Serves as the argument and as the expected visibility. The test sets isActive and the hand's
  // initial visibility to its opposite, so a call that did nothing would fail.
  bool istrue;
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class HandHintStill : public ControllerTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(HandHintStill, WritesTheStartPointAndLeavesTheHandWhereItIs) {
  Open(5);
  Hand()->SetActive(!GetParam().istrue);
  // This point differs from both the start point passed below and movePos, so a cycle's placement
  // or slide would show.
  Hand()->SetPosition({0.5f, 0.5f, 0});
  gc->movePos = kTarget;
  gc->isActive = !GetParam().istrue;  // hiding ignores isActive
  gc->IndicatorMove({2, 1}, {-1.5f, 0.25f}, kRot, GetParam().istrue);
  EXPECT_EQ(Hand()->activeSelf(), GetParam().istrue);
  EXPECT_THAT(gc->indicatorPos1, Near3(V(-1.5f, 0.25f), 0));
  // Four seconds cover a whole first cycle, with its slide from 2 to 3 s, and the start of a
  // second.
  RunTo(4.0);
  EXPECT_THAT(Hand()->position(), Near3(V(0.5f, 0.5f), 0)) << "no cycle ran";
  EXPECT_THAT(Hand()->eulerAngles(), Near3(V(0, 0, 0), 0));
  EXPECT_EQ(HandState(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Calls, HandHintStill,
                         ::testing::Values(StillCase{"HideWhileActive", false}, StillCase{"ShowWhileInactive", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, EveryCallWhileActiveAddsACycleWithoutEndingTheRunningOne) {
  Open(5);
  gc->isActive = true;
  gc->movePos = kTarget;
  gc->IndicatorMove({2, 1}, {kStart.x, kStart.y}, kRot, true);  // slides 2 s to 3 s, 5 s to 6 s, ...
  RunTo(1.5);
  gc->IndicatorMove({2, 1}, {kStart.x, kStart.y}, kRot, true);  // slides 3.5 s to 4.5 s, ...
  // The first cycle has just restarted at 3 s and put the shared hand back at kStart, while the
  // second is still in its pause until 3.5 s.
  RunTo(3.05);
  EXPECT_THAT(Hand()->position(), Near3(kStart, 1e-5f));
  // At 4 s the first cycle is in its pause from 3 to 5 s, so movement here can come only from the
  // second call's slide.
  RunTo(4.0);
  EXPECT_GT(Distance(Hand()->position(), kStart), 0.1f) << "the second cycle kept running";
}

// --- arrow ---------------------------------------------------------------------------------------

TEST_F(ControllerTest, ArrowTakesALocalPointInItsParentsSpaceAndHidesIgnoringTheRest) {
  Open(5);
  GameObject* arrow = gc->arrowIndicator;
  gc->ArrowIndecator(0.5f, 2, 0, 0, 30, true);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_THAT(arrow->localPosition(), Near3(V(0.5f, 2), 0));
  EXPECT_THAT(arrow->position(), Near3(V(1.5f, 1), 1e-5f)) << "the arrow's parent stands at (1, -1)";
  EXPECT_THAT(arrow->eulerAngles(), Near3(V(0, 0, 30), 0));
  // The hiding call carries values unlike the earlier ones, so the unchanged position and angle
  // below show that they were ignored.
  gc->ArrowIndecator(7, 7, 0, 0, 90, false);
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_THAT(arrow->localPosition(), Near3(V(0.5f, 2), 0));
  EXPECT_THAT(arrow->eulerAngles(), Near3(V(0, 0, 30), 0));
}

// --- step buttons --------------------------------------------------------------------------------

struct ButtonCase {
  // Passed to ButtonEnumirate() and also used as the index into Btn, so it must be a valid element
  // there.
  int id;
  const char* state;
  bool enables;  // the animation player is switched on
  bool arrow;    // the arrow hint moves
  // Used only when arrow is true. Otherwise the test expects the position it placed beforehand and
  // a zero rotation, so those rows leave both empty.
  Vec3 arrowAt, arrowRot;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << "id " << c.id; }

class StepButton : public ControllerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(StepButton, AnimatesAfterAThirdOfASecondAndPointsTheArrowAtItsRow) {
  const ButtonCase& c = GetParam();
  Open(5);
  Animator* anim = gc->Btn[static_cast<size_t>(c.id)]->animator();
  GameObject* arrow = gc->arrowIndicator;
  // A position that no row expects, so an arrow that was left alone can be told from one that was
  // moved.
  arrow->SetLocalPosition({0.25f, 0.25f, 0});
  gc->ButtonEnumirate(c.id);
  RunTo(0.25);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FALSE(arrow->activeSelf());
  RunTo(0.3);
  EXPECT_EQ(anim->CurrentState(), c.state);
  // Checked apart from the state because the two are independent: for ids 0 and 4 the state is
  // ButtonClose although the player is not enabled.
  EXPECT_EQ(anim->enabled(), c.enables);
  EXPECT_EQ(arrow->activeSelf(), c.arrow);
  EXPECT_THAT(arrow->localPosition(), Near3(c.arrow ? c.arrowAt : V(0.25f, 0.25f), 0));
  EXPECT_THAT(arrow->eulerAngles(), Near3(c.arrow ? c.arrowRot : V(0, 0, 0), 0));
}

// The ids come in pairs with equal expectations, 0 and 4, 5 and 8, 9 and 12. The state must change
// between 4 and 5, and the arrow must stop between 8 and 9.
INSTANTIATE_TEST_SUITE_P(Ids, StepButton,
                         ::testing::Values(ButtonCase{0, "ButtonClose", false, true, {-2.46f, 2.5f}, {0, 0, -180}},
                                           ButtonCase{4, "ButtonClose", false, true, {-2.46f, 2.5f}, {0, 0, -180}},
                                           ButtonCase{5, "Button1Close", true, true, {2.53f, 2.5f}, {0, 0, 0}},
                                           ButtonCase{8, "Button1Close", true, true, {2.53f, 2.5f}, {0, 0, 0}},
                                           ButtonCase{9, "Button1Close", true, false, {}, {}},
                                           ButtonCase{12, "Button1Close", true, false, {}, {}}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

// --- flying drone ----------------------------------------------------------------------------------

TEST_F(ControllerTest, DroneOffOnlyHidesTheControlAndTheArrow) {
  Open(3);
  // Shows the arrow first, so that its disappearance is an effect of FlyingDrone(false).
  gc->ArrowIndecator(1, 1, 0, 0, 0, true);
  gc->isCharacter = false;
  const Vec3 character = gc->character[0]->position();
  gc->FlyingDrone(false);
  EXPECT_FALSE(gc->flying_Btn->activeSelf());
  EXPECT_FALSE(gc->arrowIndicator->activeSelf());
  // Long enough for delayed effects to appear: with the drone on, the character has arrived by 1 s
  // and the fire loop starts at 2 s.
  RunTo(3.0);
  EXPECT_FALSE(gc->drone->animator()->enabled());
  EXPECT_TRUE(engine_->callLog().Records().empty());
  EXPECT_FALSE(gc->isCharacter);
  EXPECT_THAT(gc->character[0]->position(), Near3(character, 0));
  for (GameObject* o : gc->Items2) EXPECT_FALSE(o->animator()->enabled()) << o->id();
}

TEST_F(ControllerTest, DroneOnFliesAndNarratesTextFiveAsLineTen) {
  Open(3);
  gc->isCharacter = false;
  gc->FlyingDrone(true);
  EXPECT_FALSE(gc->flying_Btn->activeSelf());
  EXPECT_TRUE(gc->drone->animator()->enabled());
  // Compared with exactly 0, without tolerance: the call must be made inside FlyingDrone() itself,
  // before the first step.
  EXPECT_EQ(CallTime("AudioSourceLoop", {"6", "true"}), 0);
  EXPECT_EQ(CallTime("Particles", {"6", "0", "0"}), 0);
  EXPECT_TRUE(gc->isCharacter);
  EXPECT_EQ(gc->TextScript->MyAutoType, "Line 5");
  RunTo(1.0);
  EXPECT_THAT(gc->character[0]->position(), Near3(V(-2.57f, -2.44f), 1e-4f));
  RunTo(2.0);
  EXPECT_THAT(gc->dialog->localScale(), Near3(V(1, 1, 0), 1e-4f));
  EXPECT_NEAR(CallTime("AudioFireLoop", {"23", "true"}), 2.0, kDt + kSlack);
  EXPECT_NEAR(When([&] { return gc->TextScript->Infotext->text == "L"; }, 5), 2.5, kDt + kSlack);
  EXPECT_NEAR(When([&] { return gc->Btn[10]->activeSelf(); }, 10), 2.0 + 0.5 + 0.08 * 6 + 2.2, kDt + kSlack)
      << "line 10 hands off to its button";
  EXPECT_EQ(CallCount("TaskSound"), 0);
}

// Step 5 switches on Items2[16] and every element after it, whatever the list's length.
class DroneExtras : public ControllerTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DroneExtras, EnablesTheAnimationPlayersFromElementSixteenOn) {
  Open(3);
  // Lengths may only shorten the scene's list: growing it would append null pointers, which the
  // loop below dereferences.
  gc->Items2.resize(GetParam());
  gc->FlyingDrone(true);
  for (size_t i = 0; i < GetParam(); ++i) EXPECT_EQ(gc->Items2[i]->animator()->enabled(), i >= 16) << i;
}

// 16 is the boundary where nothing is enabled, 17 enables just the last element, and 20 enables
// elements 16 to 19.
INSTANTIATE_TEST_SUITE_P(Lengths, DroneExtras, ::testing::Values(size_t{16}, size_t{17}, size_t{20}));

// --- delayed hint of experiment 9 ----------------------------------------------------------------

struct DelayedCase {
  int id;
  // Whether the collider of each item is expected to be enabled once the hint starts. Id 5 opens
  // neither.
  bool clay, straw;
};
void PrintTo(const DelayedCase& c, std::ostream* os) { *os << "id " << c.id; }

class DelayedHint : public ControllerTest, public ::testing::WithParamInterface<DelayedCase> {};

TEST_P(DelayedHint, StartsAfterOneSecondSlidesToMovePosAndOpensTheItemOfItsId) {
  const DelayedCase& c = GetParam();
  Open(11);
  // Fatal on purpose, because the checks below dereference exp9.
  ASSERT_NE(gc->exp9, nullptr);
  gc->movePos = {0.5f, 0.5f, 0};
  gc->StartCoroutine(gc->ItemsDisactive(true, c.id));
  RunTo(0.95);
  EXPECT_FALSE(gc->isActive);
  EXPECT_FALSE(Hand()->activeSelf());
  EXPECT_FALSE(As<Experment9>(gc->exp9)->clay->collider()->enabled);
  RunTo(1.0);
  EXPECT_TRUE(gc->isActive);
  EXPECT_TRUE(Hand()->activeSelf());
  EXPECT_THAT(Hand()->position(), Near3(V(1.34f, 0.56f), 1e-5f));
  // The angle is compared as written. It is not folded into 0 to 360, where -255 would read 105
  // and fail.
  EXPECT_THAT(Hand()->eulerAngles(), Near3(V(0, 0, -255), 1e-4f));
  EXPECT_THAT(gc->movePos, Near3(V(0.5f, 0.5f), 0));
  EXPECT_EQ(As<Experment9>(gc->exp9)->clay->collider()->enabled, c.clay);
  EXPECT_EQ(As<Experment9>(gc->exp9)->straw->collider()->enabled, c.straw);
  // The hint starts at 1 s and pauses for 2 s, so its slide runs from 3 to 4 s and is almost
  // finished here.
  RunTo(3.95);
  EXPECT_THAT(Hand()->position(), Near3(V(0.5f, 0.5f), 0.01f)) << "slides to movePos as it stood";
}

INSTANTIATE_TEST_SUITE_P(Ids, DelayedHint,
                         ::testing::Values(DelayedCase{7, true, false}, DelayedCase{6, false, true},
                                           DelayedCase{5, false, false}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

}  // namespace
}  // namespace tl
