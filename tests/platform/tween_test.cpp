// Tweens in the frame: default ease, one callback each, chains that carry leftover time in the same
// order at any rate, kills and removed targets without callbacks, short turns, time scale 0.
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

}  // namespace
}  // namespace tl
