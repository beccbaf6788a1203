// Rectangles: contains-point and intersects with edges counted as inside, and the empty rectangle
// (a disabled collider's) that contains and meets nothing, not even at its own corner.
#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace tl {
namespace {

// Checks Rect's contains-point and overlap tests, its empty flag and its centre-and-size
// constructor. The two parameterised suites run tables of points and rectangles against one shared
// box, so a case's expected answer can be read off the box's ranges. The plain tests below them
// cover what the tables do not: the empty rectangle, and the way from centre and size to edges and
// back.
const Rect kBox{-1, -2, 3, 4, false};  // x in [-1, 3], y in [-2, 4]

struct PointCase {
  const char* name;
  Vec2 point;
  bool inside;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failure would print the struct's raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class RectContainsTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(RectContainsTest, EdgesCountAsInside) { EXPECT_EQ(kBox.Contains(GetParam().point), GetParam().inside); }

// The near misses are 0.0001 outside, far more than float spacing at 1 or 4, so they do not round
// back onto the edge.
INSTANTIATE_TEST_SUITE_P(
    Points, RectContainsTest,
    ::testing::Values(PointCase{"Centre", {1, 1}, true}, PointCase{"LeftEdge", {-1, 0}, true},
                      PointCase{"RightEdge", {3, 0}, true}, PointCase{"BottomEdge", {0, -2}, true},
                      PointCase{"TopEdge", {0, 4}, true}, PointCase{"BottomLeftCorner", {-1, -2}, true},
                      PointCase{"TopRightCorner", {3, 4}, true}, PointCase{"JustLeft", {-1.0001f, 0}, false},
                      PointCase{"JustAbove", {0, 4.0001f}, false}, PointCase{"InsideXOutsideY", {1, 5}, false},
                      PointCase{"InsideYOutsideX", {-3, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PairCase {
  const char* name;
  Rect other;
  bool meets;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class RectIntersectsTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(RectIntersectsTest, TouchingEdgesMeetInEitherOrder) {
  const Rect& other = GetParam().other;
  EXPECT_EQ(kBox.Intersects(other), GetParam().meets);
  // Asked from the other side too, since a comparison written for one order only could pass the
  // first check.
  EXPECT_EQ(other.Intersects(kBox), GetParam().meets);
}

// JustBelow ends at y -2.0001, under the box's -2. ZeroSizeOnTheEdge is the point (3, 1) with its
// flag unset, so it still meets. EmptyInside repeats the coordinates of Inside and differs in the
// flag alone.
INSTANTIATE_TEST_SUITE_P(Pairs, RectIntersectsTest,
                         ::testing::Values(PairCase{"Overlapping", {2, 3, 5, 6, false}, true},
                                           PairCase{"Inside", {0, 0, 1, 1, false}, true},
                                           PairCase{"Enclosing", {-10, -10, 10, 10, false}, true},
                                           PairCase{"SharedRightEdge", {3, 0, 5, 1, false}, true},
                                           PairCase{"SharedTopEdge", {0, 4, 1, 6, false}, true},
                                           PairCase{"CornerToCorner", {3, 4, 5, 6, false}, true},
                                           PairCase{"JustRight", {3.0001f, 0, 5, 1, false}, false},
                                           PairCase{"JustBelow", {0, -5, 1, -2.0001f, false}, false},
                                           PairCase{"OverlapInXOnly", {0, 5, 1, 6, false}, false},
                                           PairCase{"ZeroSizeOnTheEdge", {3, 1, 3, 1, false}, true},
                                           PairCase{"EmptyInside", {0, 0, 1, 1, true}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTest, EmptyRectangleHitsNothingEvenAtItsOwnCorner) {
  const Rect empty;  // all zeros, as a disabled collider's bounds
  EXPECT_FALSE(empty.Contains({0, 0}));
  EXPECT_FALSE(empty.Intersects(empty));
  // The other rectangle spans -2 to 2 on both axes and covers the origin, so by coordinates alone
  // the two would meet.
  EXPECT_FALSE(empty.Intersects(Rect::FromCenter({0, 0}, {4, 4})));
  // The flag decides, not the coordinates.
  Rect flagged = kBox;
  flagged.empty = true;
  // The same point is inside kBox in the Centre case above.
  EXPECT_FALSE(flagged.Contains({1, 1}));
}

TEST(RectTest, FromCenterSpansHalfTheSizeEachWay) {
  // x runs over 2 ± 2, which is 0 to 4, and y over -1 ± 0.5, which is -1.5 to -0.5.
  const Rect r = Rect::FromCenter({2, -1}, {4, 1});
  EXPECT_FALSE(r.empty);
  EXPECT_FLOAT_EQ(r.minX, 0);
  EXPECT_FLOAT_EQ(r.maxX, 4);
  EXPECT_FLOAT_EQ(r.minY, -1.5f);
  EXPECT_FLOAT_EQ(r.maxY, -0.5f);
  // Center and Size must give back the two arguments of FromCenter.
  EXPECT_FLOAT_EQ(r.Center().x, 2);
  EXPECT_FLOAT_EQ(r.Center().y, -1);
  EXPECT_FLOAT_EQ(r.Size().x, 4);
  EXPECT_FLOAT_EQ(r.Size().y, 1);
}

}  // namespace
}  // namespace tl
