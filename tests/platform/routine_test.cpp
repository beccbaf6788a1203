// Timed routines: waits that wake on time despite float sums, zero waits, synchronous starts, ends
// with their object, routines started by routines, same-frame order by due time, time scale;
// chains that outlive their object's hiding, and routines awaited as sub-chains.
#include "platform/routine/routine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/routine/scheduler.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

// Lines of what ran, each with the frame it ran in.
struct Log {
  std::vector<std::string> lines;
  void Note(const std::string& what) { lines.push_back(what + "@" + std::to_string(Engine::Current()->FrameCount())); }
};

// A script whose Start and Update the test supplies.
class Host : public Script {
  TL_SCRIPT(Host)
 public:
  std::function<void(Host&)> onStart, onUpdate;
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};

// Counts its own destruction: a local of a routine is destroyed with the routine's frame.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

Routine WaitThenNote(Log* log, double seconds, std::string name) {
  co_await Wait(seconds);
  log->Note(name);
}

Routine Steps(Log* log) {
  log->Note("first step");
  co_await Wait(0.1);
  log->Note("second step");
}

Routine EveryFrame(int* resumes, int* destroyed) {
  Guard guard{destroyed};
  for (;;) {
    co_await Wait(0);
    ++*resumes;
  }
}

class WaitTest : public ::testing::TestWithParam<int> {};

// 50 Hz is the rate whose float steps add up to a little less than the wait.
TEST_P(WaitTest, WakesInTheFirstFrameThatReachesTheWait) {
  const int hz = GetParam();
  TestEngine t;
  Log log;
  double startedAt = 0, resumedAt = 0;
  auto* host = t.AddScripted<Host>("Host");
  host->onStart = [&](Host& h) {
    startedAt = Time::time();
    h.StartCoroutine(WaitThenNote(&log, 0.5, "woke"));
  };
  host->onUpdate = [&](Host&) {
    if (log.lines.empty()) resumedAt = Time::time();
  };
  t.Frames(hz, 1.0 / hz);
  const int frames = static_cast<int>(std::lround(0.5 * hz));
  ASSERT_EQ(log.lines, std::vector<std::string>{"woke@" + std::to_string(1 + frames)});
  EXPECT_NEAR(resumedAt - startedAt, 0.5, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaitTest, ::testing::Values(30, 50, 60, 120),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST(SchedulerTest, ThirtyDoubleStepsOfASixtiethReachHalfASecond) {
  // 30 x (1.0 / 60) is 0.49999999999999994: an exact comparison would wake a frame late.
  Clock clock;
  Scheduler scheduler(clock);
  int woke = 0;
  auto body = [](int* w) -> Routine {
    co_await Wait(0.5);
    *w = 1;
  };
  scheduler.Start(body(&woke), nullptr);
  int frame = 0;
  while (!woke && frame < 100) {
    ++frame;
    ++clock.frame;
    clock.frameTime += 1.0 / 60;
    double due = 0;
    while (scheduler.NextDue(due)) scheduler.ResumeNext();
    clock.now = clock.frameTime;
  }
  EXPECT_EQ(frame, 30);
}

TEST(RoutineTest, ZeroWaitResumesOnTheNextFrameNeverTheSameOne) {
  TestEngine t;
  int resumes = 0, destroyed = 0;
  auto* host = t.AddScripted<Host>("Host");
  host->onStart = [&](Host& h) { h.StartCoroutine(EveryFrame(&resumes, &destroyed)); };
  t.Frame();
  EXPECT_EQ(resumes, 0);
  for (int n = 1; n <= 10; ++n) {
    t.Frame();
    EXPECT_EQ(resumes, n);
  }
}

TEST(RoutineTest, StartRunsUpToTheFirstWaitAtOnce) {
  TestEngine t;
  Log log;
  auto* host = t.AddScripted<Host>("Host");
  EXPECT_NE(host->StartCoroutine(Steps(&log)), 0u);
  EXPECT_EQ(log.lines, std::vector<std::string>{"first step@0"});
  t.Frames(6);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"first step@0", "second step@6"}));

  // An inactive object starts nothing.
  auto* hidden = t.AddScripted<Host>("Hidden");
  hidden->gameObject()->SetActive(false);
  EXPECT_EQ(hidden->StartCoroutine(Steps(&log)), 0u);
  EXPECT_EQ(log.lines.size(), 2u);
}

// A script's routines belong to its object's engine, also while another engine is the current one.
TEST(RoutineTest, RunsOnItsObjectsEngineWhileAnotherIsCurrent) {
  TestEngine mine;
  Log log;
  auto* host = mine.AddScripted<Host>("Host");
  TestEngine other;
  ASSERT_EQ(Engine::Current(), &other.engine());
  EXPECT_NE(host->StartCoroutine(Steps(&log)), 0u);
  mine.Frames(6);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"first step@0", "second step@6"}));
}

enum class Ending { DeactivateSelf, DeactivateParent, DestroySelf, DestroyParent };
std::string Name(Ending e) {
  switch (e) {
    case Ending::DeactivateSelf:
      return "DeactivateSelf";
    case Ending::DeactivateParent:
      return "DeactivateParent";
    case Ending::DestroySelf:
      return "DestroySelf";
    case Ending::DestroyParent:
      return "DestroyParent";
  }
  return "";
}
void PrintTo(Ending e, std::ostream* os) { *os << Name(e); }

class RoutineEndTest : public ::testing::TestWithParam<Ending> {};

// Another script ends the routine's object in Update of frame 5; the routine, due in that frame,
// must not resume, and its frame (with its locals) is destroyed.
TEST_P(RoutineEndTest, RoutinesEndWithTheirObject) {
  TestEngine t;
  int resumes = 0, destroyed = 0;
  auto* killer = t.AddScripted<Host>("Killer");
  GameObject* parent = t->CreateObject("Parent");
  auto* runner = t.AddScripted<Host>("Runner", parent);
  GameObject* obj = runner->gameObject();
  runner->onStart = [&](Host& h) { h.StartCoroutine(EveryFrame(&resumes, &destroyed)); };
  killer->onUpdate = [&](Host&) {
    if (Engine::Current()->FrameCount() != 5) return;
    switch (GetParam()) {
      case Ending::DeactivateSelf:
        obj->SetActive(false);
        break;
      case Ending::DeactivateParent:
        parent->SetActive(false);
        break;
      case Ending::DestroySelf:
        Destroy(obj);
        break;
      case Ending::DestroyParent:
        Destroy(parent);
        break;
    }
  };
  t.Frames(5);
  EXPECT_EQ(resumes, 3);  // frames 2, 3 and 4
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(t->scheduler().Count(), 0u);
  if (GetParam() == Ending::DeactivateSelf || GetParam() == Ending::DeactivateParent) {
    parent->SetActive(true);
    obj->SetActive(true);
  }
  t.Frames(5);
  EXPECT_EQ(resumes, 3);  // showing the object again does not bring the routine back
  EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndTest,
                         ::testing::Values(Ending::DeactivateSelf, Ending::DeactivateParent, Ending::DestroySelf,
                                           Ending::DestroyParent),
                         [](const auto& info) { return Name(info.param); });

Routine Inner(Log* log) {
  log->Note("inner begins");
  co_await Wait(0.12);
  log->Note("inner resumed");
}

Routine Outer(Host* host, Log* log) {
  log->Note("outer waits");
  co_await Wait(0.25);
  log->Note("outer resumed");
  host->StartCoroutine(Inner(log));
  log->Note("outer goes on");
}

TEST(RoutineTest, RoutineStartedInARoutineRunsAtOnceAndCountsFromTheDueTime) {
  // 10 Hz, started in frame 1 at 0.1 s: the outer wait is due at 0.35 (frame 4 at 0.4); the inner
  // wait counts from 0.35 and is due at 0.47 (frame 5), not from the frame's 0.4 (frame 6).
  TestEngine t;
  Log log;
  auto* host = t.AddScripted<Host>("Host");
  host->onStart = [&](Host& h) { h.StartCoroutine(Outer(&h, &log)); };
  t.Frames(8, 0.1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer waits@1", "outer resumed@4", "inner begins@4",
                                                 "outer goes on@4", "inner resumed@5"}));
}

TEST(RoutineTest, SameFrameWakesFollowTheirDueTimesWithTweenEndsBetween) {
  // 10 Hz, started in frame 1 at 0.1 s: A due at 0.17, B at 0.13, the tween ends at 0.15; all in
  // frame 2.
  TestEngine t;
  Log log;
  auto* host = t.AddScripted<Host>("Host");
  host->onStart = [&](Host& h) {
    h.StartCoroutine(WaitThenNote(&log, 0.07, "A"));
    h.StartCoroutine(WaitThenNote(&log, 0.03, "B"));
    DoMove(h.gameObject(), {1, 0, 0}, 0.05f).OnComplete([&] { log.Note("tween"); });
  };
  t.Frames(3, 0.1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"B@2", "tween@2", "A@2"}));
}

Routine Repeat(std::vector<double>* at, int times) {
  for (int i = 0; i < times; ++i) {
    co_await Wait(0.3);
    at->push_back(Engine::Current()->clock().now);
  }
}

class WaitChainTest : public ::testing::TestWithParam<double> {};

TEST_P(WaitChainTest, LongFramesResumeEachWaitAtItsOwnTime) {
  const double dt = GetParam();
  TestEngine t;
  std::vector<double> at;
  auto* host = t.AddScripted<Host>("Host");
  host->StartCoroutine(Repeat(&at, 5));  // at game time 0
  t.Frames(static_cast<int>(std::lround(1.5 / dt)), dt);
  ASSERT_EQ(at.size(), 5u);
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.3 * static_cast<double>(i + 1), 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(Steps, WaitChainTest, ::testing::Values(0.1, 0.25, 0.5),
                         [](const auto& info) { return "Step" + std::to_string(std::lround(info.param * 100)); });

TEST(RoutineTest, TimeScaleZeroHaltsWaitsWhileUnscaledTimeRuns) {
  TestEngine t;
  Log log;
  auto* host = t.AddScripted<Host>("Host");
  host->StartCoroutine(WaitThenNote(&log, 0.1, "woke"));
  t->SetTimeScale(0);
  t.Frames(60);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
  EXPECT_EQ(Time::time(), 0);
  EXPECT_EQ(Time::deltaTime(), 0);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
  t->SetTimeScale(1);
  t.Frames(5);
  EXPECT_TRUE(log.lines.empty());
  t.Frames(1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"woke@66"});
}

// --- chains -------------------------------------------------------------------------------------

// A tool's reaction: it moves, hides itself, and then shows the next button.
Routine Reaction(GameObject* tool, GameObject* next, Log* log, int* destroyed) {
  Guard guard{destroyed};
  co_await Move(tool, {1, 0, 0}, 0.2f);
  tool->SetActive(false);
  log->Note("hidden");
  co_await Wait(0.3);
  next->SetActive(true);
  log->Note("next shown");
}

class ChainKindTest : public ::testing::TestWithParam<RoutineKind> {};

TEST_P(ChainKindTest, HidingTheObjectStopsACoroutineButNotAChain) {
  const bool chain = GetParam() == RoutineKind::Chain;
  TestEngine t;
  Log log;
  int destroyed = 0;
  auto* tool = t.AddScripted<Host>("Tool");
  GameObject* next = t->CreateObject("Next");
  next->SetActive(false);
  Routine r = Reaction(tool->gameObject(), next, &log, &destroyed);
  EXPECT_NE(chain ? tool->StartChain(std::move(r)) : tool->StartCoroutine(std::move(r)), 0u);
  t.Frames(60);
  if (chain) {
    EXPECT_EQ(log.lines, (std::vector<std::string>{"hidden@12", "next shown@30"}));
    EXPECT_TRUE(next->activeSelf());
  } else {
    EXPECT_EQ(log.lines, std::vector<std::string>{"hidden@12"});
    EXPECT_FALSE(next->activeSelf());
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(t->scheduler().Count(), 0u);

  // A chain starts on a hidden object too; a coroutine does not.
  Routine again = Reaction(tool->gameObject(), next, &log, &destroyed);
  EXPECT_EQ((chain ? tool->StartChain(std::move(again)) : tool->StartCoroutine(std::move(again))) != 0, chain);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChainKindTest, ::testing::Values(RoutineKind::Coroutine, RoutineKind::Chain),
                         [](const auto& info) {
                           return std::string(info.param == RoutineKind::Chain ? "Chain" : "Coroutine");
                         });

TEST(ChainTest, RemovalOrAnUnloadEndsChainsAndCoroutines) {
  TestEngine t;
  int resumes = 0, destroyed = 0;
  auto* doomed = t.AddScripted<Host>("Doomed");
  doomed->StartCoroutine(EveryFrame(&resumes, &destroyed));
  doomed->StartChain(EveryFrame(&resumes, &destroyed));
  auto* kept = t.AddScripted<Host>("Kept");
  DontDestroyOnLoad(kept->gameObject());
  kept->StartChain(EveryFrame(&resumes, &destroyed));
  kept->StartCoroutine(EveryFrame(&resumes, &destroyed));
  t.Frames(3);
  EXPECT_EQ(resumes, 12);

  Destroy(doomed->gameObject());
  EXPECT_EQ(destroyed, 2);  // at once, not at the end of the frame
  t.Frames(1);
  EXPECT_EQ(resumes, 14);

  t->LoadSceneNow(1);  // the kept object's chain ends with the scene; its coroutine goes on
  EXPECT_EQ(destroyed, 3);
  t.Frames(2);
  EXPECT_EQ(resumes, 16);
  EXPECT_EQ(t->scheduler().Count(), 1u);
}

// --- sub-chains ---------------------------------------------------------------------------------

Routine Slide(GameObject* box, float to, Log* log) {
  co_await Move(box, {to, 0, 0}, 0.25f);
  log->Note("slid to " + std::to_string(static_cast<int>(to)));
}

Routine Instant(Log* log) {
  log->Note("instant");
  co_return;
}

Routine TwoSlides(GameObject* box, Log* log, std::vector<double>* at, int* destroyed) {
  Guard guard{destroyed};
  co_await Instant(log);
  log->Note("after instant");
  co_await Slide(box, 1, log);
  at->push_back(Engine::Current()->clock().now);
  co_await Slide(box, 2, log);
  at->push_back(Engine::Current()->clock().now);
  log->Note("done");
}

TEST(SubChainTest, RunsAtOnceAndResumesTheOuterInTheSameMoment) {
  // 10 Hz from game time 0: the slides end at 0.25 (frame 3) and 0.5 (frame 5).
  TestEngine t;
  Log log;
  std::vector<double> at;
  int destroyed = 0;
  GameObject* box = t->CreateObject("Box");
  auto* host = t.AddScripted<Host>("Host");
  host->StartCoroutine(TwoSlides(box, &log, &at, &destroyed));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"instant@0", "after instant@0"}));
  t.Frames(6, 0.1);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"instant@0", "after instant@0", "slid to 1@3", "slid to 2@5", "done@5"}));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.25, 1e-9);
  EXPECT_NEAR(at[1], 0.5, 1e-9);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(t->scheduler().Count(), 0u);
}

TEST(SubChainTest, AnInnerChainThatEndsUnfinishedEndsTheOuterOne) {
  TestEngine t;
  Log log;
  std::vector<double> at;
  int destroyed = 0;
  GameObject* box = t->CreateObject("Box");
  auto* host = t.AddScripted<Host>("Host");
  host->StartChain(TwoSlides(box, &log, &at, &destroyed));
  t.Frames(3);
  EXPECT_EQ(t->scheduler().Count(), 2u);  // the outer chain and the slide it awaits
  KillTweens(box);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(t->scheduler().Count(), 0u);
  t.Frames(60);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"instant@0", "after instant@0"}));
}

}  // namespace
}  // namespace tl
