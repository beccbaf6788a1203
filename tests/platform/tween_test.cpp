// Tweens in the frame: default ease, one callback each, chains that carry leftover time in the same
// order at any rate, kills and removed targets without callbacks, short turns, time scale 0;
// awaited chains that time exactly like callback chains, and the ways an awaited tween ends a
// routine.
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace tl {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  GameObject* Make(const char* name, Vec3 at = {}) {
    GameObject* o = t_->CreateObject(name);
    o->SetPosition(at);
    return o;
  }
  TestEngine t_;
};

TEST_F(TweenTest, EasesOutQuadraticallyByDefault) {
  GameObject* eased = Make("Eased");
  GameObject* linear = Make("Linear");
  DoMove(eased, {10, 0, 0}, 1);
  DoMove(linear, {10, 0, 0}, 1).SetEase(Ease::Linear);
  t_.Frame({}, 0.25);
  EXPECT_NEAR(eased->position().x, 4.375f, 1e-4f);
  EXPECT_NEAR(linear->position().x, 2.5f, 1e-4f);
  t_.Frame({}, 0.25);
  EXPECT_NEAR(eased->position().x, 7.5f, 1e-4f);  // three quarters of the way at half time
  EXPECT_NEAR(linear->position().x, 5, 1e-4f);
}

TEST_F(TweenTest, MoveTargetsTheWorldPositionAndLocalMoveTheLocalOne) {
  GameObject* parent = Make("Parent", {100, 0, 0});
  GameObject* world = t_->CreateObject("World", parent);
  GameObject* local = t_->CreateObject("Local", parent);
  DoMove(world, {5, 1, 0}, 0.5f);
  DoLocalMove(local, {5, 1, 0}, 0.5f);
  t_.Frames(40);
  EXPECT_NEAR(world->position().x, 5, 1e-4f);
  EXPECT_NEAR(world->position().y, 1, 1e-4f);
  EXPECT_NEAR(local->position().x, 105, 1e-3f);
  EXPECT_NEAR(local->localPosition().y, 1, 1e-4f);
}

TEST_F(TweenTest, CompletionCallbackRunsExactlyOnceWithTheFinalValueSet) {
  GameObject* box = Make("Box");
  GameObject* snap = Make("Snap");
  int calls = 0, snapCalls = 0;
  float xAtCallback = 0;
  DoMove(box, {3, 0, 0}, 0.5f).OnComplete([&] {
    ++calls;
    xAtCallback = box->position().x;
  });
  DoScale(snap, {2, 2, 1}, 0).OnComplete([&] { ++snapCalls; });
  t_.Frame();
  EXPECT_EQ(snapCalls, 1);  // a zero-length tween ends in the frame that follows its start
  EXPECT_NEAR(snap->localScale().x, 2, 1e-6f);
  t_.Frames(28);
  EXPECT_EQ(calls, 0);
  t_.Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(snapCalls, 1);
  EXPECT_FLOAT_EQ(xAtCallback, 3);
  EXPECT_FLOAT_EQ(box->position().x, 3);
  EXPECT_EQ(t_->tweens().Count(), 0u);
}

// A short starter tween ends inside the first frame at 0.01 s, whatever the rate, and starts:
// C (0.51 s), B (1.005 s) and the chain A1 > A2 > A3 of 0.5 s moves, each begun by the previous
// one's callback. Ends: A1 0.51, C 0.52, A2 1.01, B 1.015, A3 1.51. At 30 Hz, A1 and C end in one
// frame and so do A2 and B, which were started in the other order.
struct Event {
  std::string name;
  double at;  // the logical moment of the callback
};

class TweenChainTest : public ::testing::TestWithParam<int> {};

TEST_P(TweenChainTest, EndsAtTheSameTimeInTheSameOrderAtAnyRate) {
  const int hz = GetParam();
  const double dt = 1.0 / hz;
  TestEngine t;
  Engine& e = t.engine();
  GameObject* a = e.CreateObject("A");
  GameObject* b = e.CreateObject("B");
  GameObject* c = e.CreateObject("C");
  GameObject* starter = e.CreateObject("Starter");
  std::vector<Event> events;
  auto note = [&](const char* name) { events.push_back({name, e.clock().now}); };

  DoMove(starter, {1, 0, 0}, 0.01f).OnComplete([&] {
    note("starter");
    DoMove(c, {1, 0, 0}, 0.51f).OnComplete([&] { note("C"); });
    DoMove(b, {1, 0, 0}, 1.005f).OnComplete([&] { note("B"); });
    DoMove(a, {1, 0, 0}, 0.5f).OnComplete([&] {
      note("A1");
      DoMove(a, {2, 0, 0}, 0.5f).OnComplete([&] {
        note("A2");
        DoMove(a, {3, 0, 0}, 0.5f).OnComplete([&] { note("A3"); });
      });
    });
  });

  // At 1 s, a frame boundary at every rate, A is 0.49 s into its 0.5 s second move.
  t.Frames(hz, dt);
  const float progress = 0.49f / 0.5f;
  EXPECT_NEAR(a->position().x, 1 + (1 - (1 - progress) * (1 - progress)), 1e-4f);

  t.Frames(hz, dt);
  const std::vector<Event> expected{{"starter", 0.01}, {"A1", 0.51}, {"C", 0.52},
                                    {"A2", 1.01},      {"B", 1.015}, {"A3", 1.51}};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].name, expected[i].name) << "event " << i;
    EXPECT_NEAR(events[i].at, expected[i].at, 1e-6) << expected[i].name;
  }
  EXPECT_FLOAT_EQ(a->position().x, 3);
}

INSTANTIATE_TEST_SUITE_P(Rates, TweenChainTest, ::testing::Values(30, 60, 120),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_F(TweenTest, KillTweensStopsWhereItIsWithoutTheCallback) {
  GameObject* box = Make("Box");
  GameObject* other = Make("Other");
  bool called = false, otherCalled = false;
  DoMove(box, {10, 0, 0}, 1).OnComplete([&] { called = true; });
  DoScale(box, {3, 3, 1}, 1).OnComplete([&] { called = true; });
  DoMove(other, {10, 0, 0}, 1).OnComplete([&] { otherCalled = true; });
  t_.Frames(30);
  const float x = box->position().x;
  KillTweens(box);
  EXPECT_FALSE(t_->tweens().IsTweening(box->handle()));
  t_.Frames(60);
  EXPECT_FALSE(called);
  EXPECT_FLOAT_EQ(box->position().x, x);
  EXPECT_TRUE(otherCalled);  // only that object's tweens end
}

// Destroys its target in Update of frame `at`, the frame in which its tween would end.
class Destroyer : public Script {
  TL_SCRIPT(Destroyer)
 public:
  GameObject* target = nullptr;
  int64_t at = 0;
  void Update() override {
    if (Engine::Current()->FrameCount() == at) Destroy(target);
  }
};

TEST_F(TweenTest, TweenOfADestroyedTargetEndsWithoutItsCallback) {
  GameObject* box = Make("Box");
  GameObject* early = Make("Early");
  int calls = 0;
  DoMove(box, {1, 0, 0}, 0.5f).OnComplete([&] { ++calls; });  // would end in frame 30
  DoFade(early, 0, 0.25f).OnComplete([&] { ++calls; });
  auto* d = t_.AddScripted<Destroyer>("Destroyer");
  d->target = box;
  d->at = 30;
  t_.Frames(10);
  Destroy(early);
  t_.Frames(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t_->tweens().Count(), 0u);
}

struct TurnCase {
  const char* name;
  float from, to;
  float half;  // angle halfway, linear ease
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

float Wrap(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360 : d;
}

class RotateTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotateTest, TakesTheShortWayRound) {
  const TurnCase& c = GetParam();
  TestEngine t;
  GameObject* wheel = t->CreateObject("Wheel");
  wheel->SetLocalEulerAngles({0, 0, c.from});
  DoRotate(wheel, {0, 0, c.to}, 1).SetEase(Ease::Linear);
  t.Frame({}, 0.5);
  EXPECT_NEAR(Wrap(wheel->eulerAngles().z + 0.001f), Wrap(c.half + 0.001f), 1e-3f);
  t.Frame({}, 0.5);
  EXPECT_NEAR(Wrap(wheel->eulerAngles().z + 0.001f), Wrap(c.to + 0.001f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Turns, RotateTest,
                         ::testing::Values(TurnCase{"AcrossZeroUpwards", 350, 10, 0},
                                           TurnCase{"AcrossZeroDownwards", 10, 350, 0},
                                           TurnCase{"ThreeQuartersIsAQuarterBack", 0, 270, -45},
                                           TurnCase{"AcrossTheHalfTurn", -170, 170, 180},
                                           TurnCase{"AFullTurnMoreIsNoTurn", 90, 450, 90},
                                           TurnCase{"PlainQuarter", 0, 90, 45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, TimeScaleZeroHaltsTweensUntilTimeRunsAgain) {
  GameObject* box = Make("Box");
  bool done = false;
  DoMove(box, {1, 0, 0}, 0.5f).OnComplete([&] { done = true; });
  t_.Frames(15);
  const float x = box->position().x;
  const double unscaled = t_->unscaledTime();
  t_->SetTimeScale(0);
  t_.Frames(120);
  EXPECT_FLOAT_EQ(box->position().x, x);
  EXPECT_FALSE(done);
  EXPECT_NEAR(t_->unscaledTime() - unscaled, 2.0, 1e-6);
  t_->SetTimeScale(1);
  t_.Frames(14);
  EXPECT_FALSE(done);
  t_.Frames(1);
  EXPECT_TRUE(done);
}

// --- awaited tweens -----------------------------------------------------------------------------

// A script whose Start the test supplies.
class Starter : public Script {
  TL_SCRIPT(Starter)
 public:
  std::function<void(Starter&)> onStart;
  void Start() override {
    if (onStart) onStart(*this);
  }
};

// Counts its own destruction: a local of a routine is destroyed with the routine's frame.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// Each step of a chain as it was reached: its frame and logical moment.
struct Step {
  std::string name;
  int64_t frame;
  double at;
  bool operator==(const Step&) const = default;
};
void PrintTo(const Step& s, std::ostream* os) { *os << s.name << "@" << s.frame << "/" << s.at; }

// What the box shows at the end of a frame.
struct Sample {
  float x, scale, turn, alpha;
  bool operator==(const Sample&) const = default;
};
void PrintTo(const Sample& s, std::ostream* os) {
  *os << "{" << s.x << ", " << s.scale << ", " << s.turn << ", " << s.alpha << "}";
}

void Reached(std::vector<Step>* steps, const char* name) {
  Engine* e = Engine::Current();
  steps->push_back({name, e->FrameCount(), e->clock().now});
}

Routine After(double seconds, std::function<void()> then) {
  co_await Wait(seconds);
  then();
}

// The same chain twice: tweens started from completion callbacks, and a routine that awaits them.
void CallbackChain(Script& host, GameObject* box, std::vector<Step>* steps) {
  DoMove(box, {2, 0, 0}, 0.4f).OnComplete([&host, box, steps] {
    Reached(steps, "moved");
    DoScale(box, {2, 2, 1}, 0.3f).OnComplete([&host, box, steps] {
      Reached(steps, "scaled");
      host.StartCoroutine(After(0.5, [box, steps] {
        Reached(steps, "waited");
        DoRotate(box, {0, 0, 90}, 0.25f).SetEase(Ease::Linear).OnComplete([box, steps] {
          Reached(steps, "turned");
          DoFade(box, 0.25f, 0.2f).OnComplete([steps] { Reached(steps, "faded"); });
        });
      }));
    });
  });
}

Routine AwaitedChain(GameObject* box, std::vector<Step>* steps) {
  co_await Move(box, {2, 0, 0}, 0.4f);
  Reached(steps, "moved");
  co_await Scale(box, {2, 2, 1}, 0.3f);
  Reached(steps, "scaled");
  co_await Wait(0.5);
  Reached(steps, "waited");
  co_await DoRotate(box, {0, 0, 90}, 0.25f).SetEase(Ease::Linear);
  Reached(steps, "turned");
  co_await Fade(box, 0.25f, 0.2f);
  Reached(steps, "faded");
}

struct ChainRun {
  std::vector<Step> steps;
  std::vector<Sample> samples;
};

ChainRun RunChain(int hz, bool awaited) {
  TestEngine t;
  ChainRun run;
  GameObject* box = t->CreateObject("Box");
  box->AddSprite();
  auto* host = t.AddScripted<Starter>("Host");
  host->onStart = [&](Starter& h) {
    if (awaited)
      h.StartCoroutine(AwaitedChain(box, &run.steps));
    else
      CallbackChain(h, box, &run.steps);
  };
  for (int i = 0; i < 2 * hz; ++i) {
    t.Frame({}, 1.0 / hz);
    run.samples.push_back({box->position().x, box->localScale().x, box->eulerAngles().z, box->sprite()->color.a});
  }
  return run;
}

class AwaitedChainTest : public ::testing::TestWithParam<int> {};

TEST_P(AwaitedChainTest, TimesExactlyLikeTheCallbackChain) {
  const int hz = GetParam();
  const ChainRun callbacks = RunChain(hz, false);
  const ChainRun awaited = RunChain(hz, true);
  EXPECT_EQ(awaited.steps, callbacks.steps);
  EXPECT_EQ(awaited.samples, callbacks.samples);

  // Each step begins where the previous one ended: leftover time is carried at any rate.
  const double start = 1.0 / hz;  // the chain starts in frame 1
  const std::vector<std::pair<const char*, double>> ends{
      {"moved", 0.4}, {"scaled", 0.7}, {"waited", 1.2}, {"turned", 1.45}, {"faded", 1.65}};
  ASSERT_EQ(awaited.steps.size(), ends.size());
  for (size_t i = 0; i < ends.size(); ++i) {
    const Step& s = awaited.steps[i];
    EXPECT_EQ(s.name, ends[i].first);
    EXPECT_NEAR(s.at, start + ends[i].second, 1e-6) << s.name;
    EXPECT_EQ(s.frame, static_cast<int64_t>(std::ceil((start + ends[i].second) * hz - 1e-6))) << s.name;
  }
  EXPECT_EQ(awaited.samples.back(), (Sample{2, 2, 90, 0.25f}));
}

INSTANTIATE_TEST_SUITE_P(Rates, AwaitedChainTest, ::testing::Values(60, 30, 7),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

enum class TweenEnd { TargetRemoved, Killed, NullTarget, AlreadyOver };
std::string Name(TweenEnd e) {
  switch (e) {
    case TweenEnd::TargetRemoved:
      return "TargetRemoved";
    case TweenEnd::Killed:
      return "Killed";
    case TweenEnd::NullTarget:
      return "NullTarget";
    case TweenEnd::AlreadyOver:
      return "AlreadyOver";
  }
  return "";
}
void PrintTo(TweenEnd e, std::ostream* os) { *os << Name(e); }

class AwaitedEndTest : public ::testing::TestWithParam<TweenEnd> {};

// A tween that ends without its completion ends the routine awaiting it, as a callback chain
// would not go on; the routine's frame goes with it.
TEST_P(AwaitedEndTest, EndsTheAwaitingRoutine) {
  TestEngine t;
  GameObject* box = t->CreateObject("Box");
  int after = 0, destroyed = 0;
  bool reachedAwait = false;
  auto chain = [&]() -> Routine {
    Guard guard{&destroyed};
    TweenRef tween;
    if (GetParam() == TweenEnd::AlreadyOver) {
      tween = DoMove(box, {1, 0, 0}, 0.1f);
      co_await Wait(0.5);
    } else {
      tween = Move(GetParam() == TweenEnd::NullTarget ? nullptr : box, {1, 0, 0}, 1);
    }
    reachedAwait = true;
    co_await tween;
    ++after;
    co_await Wait(0.1);
    ++after;
  };
  auto* host = t.AddScripted<Starter>("Host");
  host->StartCoroutine(chain());
  t.Frames(10);
  if (GetParam() == TweenEnd::TargetRemoved) Destroy(box);
  if (GetParam() == TweenEnd::Killed) KillTweens(box);
  t.Frames(120);
  EXPECT_TRUE(reachedAwait);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(t->scheduler().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ends, AwaitedEndTest,
                         ::testing::Values(TweenEnd::TargetRemoved, TweenEnd::Killed, TweenEnd::NullTarget,
                                           TweenEnd::AlreadyOver),
                         [](const auto& info) { return Name(info.param); });

TEST_F(TweenTest, ARoutineStoppedWhileAwaitingLeavesTheTweenRunning) {
  GameObject* box = Make("Box");
  int after = 0, destroyed = 0;
  std::vector<std::string> order;
  auto chain = [&]() -> Routine {
    Guard guard{&destroyed};
    co_await DoMove(box, {3, 0, 0}, 0.5f).OnComplete([&] { order.push_back("callback"); });
    ++after;
  };
  auto watch = [&]() -> Routine {
    co_await DoScale(box, {2, 2, 1}, 0.5f).OnComplete([&] { order.push_back("callback"); });
    order.push_back("routine");
  };
  auto* host = t_.AddScripted<Starter>("Host");
  auto* other = t_.AddScripted<Starter>("Other");
  host->StartCoroutine(chain());
  other->StartCoroutine(watch());
  t_.Frames(10);
  host->gameObject()->SetActive(false);
  EXPECT_EQ(destroyed, 1);
  t_.Frames(30);
  EXPECT_FLOAT_EQ(box->position().x, 3);
  EXPECT_EQ(after, 0);
  // The awaiting routine resumes after the tween's own callback.
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "callback", "routine"}));
}

}  // namespace
}  // namespace tl
