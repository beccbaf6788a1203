// Scene objects: world positions through turned and scaled parents and back, Euler degrees,
// re-parenting, zero-scale parents, inherited visibility and collider bounds.
#include "platform/scene/game_object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tl {
namespace {

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

void ExpectFinite(Vec3 v) {
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << v.x << ", " << v.y << ", " << v.z;
}

// Root (2, 1, z 1), rotated 90 degrees and scaled (2, 3) > Arm (1, 1) > Hand; no engine behind them.
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.SetLocalPosition({2, 1, 1});
    root_.SetLocalEulerAngles({0, 0, 90});
    root_.SetLocalScale({2, 3, 1});
    arm_.SetParent(&root_, false);
    arm_.SetLocalPosition({1, 1, 0.5f});
    hand_.SetParent(&arm_, false);
  }
  GameObject root_{"Root"}, arm_{"Arm"}, hand_{"Hand"};
};

TEST_F(TransformTest, WorldPositionGoesThroughTheParentsScaleThenRotation) {
  // Scale (1, 1) to (2, 3), rotate a quarter turn anticlockwise to (-3, 2), add (2, 1); z adds up.
  ExpectNear(arm_.position(), {-1, 3, 1.5f});
  ExpectNear(hand_.position(), {-1, 3, 1.5f});
}

TEST_F(TransformTest, SetPositionThenPositionGivesTheSamePointBack) {
  arm_.SetLocalEulerAngles({0, 0, 30});
  arm_.SetLocalScale({0.5f, 2, 1});
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, -2, 0}, Vec3{-6.5f, 3.25f, 2}}) {
    hand_.SetPosition(p);
    ExpectNear(hand_.position(), p);
    arm_.SetPosition(p);
    ExpectNear(arm_.position(), p);
  }
  // The local position is in the parent's space: two units above the parent is one unit along
  // its x axis, which is doubled and turned to point up.
  arm_.SetPosition({2, 3, 1});
  ExpectNear(arm_.localPosition(), {1, 0, 0});
}

// The drawn pose turns and squashes pictures about the posed object's world position, the
// parent's pose carrying its children's pictures with it; the transform itself never changes.
TEST_F(TransformTest, TheDrawnPoseTurnsAboutThePosedObjectAndLeavesTheTransform) {
  const Vec3 before = hand_.position();
  EXPECT_TRUE(hand_.PoseTransform().Apply({5, 5}).x == 5 && hand_.PoseTransform().Apply({5, 5}).y == 5)
      << "no pose: drawn where it is";
  arm_.visualPose.tilt = 90;  // the arm sits at (-1, 3)
  const Vec2 p = hand_.PoseTransform().Apply({0, 3});
  EXPECT_NEAR(p.x, -1, 1e-5f);
  EXPECT_NEAR(p.y, 4, 1e-5f) << "a point one unit right of the arm turns a quarter anticlockwise, above it";
  arm_.visualPose = {};
  hand_.visualPose.squash = {2, 0.5f};  // the hand sits at (-1, 3) too
  const Vec2 q = hand_.PoseTransform().Apply({0, 4});
  EXPECT_NEAR(q.x, 1, 1e-5f);
  EXPECT_NEAR(q.y, 3.5f, 1e-5f);
  ExpectNear(hand_.position(), before);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValuesWhenAsked) {
  GameObject loose("Loose");
  loose.SetLocalPosition({3, -2, 0});
  loose.SetLocalEulerAngles({0, 0, 120});
  loose.SetLocalScale({4, 6, 1});
  loose.SetParent(&root_, true);
  EXPECT_EQ(loose.parent(), &root_);
  ExpectNear(loose.position(), {3, -2, 0});
  ExpectNear(loose.eulerAngles(), {0, 0, 120});
  ExpectNear(loose.localScale(), {2, 2, 1});

  // Back to the root of the scene: the world pose is still the same.
  loose.SetParent(nullptr, true);
  ExpectNear(loose.localPosition(), {3, -2, 0});
  ExpectNear(loose.localEulerAngles(), {0, 0, 120});
  ExpectNear(loose.localScale(), {4, 6, 1});

  loose.SetParent(&root_, false);
  ExpectNear(loose.localPosition(), {3, -2, 0});
  ExpectNear(loose.position(), {8, 7, 1});
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  root_.SetParent(&hand_, true);
  EXPECT_EQ(root_.parent(), nullptr);
  arm_.SetParent(&arm_, true);
  EXPECT_EQ(arm_.parent(), &root_);
  ASSERT_EQ(root_.childCount(), 1);
  EXPECT_EQ(root_.GetChild(0), &arm_);
}

TEST_F(TransformTest, ParentScaledToZeroNeitherCrashesNorMovesTheChild) {
  root_.SetLocalScale({0, 0, 0});
  ExpectNear(arm_.position(), {2, 1, 1.5f});  // everything collapses onto the parent
  hand_.SetPosition({5, 5, 0});
  ExpectNear(hand_.localPosition(), {0, 0, 0});
  arm_.SetPosition({-3, 4, 0});
  ExpectNear(arm_.localPosition(), {1, 1, 0.5f});

  GameObject loose("Loose");
  loose.SetLocalPosition({7, 8, 0});
  loose.SetLocalScale({2, 2, 1});
  loose.SetParent(&arm_, true);
  ExpectFinite(loose.localPosition());
  ExpectFinite(loose.localScale());
  ExpectFinite(loose.position());
  EXPECT_EQ(loose.parent(), &arm_);
}

struct EulerCase {
  const char* name;
  Vec3 euler;
  Vec3 xAxis, yAxis;  // where local (1, 0) and (0, 1) land
};
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, DegreesTurnTheLocalAxes) {
  GameObject parent("Parent"), child("Child");
  child.SetParent(&parent, false);
  parent.SetLocalEulerAngles(GetParam().euler);
  child.SetLocalPosition({1, 0, 0});
  ExpectNear(child.position(), GetParam().xAxis);
  child.SetLocalPosition({0, 1, 0});
  ExpectNear(child.position(), GetParam().yAxis);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerTest,
                         ::testing::Values(EulerCase{"None", {0, 0, 0}, {1, 0}, {0, 1}},
                                           EulerCase{"QuarterTurnAnticlockwise", {0, 0, 90}, {0, 1}, {-1, 0}},
                                           EulerCase{"HalfTurn", {0, 0, 180}, {-1, 0}, {0, -1}},
                                           EulerCase{"NegativeQuarter", {0, 0, -90}, {0, -1}, {1, 0}},
                                           EulerCase{"YHalfTurnMirrorsX", {0, 180, 0}, {-1, 0}, {0, 1}},
                                           EulerCase{"XHalfTurnMirrorsY", {180, 0, 0}, {1, 0}, {0, -1}},
                                           EulerCase{"YHalfTurnThenZQuarter", {0, 180, 90}, {0, 1}, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameObjectTest, InactiveParentHidesItsChildrenWithoutChangingTheirOwnFlag) {
  GameObject parent("Parent"), child("Child"), grandchild("Grandchild");
  child.SetParent(&parent, false);
  grandchild.SetParent(&child, false);
  parent.SetActive(false);
  EXPECT_FALSE(parent.activeSelf());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_FALSE(grandchild.activeInHierarchy());

  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_FALSE(grandchild.activeInHierarchy());
  EXPECT_TRUE(grandchild.activeSelf());
  child.SetActive(true);
  EXPECT_TRUE(grandchild.activeInHierarchy());

  // Moving under an inactive object hides; moving out shows again.
  GameObject hidden("Hidden");
  hidden.SetActive(false);
  child.SetParent(&hidden, true);
  EXPECT_FALSE(grandchild.activeInHierarchy());
  child.SetParent(nullptr, true);
  EXPECT_TRUE(grandchild.activeInHierarchy());
}

TEST(GameObjectTest, FindChildByPathAndChildrenByIndex) {
  GameObject root("Root"), a("A"), b("B"), c("C");
  a.SetParent(&root, false);
  b.SetParent(&root, false);
  c.SetParent(&b, false);
  EXPECT_EQ(root.FindChild("B/C"), &c);
  EXPECT_EQ(root.FindChild("A"), &a);
  EXPECT_EQ(root.FindChild("A/C"), nullptr);
  EXPECT_EQ(root.FindChild("X"), nullptr);
  EXPECT_EQ(root.GetChild(1), &b);
  EXPECT_EQ(root.GetChild(2), nullptr);
  EXPECT_EQ(root.GetChild(-1), nullptr);
  EXPECT_EQ(c.Path(), "Root/B/C");
}

// A box collider of 2 x 1 with an offset, on a child of a moved, turned and scaled parent.
class ColliderBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.SetLocalPosition({10, 0, 0});
    parent_.SetLocalScale({2, 2, 1});
    box_.SetParent(&parent_, false);
    box_.SetLocalPosition({1, 1, 0});
    box_.SetLocalEulerAngles({0, 0, 90});
    Collider& c = box_.AddCollider();
    c.size = {2, 1};
    c.offset = {0.5f, 0};
  }
  GameObject parent_{"Parent"}, box_{"Box"};
};

TEST_F(ColliderBoundsTest, WorldBoundsFollowTheTransform) {
  // Centre: the offset turned to (0, 0.5), so local (1, 1.5) in the parent, (12, 3) in the world;
  // the 2 x 1 box turned upright and scaled by 2 is 2 wide and 4 high.
  const Rect r = box_.ColliderBounds();
  ASSERT_FALSE(r.empty);
  EXPECT_NEAR(r.minX, 11, 1e-4f);
  EXPECT_NEAR(r.maxX, 13, 1e-4f);
  EXPECT_NEAR(r.minY, 1, 1e-4f);
  EXPECT_NEAR(r.maxY, 5, 1e-4f);
  EXPECT_TRUE(r.Contains({13, 5}));
}

TEST_F(ColliderBoundsTest, EmptyWhenDisabledHiddenOrMissing) {
  box_.collider()->enabled = false;
  EXPECT_TRUE(box_.ColliderBounds().empty);
  box_.collider()->enabled = true;
  box_.SetActive(false);
  EXPECT_TRUE(box_.ColliderBounds().empty);
  box_.SetActive(true);
  parent_.SetActive(false);
  EXPECT_TRUE(box_.ColliderBounds().empty);
  EXPECT_FALSE(box_.ColliderBounds().Contains({12, 3}));
  parent_.SetActive(true);
  EXPECT_FALSE(box_.ColliderBounds().empty);
  EXPECT_TRUE(parent_.ColliderBounds().empty);  // no collider at all
}

}  // namespace
}  // namespace tl
