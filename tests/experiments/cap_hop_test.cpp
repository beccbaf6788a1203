// A cap taken off its bottle: the arc it hops along, and that it comes to rest exactly where it
// lands, free of its bottle and of gravity, in the same game time at the phone's frame rates.
#include "experiments/shared/cap_hop.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/engine_fixture.h"

namespace tl {
namespace {

class Opener : public Script {
  TL_SCRIPT(Opener)
 public:
  std::function<void(Opener&)> onStart;
  void Start() override {
    if (onStart) onStart(*this);
  }
};

struct ArcCase {
  float t;
  Vec3 expected;
};

// From (0, 1) to (2, -1), 1 unit above the straight line at the middle.
TEST(CapHopArc, RunsFromTheCapToItsLandingOverTheStraightLine) {
  const CapHop hop{.landAt = {2, -1, 0}, .height = 1};
  for (const ArcCase& c : {ArcCase{0, {0, 1, 0}}, ArcCase{0.5f, {1, 1, 0}}, ArcCase{1, {2, -1, 0}},
                           ArcCase{-1, {0, 1, 0}}, ArcCase{2, {2, -1, 0}}}) {
    const Vec3 p = CapHopPoint({0, 1, 0}, hop, c.t);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << "t " << c.t;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << "t " << c.t;
  }
}

class CapHopAtRate : public ::testing::TestWithParam<int> {};

TEST_P(CapHopAtRate, LandsExactlyAndStaysFreeOfItsBottleAndOfGravity) {
  const double dt = 1.0 / GetParam();
  TestEngine t;
  GameObject* bottle = t->CreateObject("Bottle");
  bottle->SetPosition({1, 0, 0});
  GameObject* cap = t->CreateObject("Cap", bottle);
  cap->SetLocalPosition({0, 2, 0});
  cap->AddBody().dynamic = true;
  const CapHop hop{.landAt = {3, -2, 0}, .height = 2, .seconds = 0.6f, .turn = 90};
  auto* opener = t.AddScripted<Opener>("Opener");
  opener->onStart = [&](Opener& o) { o.StartCoroutine(HopCapOff(cap, hop)); };
  t.Frame({}, dt);
  EXPECT_EQ(cap->parent(), nullptr);
  EXPECT_FALSE(cap->body()->dynamic) << "the hop moves it, not gravity";
  float highest = cap->position().y;
  double seconds = 0;
  while (seconds < 0.5) {
    t.Frame({}, dt);
    seconds += dt;
    highest = std::max(highest, cap->position().y);
  }
  EXPECT_GT(highest, 2.0f) << "up before it comes down";
  t.Frames(GetParam(), dt);
  EXPECT_EQ(cap->position().x, 3.0f);
  EXPECT_EQ(cap->position().y, -2.0f);
  EXPECT_EQ(cap->eulerAngles().z, 90.0f);
}

INSTANTIATE_TEST_SUITE_P(Hz, CapHopAtRate, ::testing::Values(30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
}  // namespace tl
