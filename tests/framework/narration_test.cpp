// Narration on small fixture scenes: the timing of a line at two frame rates, letters typed one
// code point at a time, the task sound of line 0, the narration step, and every hand-off row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "app/game.h"
#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "experiments/10_candles_beaker/candles_beaker.h"
#include "framework/game_controller.h"
#include "framework/rig_fixture.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "platform/core/log.h"
#include "shell/scene_flow.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Default frame step, and also the width of the window ExpectInFrameOf allows in tests that don't
// choose their own rate.
constexpr double kDt = kRigDt;
// Widens both ends of a frame window, so a time that lands on its edge is not rejected by
// rounding.
constexpr double kSlack = kRigSlack;

// Adds short ways to start a line and reach objects by index. Everything is public because the
// check functions in the hand-off table are plain lambdas that get a NarrationTest& and read its
// state from outside the class.
class NarrationTest : public RigTest {
 public:
  // A line of `text` started now with id `id`.
  void Say(const std::string& text, int id) {
    // The text goes in before the call, so it is in place whenever ShowText or the typing it
    // starts reads it.
    narration->MyAutoType = text;
    narration->ShowText(id);
  }
  // Goes through at(), so a wrong index throws and fails the test. A negative index turns into a
  // huge size_t and throws as well.
  GameObject* Btn(int i) const { return gc->Btn.at(static_cast<size_t>(i)); }
  GameObject* Items2(int i) const { return gc->Items2.at(static_cast<size_t>(i)); }
};

// Compares axis by axis, not by distance: with a tolerance of 0.02 each of x, y and z may be off
// by that much. Angles are subtracted plainly too, so -60 and 300 do not match.
MATCHER_P2(Near3, v, tol, "") {
  return std::abs(arg.x - v.x) <= tol && std::abs(arg.y - v.y) <= tol && std::abs(arg.z - v.z) <= tol;
}
Vec3 V(float x, float y, float z = 0) { return {x, y, z}; }

// The first frame whose time reaches `expected`.
void ExpectInFrameOf(double actual, double expected, double dt, const char* what) {
  // An event can be seen no sooner than the first frame at or after its due time, hence a window
  // one frame wide. At 30 Hz, something due at 1.7 s may show from 1.7 up to about 1.733 s. The -1
  // that When and CallTime return for "not seen" fails this lower bound, so callers need no check
  // of their own.
  EXPECT_GE(actual, expected - kSlack) << what;
  EXPECT_LT(actual, expected + dt + kSlack) << what;
}

// --- timing ------------------------------------------------------------------------------------

struct Line {
  // Becomes part of the generated test name, so keep it to letters and digits and unique within
  // the table.
  const char* name;
  const char* text;
  // Counted by hand, because the byte length would give wrong times: the MultiByte line has 12
  // letters but 17 bytes in UTF-8.
  int letters;  // code points
};

// Each line of text runs at each frame rate, which gives eight tests.
class LineTiming : public NarrationTest, public ::testing::WithParamInterface<std::tuple<Line, int>> {};

// Starts a line directly, without the walk-in, then watches frame by frame for the bubble closing
// and for the button appearing. Both moments are compared with times worked out from the letter
// count alone, so they must hold at either frame rate.
TEST_P(LineTiming, TypesClosesAndHandsOffOnTime) {
  const auto& [line, hz] = GetParam();
  // The 1.0 forces floating-point division; 1 / hz would be zero and the clock would stand still.
  const double dt = 1.0 / hz;
  Open(5);
  gc->dialog->SetLocalScale({1, 1, 0});  // as the walk-in left them
  // Where the walk-in ends. The walk-out is measured from here, so the -2.6 check below depends on
  // this starting height.
  gc->character[0]->SetPosition({-2.57f, -2.44f, 0});
  Say(line.text, 3);
  const double typed = 0.5 + 0.08 * line.letters, closed = typed + 1.2, handOff = closed + 1;

  // Negative means not seen yet, which also lets each moment be recorded once.
  double closedAt = -1, handOffAt = -1;
  // Runs half a second past the due time, so a late hand-off is reported with its real time and a
  // missing one still ends the loop.
  while (Elapsed() < handOff + 0.5) {
    Step(dt);
    // The scale was set to 1 above, so the first frame with 0 is the close itself and not a bubble
    // that had yet to open.
    if (closedAt < 0 && gc->dialog->localScale().x == 0) {
      closedAt = Elapsed();
      // Both strings must be empty in the very frame the bubble closes, so no old text is left for
      // the next line.
      EXPECT_EQ(narration->Infotext->text, "");
      EXPECT_EQ(narration->MyAutoType, "");
      // The walk runs from -2.44 down to -6.26. Being still above -2.6 in this frame shows it has
      // only just begun.
      EXPECT_GT(gc->character[0]->position().y, -2.6f) << "the walk-out starts as the bubble closes";
    }
    // Button 3, because the line was started with id 3 and scene 5 has no special row for it.
    if (handOffAt < 0 && Btn(3)->activeSelf()) handOffAt = Elapsed();
  }
  // Arguments are logged as strings and must all match, so the call that starts the sound, logged
  // with "true", is not mistaken for this one.
  ExpectInFrameOf(CallTime("AudioFireLoop", {"23", "false"}), typed, dt, "typing sound stops");
  ExpectInFrameOf(closedAt, closed, dt, "bubble closes");
  ExpectInFrameOf(handOffAt, handOff, dt, "hand-off");
  // By the end of the loop the walk-out is over: the flag is down and the character stands at its
  // lowest point, with x unchanged.
  EXPECT_FALSE(gc->isCharacter);
  EXPECT_THAT(gc->character[0]->position(), Near3(V(-2.57f, -6.26f), 1e-4f));
  EXPECT_EQ(Calls("TaskSound").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTiming,
    ::testing::Combine(::testing::Values(Line{"Empty", "", 0}, Line{"OneLetter", "A", 1},
                                         Line{"Sentence", "Pour it in!", 11},
                                         Line{"MultiByte", "F\u00fc\u00dfe \u2013 \u00e7a va", 12}),
                       ::testing::Values(60, 30)),
    [](const auto& info) {
      // Gives names such as SentenceAt30Hz; both parts are needed to keep the names unique.
      return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param)) + "Hz";
    });

// Collects each new text the bubble shows and the time it appeared. Typing by bytes would show
// broken prefixes of the longer letters and fail the list comparison.
TEST_F(NarrationTest, TypesOneCodePointPerStep) {
  Open(5);
  const std::string text = "a\u00f1\u20ac\U0001F600b";  // 1-, 2-, 3- and 4-byte letters
  Say(text, 3);
  std::vector<std::string> shown;
  std::vector<double> at;
  // The last of the five letters is due at 0.82 s and the bubble closes at 2.1 s, so stopping at
  // 1.5 s sees the whole line and no clearing.
  while (Elapsed() < 1.5) {
    Step();
    const std::string& now = narration->Infotext->text;
    // A letter stays for about five frames (0.08 s at 60 Hz), so a text is stored only when it
    // differs from the last one stored.
    if (!now.empty() && (shown.empty() || shown.back() != now)) {
      shown.push_back(now);
      at.push_back(Elapsed());
    }
  }
  EXPECT_THAT(shown, ElementsAre("a", "a\u00f1", "a\u00f1\u20ac", "a\u00f1\u20ac\U0001F600", text));
  // Letter k, counted from zero, is due at 0.5 + 0.08k. The wait also follows the last letter,
  // which is why typing ends at 0.5 + 0.08 times the full count.
  for (size_t k = 0; k < at.size(); ++k) ExpectInFrameOf(at[k], 0.5 + 0.08 * static_cast<double>(k), kDt, "letter");
}

TEST_F(NarrationTest, OnlyLineZeroPlaysTaskSoundFiveAsTheBubbleCloses) {
  Open(5);
  double lineZeroAt = -1;
  for (int id : {2, 0, 7}) {
    // Taken just before the line starts, since the clock has already run through the line before
    // it.
    if (id == 0) lineZeroAt = Elapsed();
    Say("ab", id);
    // The limit is a point on the scene clock, not a duration, hence Elapsed() + 5. A two-letter
    // line needs 2.86 s. Waiting for its button keeps the lines from overlapping.
    ASSERT_GE(When([&] { return Btn(id)->activeSelf(); }, Elapsed() + 5), 0) << "line " << id;
  }
  const auto tasks = Calls("TaskSound");
  // Must stop the test on failure, because the next line reads tasks[0].
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_THAT(tasks[0]->args, ElementsAre("5"));
  ExpectInFrameOf(CallTime("TaskSound", {"5"}), lineZeroAt + 0.5 + 0.16 + 1.2, kDt, "task sound 5");
}

// --- the narration step ----------------------------------------------------------------------------

TEST_F(NarrationTest, StepWalksInGrowsTheBubbleThenTypesTheLineWhileTalking) {
  Open(9);
  // Lowered first, so the true found below must come from NarrationStep.
  gc->isCharacter = false;
  // The first argument picks the text of the scene, the second the id to hand off with; here they
  // differ so that a mix-up would show.
  narration->NarrationStep(2, 4);
  EXPECT_TRUE(gc->isCharacter);
  EXPECT_EQ(narration->MyAutoType, "Line 2");
  // The bubble must still be closed just before the one-second walk-in ends; it then grows during
  // the next second.
  RunTo(0.95);
  EXPECT_EQ(gc->dialog->localScale().x, 0.0f);
  RunTo(1.0);
  EXPECT_THAT(gc->character[0]->position(), Near3(V(-2.57f, -2.44f), 1e-4f));
  RunTo(2.0);
  EXPECT_THAT(gc->dialog->localScale(), Near3(V(1, 1, 0), 1e-4f));
  // From here the times are those of a line started at 2.0 s, so the first letter is due at 2.5 s.
  ExpectInFrameOf(CallTime("AudioFireLoop", {"23", "true"}), 2.0, kDt, "typing sound");
  // When moves the clock forward and returns at once if its condition already holds, so these
  // waits must stay in the order the events happen.
  ExpectInFrameOf(When([&] { return gc->character[2]->activeSelf(); }, 5), 2.3, kDt, "mouth opens");
  ExpectInFrameOf(When([&] { return narration->Infotext->text == "L"; }, 5), 2.5, kDt, "first letter");
  ExpectInFrameOf(When([&] { return Btn(4)->activeSelf(); }, 8), 2.0 + 0.5 + 0.08 * 6 + 2.2, kDt, "hand-off");
  // After the line the talking figure is off again and character[1] is left showing.
  EXPECT_TRUE(gc->character[1]->activeSelf());
  EXPECT_FALSE(gc->character[2]->activeSelf());
}

TEST_F(NarrationTest, StepWithATextTheSceneLacksWarnsAndSpeaksAnEmptyLine) {
  Open(5);
  // Gives the step something to clear; without it an empty text would prove nothing.
  narration->MyAutoType = "left over";
  narration->NarrationStep(40, 6);
  EXPECT_EQ(narration->MyAutoType, "");
  // Open clears the log before it loads the scene, so a warning from loading would be counted here
  // too.
  ASSERT_EQ(Debug::Warnings().size(), 1u);
  EXPECT_THAT(Debug::Warnings()[0], HasSubstr("40"));
  // With no letters to type, the hand-off comes at 4.7 s: a missing text must not stop the game
  // from going on.
  ExpectInFrameOf(When([&] { return Btn(6)->activeSelf(); }, 8), 2.0 + 0.5 + 2.2, kDt, "hand-off");
}

// --- hand-offs -------------------------------------------------------------------------------------

struct Hint {
  // The hand slides from start to pos, though pos comes first in the initialisers. Angles are
  // written in the form eulerAngles() reports, because the comparison does not wrap them.
  Vec3 pos, start, rot;
};

// One row of the hand-off table: the scene and id that select it, and everything expected to
// change when it fires.
struct HandOffCase {
  const char* name;
  int scene, id;
  std::vector<int> shown;     // buttons revealed
  std::vector<int> animated;  // buttons animated 0.3 s later
  // When empty, the test also demands that the hand stays hidden and isActive stays false.
  std::optional<Hint> hint;
  // Called for each row, so it must hold a function; an empty one would throw. Rows with nothing
  // to add pass Nothing.
  std::function<void(NarrationTest&)> check;  // what else the row does
};
// Lets a failure message name the scene and id instead of dumping the bytes of the struct.
void PrintTo(const HandOffCase& c, std::ostream* os) { *os << "scene " << c.scene << " id " << c.id; }

class HandOff : public NarrationTest, public ::testing::WithParamInterface<HandOffCase> {};

// Speaks an empty line to reach the hand-off quickly, then looks at three moments: the frame
// before it, the hand-off itself, and 0.3 s later when the buttons animate. Rows with a hint get a
// fourth look near the end of the slide.
TEST_P(HandOff, FollowsTheRowOfSceneAndId) {
  const HandOffCase& c = GetParam();
  Open(c.scene);
  Say("", c.id);  // hands off after 0.5 + 1.2 + 1 s
  RunTo(2.7 - kDt);
  // Shows that the buttons start hidden; otherwise one that was on from the start would pass as
  // revealed.
  for (GameObject* b : gc->Btn) ASSERT_FALSE(b->activeSelf()) << "before the hand-off";
  RunTo(2.7);

  // Checks all buttons, not just the listed ones, so an extra button fails as well. The count must
  // be exactly 1, so don't list an index twice.
  for (size_t i = 0; i < gc->Btn.size(); ++i)
    EXPECT_EQ(Btn(static_cast<int>(i))->activeSelf(),
              std::count(c.shown.begin(), c.shown.end(), static_cast<int>(i)) == 1)
        << "Btn[" << i << "]";
  EXPECT_EQ(gc->handIndicator->activeSelf(), c.hint.has_value());
  EXPECT_EQ(gc->isActive, c.hint.has_value());
  if (c.hint) {
    // In the hand-off frame the hand still stands at its start, while movePos already holds the
    // target.
    EXPECT_THAT(gc->indicatorPos1, Near3(c.hint->start, 1e-5f));
    EXPECT_THAT(gc->handIndicator->position(), Near3(c.hint->start, 1e-5f));
    EXPECT_THAT(gc->handIndicator->eulerAngles(), Near3(c.hint->rot, 1e-4f));
    EXPECT_THAT(gc->movePos, Near3(c.hint->pos, 1e-5f));
  }
  // Runs before the clock moves on, so it sees the state of the hand-off frame. An ASSERT inside
  // it leaves just the check function; the steps below still run.
  c.check(*this);

  RunTo(3.0);
  for (size_t i = 0; i < gc->Btn.size(); ++i) {
    const bool animated = std::count(c.animated.begin(), c.animated.end(), static_cast<int>(i)) == 1;
    // A button counts as animated once its state is no longer "Idle", so each button in the
    // fixture scenes needs an animator.
    EXPECT_EQ(Btn(static_cast<int>(i))->animator()->CurrentState() != "Idle", animated) << "Btn[" << i << "]";
  }
  if (c.hint) {
    // Reads the position close to the end of the slide, with a looser tolerance because the hand
    // may not have fully arrived.
    RunTo(2.7 + 2.95);
    EXPECT_THAT(gc->handIndicator->position(), Near3(c.hint->pos, 0.02f)) << "the hint slides to pos";
  }
}

auto Nothing = [](NarrationTest&) {};
// Shared by the rows whose hand-off fires one burst of particles; an extra burst fails the size
// check.
auto SparkleAtItemSix = [](NarrationTest& t) {
  const auto particles = t.Calls("Particles");
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_THAT(particles[0]->args, ElementsAre("6", "0", "1"));  // Items[6] stands at (0, 1)
};
auto Collider = [](GameObject* o) { return o->collider()->enabled; };
// Tests whether the animator component is switched on, not which state it plays as the button
// check does.
auto Animated = [](GameObject* o) { return o->animator()->enabled(); };

// The plain row: the button with the same number as the id appears and animates, and nothing else
// happens. The extra checks catch a special row that fires for the wrong scene or id, for example
// the effects of scene 9, id 5 showing up for id 7.
HandOffCase Default(int scene, int id) {
  return {"Button", scene, id, {id}, {id}, std::nullopt, [](NarrationTest& t) {
            EXPECT_TRUE(t.Calls("Particles").empty());
            for (GameObject* o : t.gc->Items) EXPECT_FALSE(Collider(o));
            for (GameObject* o : t.gc->Items2) EXPECT_FALSE(Collider(o) || Animated(o));
          }};
}

INSTANTIATE_TEST_SUITE_P(Rows, HandOff,
                         ::testing::Values(HandOffCase{"BalloonPump",
                                                       8,
                                                       7,
                                                       {},
                                                       {},
                                                       Hint{{-0.5f, -1.5f}, {1.1f, -0.75f}, {0, 0, -60}},
                                                       [](NarrationTest& t) {
                                                         SparkleAtItemSix(t);
                                                         // This row and the next one share the sparkle but
                                                         // enable opposite colliders, so each also checks
                                                         // that the other's item stays off.
                                                         EXPECT_TRUE(Collider(t.gc->Items[6]));
                                                         EXPECT_FALSE(Collider(t.gc->Items[4]));
                                                       }},
                                           HandOffCase{"LemonBattery",
                                                       9,
                                                       5,
                                                       {},
                                                       {},
                                                       Hint{{-1, -1.5f}, {0.9f, -0.75f}, {0, 0, -50}},
                                                       [](NarrationTest& t) {
                                                         SparkleAtItemSix(t);
                                                         EXPECT_TRUE(Collider(t.gc->Items[4]));
                                                         EXPECT_FALSE(Collider(t.gc->Items[6]));
                                                       }},
                                           HandOffCase{"SpinnerFive",
                                                       10,
                                                       5,
                                                       {},
                                                       {},
                                                       Hint{{0.91f, -2.0f}, {0.56f, 0.58f}, {0, 0, 190}},
                                                       [](NarrationTest& t) {
                                                         SparkleAtItemSix(t);
                                                         // The item must both move and accept touches, so
                                                         // animator and collider are checked separately.
                                                         EXPECT_TRUE(Animated(t.Items2(0)));
                                                         EXPECT_TRUE(Collider(t.Items2(0)));
                                                       }},
                                           HandOffCase{"SpinnerThree",
                                                       10,
                                                       3,
                                                       {},
                                                       {},
                                                       // the hand rests on the balloon, at the origin here
                                                       Hint{{0, 0}, {0, 0}, {0, 0, 0}},
                                                       [](NarrationTest& t) {
                                                         EXPECT_TRUE(Collider(t.Items2(10)));
                                                         EXPECT_TRUE(Animated(t.Items2(10)));
                                                         // Unlike id 5 in the same scene, this hand-off has
                                                         // no sparkle.
                                                         EXPECT_TRUE(t.Calls("Particles").empty());
                                                       }},
                                           HandOffCase{"VinegarTwo",
                                                       11,
                                                       2,
                                                       {},
                                                       {},
                                                       Hint{{-0.63f, 0.79f}, {-2.53f, -0.42f}, {0, 0, -70}},
                                                       [](NarrationTest& t) {
                                                         Experment9* e = As<Experment9>(t.narration->exp9);
                                                         // Stops here if the script is of another type, since
                                                         // the lines below read through the pointer.
                                                         ASSERT_NE(e, nullptr);
                                                         // Ids 2 and 12 of this scene raise opposite flags;
                                                         // each row checks that the other's flag stays down.
                                                         EXPECT_TRUE(e->isVinsgar);
                                                         EXPECT_FALSE(e->stop);
                                                         EXPECT_EQ(e->funelId, 1);
                                                         EXPECT_FALSE(e->isFunel);
                                                         EXPECT_FALSE(e->isBottleWater);
                                                       }},
                                           HandOffCase{"VinegarTwelve",
                                                       11,
                                                       12,
                                                       {},
                                                       {},
                                                       std::nullopt,
                                                       [](NarrationTest& t) {
                                                         ASSERT_NE(t.narration->exp9, nullptr);
                                                         EXPECT_TRUE(As<Experment9>(t.narration->exp9)->isBottleWater);
                                                         EXPECT_FALSE(As<Experment9>(t.narration->exp9)->isVinsgar);
                                                         EXPECT_TRUE(Animated(t.Items2(8)));
                                                         EXPECT_TRUE(t.Items2(9)->activeSelf());
                                                         EXPECT_TRUE(Animated(t.Items2(11)));
                                                         // Item 10 has its particles played exactly once and
                                                         // its animator left off, while items 8 and 11 are
                                                         // animated.
                                                         EXPECT_EQ(t.Items2(10)->particles()->PlayCount(), 1);
                                                         EXPECT_FALSE(Animated(t.Items2(10)));
                                                         const auto tasks = t.Calls("TaskSound");
                                                         ASSERT_EQ(tasks.size(), 1u);
                                                         EXPECT_THAT(tasks[0]->args, ElementsAre("14"));
                                                       }},
                                           HandOffCase{"CandlesSix",
                                                       12,
                                                       6,
                                                       {},
                                                       {},
                                                       // From the beaker to the first candle (both
                                                       // stand at the origin in this scene).
                                                       Hint{{0, 0, 0}, {0.12f, -0.85f}, {0, 0, 115.9f}},
                                                       [](NarrationTest& t) {
                                                         Experment10* e = As<Experment10>(t.narration->exp10);
                                                         ASSERT_NE(e, nullptr);
                                                         // Guards the candles[0] read that follows.
                                                         ASSERT_FALSE(e->candles.empty());
                                                         // Compared with the candle object as well as with
                                                         // the fixed hint, so the check still says what the
                                                         // target is if the fixture scene moves it.
                                                         EXPECT_THAT(t.gc->movePos,
                                                                     Near3(e->candles[0]->position(), 1e-5f));
                                                         EXPECT_TRUE(e->isBeaker);
                                                         EXPECT_EQ(e->beakerId, 1);
                                                         EXPECT_FALSE(e->stop);
                                                       }},
                                           HandOffCase{"CandlesNine", 12, 9, {9}, {9}, std::nullopt, Nothing},
                                           Default(5, 3), Default(8, 5), Default(9, 7), Default(10, 6), Default(11, 3),
                                           Default(12, 10), Default(4, 12)),
                         [](const auto& info) {
                           // Scene and id are part of the name because all the default rows are
                           // called "Button"; the result is, for instance, ButtonScene5Id3.
                           return std::string(info.param.name) + "Scene" + std::to_string(info.param.scene) + "Id" +
                                  std::to_string(info.param.id);
                         });

}  // namespace
}  // namespace tl
