// The web host's pointer rules, natively: CSS pixels to drawable pixels, the first finger only,
// mouse and touch not mixed, and a pointer lifted when the page loses it.
#include "platform/host/web/pointer_tracker.h"

#include <gtest/gtest.h>

namespace tl {
namespace {

using Type = InputEvent::Type;

struct Expected {
  Type type;
  float x, y;
};

void ExpectEvents(const std::vector<InputEvent>& got, std::initializer_list<Expected> want) {
  ASSERT_EQ(got.size(), want.size());
  size_t i = 0;
  for (const Expected& w : want) {
    EXPECT_EQ(got[i].type, w.type) << "event " << i;
    EXPECT_EQ(got[i].pointer, 0) << "event " << i;
    EXPECT_FLOAT_EQ(got[i].screen.x, w.x) << "event " << i;
    EXPECT_FLOAT_EQ(got[i].screen.y, w.y) << "event " << i;
    ++i;
  }
}

class PointerTrackerTest : public ::testing::Test {
 protected:
  PointerTrackerTest() { tracker.SetScale(3, 2.5f); }
  PointerTracker tracker;
  std::vector<InputEvent> out;
};

TEST_F(PointerTrackerTest, FirstFingerInDrawablePixels) {
  tracker.TouchStart(7, {10, 20}, out);
  tracker.TouchMove(7, {11, 22}, out);
  tracker.TouchEnd(7, {12, 24}, out);
  ExpectEvents(out, {{Type::PointerDown, 30, 50}, {Type::PointerMove, 33, 55}, {Type::PointerUp, 36, 60}});
  EXPECT_FALSE(tracker.Held());
}

TEST_F(PointerTrackerTest, LaterFingersIgnoredUntilTheFirstLifts) {
  tracker.TouchStart(1, {10, 10}, out);
  tracker.TouchStart(2, {50, 50}, out);
  tracker.TouchMove(2, {60, 60}, out);
  tracker.TouchEnd(2, {60, 60}, out);  // the second finger's end must not release the first
  EXPECT_TRUE(tracker.Held());
  tracker.TouchMove(1, {20, 20}, out);
  tracker.TouchEnd(1, {20, 20}, out);
  tracker.TouchStart(2, {40, 40}, out);  // a finger down after that is the pointer
  ExpectEvents(out, {{Type::PointerDown, 30, 25},
                     {Type::PointerMove, 60, 50},
                     {Type::PointerUp, 60, 50},
                     {Type::PointerDown, 120, 100}});
}

TEST_F(PointerTrackerTest, MouseDragsButDoesNotHover) {
  tracker.MouseMove({5, 5}, out);
  tracker.MouseUp({5, 5}, out);
  tracker.MouseDown({10, 10}, out);
  tracker.MouseMove({12, 10}, out);
  tracker.MouseUp({14, 10}, out);
  tracker.MouseMove({20, 20}, out);
  ExpectEvents(out, {{Type::PointerDown, 30, 25}, {Type::PointerMove, 36, 25}, {Type::PointerUp, 42, 25}});
}

TEST_F(PointerTrackerTest, MouseAndTouchDoNotMix) {
  tracker.TouchStart(1, {10, 10}, out);
  tracker.MouseDown({30, 30}, out);
  tracker.MouseMove({31, 31}, out);
  tracker.MouseUp({31, 31}, out);  // must not release the finger
  EXPECT_TRUE(tracker.Held());
  tracker.TouchEnd(1, {10, 10}, out);
  tracker.MouseDown({20, 20}, out);
  tracker.TouchStart(2, {40, 40}, out);
  tracker.TouchEnd(2, {40, 40}, out);  // must not release the mouse
  EXPECT_TRUE(tracker.Held());
  ExpectEvents(out, {{Type::PointerDown, 30, 25}, {Type::PointerUp, 30, 25}, {Type::PointerDown, 60, 50}});
}

TEST_F(PointerTrackerTest, LiftReleasesWhereThePointerWasLastSeen) {
  tracker.Lift(out);  // nothing held: nothing to release
  tracker.TouchStart(1, {10, 10}, out);
  tracker.TouchMove(1, {20, 10}, out);
  tracker.Lift(out);
  tracker.TouchEnd(1, {30, 10}, out);  // the finger's own end comes too late and counts no more
  ExpectEvents(out, {{Type::PointerDown, 30, 25}, {Type::PointerMove, 60, 25}, {Type::PointerUp, 60, 25}});
  EXPECT_FALSE(tracker.Held());
}

}  // namespace
}  // namespace tl
