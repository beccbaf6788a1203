// A held object stays under the finger: physics leaves a dynamic body where the drag puts it for
// as long as the finger holds it still, and the body falls from rest once it is let go. First the
// cola fountain's cover in its real scene, then a table of dynamic bodies on a small drag script.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/drag_model.h"
#include "play/walkthrough.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

constexpr float kStep = 1.0f / 60;

// ---- the cola fountain's cover ----------------------------------------------------------------

class HeldCover : public Walkthrough {
 public:
  HeldCover() : Walkthrough(5, "03_cola_fountain") {}
};

TEST_F(HeldCover, StaysUnderAStillFingerAndFallsFromRestWhenLetGo) {
  OpenThroughMenu();
  TapStepButton(0);
  const Vec2 middle{-0.3f, -1.06f};  // the bottle's place
  Press(At("item-0-bottle"));
  Move(middle);
  Release();
  Seconds(1.2);
  ASSERT_NE(Object("cola-cover").parent(), nullptr) << "the cover still sits on the bottle";

  const Vec2 onBottle = At("cola-cover");
  Press(onBottle);  // frees the cover and holds it
  ASSERT_TRUE(Object("cola-cover").body()->dynamic);
  const Vec2 finger{2.5f, 3};
  Move(finger);
  for (double held : {0.0, 0.5, 1.0}) {
    if (held > 0) Seconds(0.5);
    EXPECT_NEAR(At("cola-cover").x, finger.x, 1e-5f) << held << " s after the finger stopped";
    EXPECT_NEAR(At("cola-cover").y, finger.y, 1e-5f) << held << " s after the finger stopped";
  }
  Release();
  Frames(1);
  // Let go, it pops off from where it was touched, not from the finger, and with no speed
  // gathered while it was held: one frame on it has hardly left that point.
  EXPECT_LT(Distance(Vec3(At("cola-cover")), Vec3(onBottle)), 0.2f);
}

// ---- dynamic bodies on a small drag script ------------------------------------------------------

class Holder : public DragScript {
  TL_SCRIPT(Holder)

 public:
  Holder() : DragScript(DragSettings{}) {}
  GameObject* item = nullptr;
  bool pickable = true;
  void Start() override { AddCandidate(item, pickable, {.tapFeedback = false}); }
};

struct HeldCase {
  const char* name;
  float gravityScale;
  int fallingFrames;  // frames the body moves under gravity before the press
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldBody : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldBody, StaysWhereTheFollowPutsItAndIsLetGoAtRest) {
  const HeldCase& c = GetParam();
  TestEngine t;
  GameObject* body = t->CreateObject("Body");
  body->SetPosition({0, 1, 0});
  body->AddCollider().size = {1, 1};
  Body& b = body->AddBody();
  b.dynamic = true;
  b.gravityScale = c.gravityScale;
  Holder* holder = t.AddScripted<Holder>("Holder");
  holder->item = body;
  t.Frames(1 + c.fallingFrames);

  t.Press(body->position().xy());
  ASSERT_EQ(holder->selectedItem, body);
  const Vec3 picked = holder->previousPosition;
  const Vec2 finger{3, -2};
  t.Move(finger);
  t.Frames(60);  // a second with the finger still
  EXPECT_FLOAT_EQ(body->position().x, finger.x);
  EXPECT_FLOAT_EQ(body->position().y, finger.y);

  // Let go, it is put back where it was picked and falls from rest: after the steps of the release
  // frame and the next, one and then three times g dt^2 below.
  const float step = -9.81f * c.gravityScale * kStep * kStep;
  t.Release(finger);
  EXPECT_FALSE(b.held);
  EXPECT_FLOAT_EQ(body->position().x, picked.x);
  EXPECT_NEAR(body->position().y - picked.y, step, 1e-5f);
  t.Frames(1);
  EXPECT_NEAR(body->position().y - picked.y, 3 * step, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, HeldBody,
                         ::testing::Values(HeldCase{"Resting", 1, 0}, HeldCase{"FallingFast", 1, 40},
                                           HeldCase{"Heavy", 3, 10}, HeldCase{"RisingBalloon", -0.5f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
