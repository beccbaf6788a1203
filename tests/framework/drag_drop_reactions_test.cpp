// The per-object tools' reactions by name over a scene with all of them: the cutter's and glue's
// four-drop series and resting places, the scissors' two cuts, and the jug filling the water.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "framework/drag_drop.h"
#include "framework/drag_fixture.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// Scene: "Cutter" (-6, 3) and "Glue" (-6, 1.5) for the four mounted sticks (Items2[0..3], "Mold",
// only stick 0's collider on); "Scissor" (-6, -0.5) for two ropes on a rack; "Jug" (-6, -3) for
// the cup, with the water level 1 high; "Glue1" (-4, 1.5) for the paper; "Glass" (-4, -2) for the stand.
class DragDropReactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = std::make_unique<DragScene>(MakeScriptRegistry(), 3);
    gc_ = &s_->controller();
  }
  void TearDown() override { EXPECT_THAT(Debug::Warnings(), IsEmpty()); }

  GameObject* O(const std::string& id) const { return s_->Object(id); }
  DragDrop* Tool(const std::string& id) const { return O(id)->GetScript<DragDrop>(); }
  // A player's drag of the tool onto a target: press on it, two held frames to the target, release.
  void DragOnto(const std::string& tool, const std::string& target) {
    const Vec2 from = O(tool)->position().xy();
    const Vec2 to = O(target)->position().xy();
    s_->Press(from);
    s_->Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    s_->Move(to);
    s_->Release(to);
  }
  void Seconds(double t) { s_->Frames(static_cast<int>(t * 60 + 0.5)); }
  static void ExpectNear(Vec3 at, Vec3 want) {
    EXPECT_NEAR(at.x, want.x, 1e-4f);
    EXPECT_NEAR(at.y, want.y, 1e-4f);
  }

  std::unique_ptr<DragScene> s_;
  GameController* gc_ = nullptr;
};

struct SeriesCase {
  const char* tool;
  int shownChild;  // the stick's child that shows the work done
  Vec3 rest;
  int nextButton, doneButton;
};
void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.tool; }

class DragDropSeries : public DragDropReactionTest, public ::testing::WithParamInterface<SeriesCase> {};

TEST_P(DragDropSeries, WorksTheFourSticksInOrderThenRestsOffTheTable) {
  const SeriesCase& c = GetParam();
  const std::string id = c.tool[0] == 'C' ? "cutter" : "glue";
  DragDrop* tool = Tool(id);
  O("btn" + std::to_string(c.doneButton))->SetActive(true);
  const Vec3 home = O(id)->position();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string stick = "stick" + std::to_string(i);
    ASSERT_TRUE(O(stick)->collider()->enabled);
    DragOnto(id, stick);
    EXPECT_EQ(tool->counter, (i + 1) % 4 == 0 ? 4 : i + 1);
    EXPECT_FALSE(tool->allowToDrag);
    EXPECT_FALSE(O(stick)->collider()->enabled);
    // A drag onto the next stick during the chain changes nothing.
    if (i < 3) O("stick" + std::to_string(i + 1))->collider()->enabled = false;
    Seconds(2.6);  // 1 s to the stick, 1 s of work, 0.5 s back
    EXPECT_FALSE(O(stick)->sprite()->enabled);
    EXPECT_TRUE(O(stick + "-a" + std::to_string(c.shownChild))->activeSelf());
    EXPECT_TRUE(tool->allowToDrag);
    if (i < 3) {
      ExpectNear(O(id)->position(), home);
      EXPECT_TRUE(O(id)->collider()->enabled);
      EXPECT_FALSE(tool->stop);
      EXPECT_TRUE(O("stick" + std::to_string(i + 1))->collider()->enabled) << "the next stick";
      EXPECT_TRUE(gc_->isActive) << "hand hint at the next stick";
    }
  }
  if (c.tool[0] == 'C') {
    EXPECT_EQ(O("stick0-a5")->parent(), nullptr) << "the cut-off end is detached";
  }
  Seconds(1.1);
  ExpectNear(O(id)->position(), c.rest);
  EXPECT_EQ(tool->counter, 0);
  EXPECT_FALSE(O(id)->collider()->enabled);
  EXPECT_TRUE(O("btn" + std::to_string(c.nextButton))->activeSelf());
  EXPECT_FALSE(O("btn" + std::to_string(c.doneButton))->activeSelf());
  // Resting, it can no longer be picked or dragged.
  const Vec3 rest = O(id)->position();
  s_->Press(rest.xy());
  s_->Move({0, 0});
  s_->Release({0, 0});
  EXPECT_EQ(P(O(id)->position()), P(rest));
}

INSTANTIATE_TEST_SUITE_P(Tools, DragDropSeries,
                         ::testing::Values(SeriesCase{"Cutter", 5, {-6.24f, -1.33f, 0}, 2, 1},
                                           SeriesCase{"Glue", 3, {6.99f, 1.99f, 0}, 3, 2}),
                         [](const auto& info) { return std::string(info.param.tool); });

TEST_F(DragDropReactionTest, CutterLeavesTheFirstStickForTheGlue) {
  for (int i = 0; i < 4; ++i) {
    DragOnto("cutter", "stick" + std::to_string(i));
    Seconds(2.6);
  }
  EXPECT_TRUE(O("stick0")->collider()->enabled);
}

TEST_F(DragDropReactionTest, ScissorsCutTheSecondRopeOnlyAfterTheFirstChain) {
  DragDrop* scissor = Tool("scissor");
  const Vec3 home = O("scissor")->position();
  const float itemY = O("item3")->position().y;
  DragOnto("scissor", "rope0");
  EXPECT_EQ(scissor->counter, 1);
  Seconds(1.5);
  // Mid-chain: a drag onto the second rope does not move the tool, and the rope stays.
  DragOnto("scissor", "rope1");
  EXPECT_EQ(scissor->counter, 1);
  EXPECT_EQ(O("rope1")->parent(), O("rack"));
  Seconds(1.6);  // the chain's 3 s are over
  EXPECT_EQ(O("rope0")->parent(), nullptr);
  EXPECT_TRUE(O("rope0")->body()->dynamic) << "the cut rope falls";
  EXPECT_FALSE(O("rope0-knot")->activeSelf());
  ExpectNear(O("scissor")->position(), home);
  EXPECT_TRUE(scissor->allowToDrag);
  EXPECT_FLOAT_EQ(O("item3")->position().y, itemY) << "moves down only at the second cut";

  DragOnto("scissor", "rope1");
  EXPECT_EQ(scissor->counter, 2);
  Seconds(3.1);
  EXPECT_EQ(O("rope1")->parent(), nullptr);
  EXPECT_FLOAT_EQ(O("item3")->position().y, itemY - 0.5f);
  EXPECT_FALSE(O("scissor")->activeSelf());
  EXPECT_TRUE(O("item0")->collider()->enabled);
}

// The rope goes while the scissors are on their way: the chain holds it by handle, so nothing
// touches the removed rope, and the scissors still come home ready for the next cut.
TEST_F(DragDropReactionTest, ARopeRemovedMidCutLeavesTheScissorsReadyAtHome) {
  DragDrop* scissor = Tool("scissor");
  const Vec3 home = O("scissor")->position();
  DragOnto("scissor", "rope0");
  Seconds(1.2);  // at the rope, cutting
  Destroy(O("rope0"));
  Seconds(2.0);
  EXPECT_EQ(O("rope0"), nullptr);
  ExpectNear(O("scissor")->position(), home);
  EXPECT_TRUE(scissor->allowToDrag);
  EXPECT_FALSE(scissor->stop);
  EXPECT_TRUE(O("scissor")->collider()->enabled);
}

TEST_F(DragDropReactionTest, JugFillsTheWaterAtHalfAUnitPerSecondAndStopsAtExactly215) {
  DragDrop* jug = Tool("jug");
  DragOnto("jug", "cup");
  Seconds(1.55);  // 1 s to the spout, 0.5 s tipping
  ASSERT_TRUE(jug->isJug);
  EXPECT_TRUE(O("jug-wet")->activeSelf());
  EXPECT_FALSE(O("jug-dry")->activeSelf());
  const float start = O("water")->sprite()->size.y;
  Seconds(1);
  EXPECT_NEAR(O("water")->sprite()->size.y - start, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(O("water")->sprite()->size.x, 0.8f) << "only the height grows";
  Seconds(1.5);
  EXPECT_FALSE(jug->isJug);
  EXPECT_EQ(O("water")->sprite()->size.y, 2.15f);
  Seconds(2.5);  // the jug tips back and returns; the narration starts
  EXPECT_EQ(O("water")->sprite()->size.y, 2.15f);
  EXPECT_FALSE(O("jug")->activeSelf());
  EXPECT_TRUE(O("item0")->collider()->enabled);
  // The pouring loop that started stops again (stopping a channel ignores the index).
  EXPECT_THAT(s_->Calls(), Contains("AudioSourceLoop 11 true"));
  EXPECT_THAT(s_->Calls(), Contains("AudioSourceLoop 1 false"));
  // The narration's last step brings the fire loop and the applause.
  s_->ClearCalls();
  Seconds(2.2);
  EXPECT_EQ(P(O("dialog")->localScale()), "(1, 1, 0)");
  EXPECT_THAT(s_->Calls(), Contains("AudioFireLoop 23 true"));
  EXPECT_THAT(s_->Calls(), Contains("OneShotSound 19"));
}

TEST_F(DragDropReactionTest, SingleGlueReactsOnceWithoutCountingThenLeavesTheTable) {
  DragDrop* glue = Tool("glue1");
  DragOnto("glue1", "paper");
  EXPECT_FALSE(glue->allowToDrag);
  EXPECT_FALSE(O("glue1")->collider()->enabled);
  Seconds(3.6);  // above the anchor, onto it, the drop, up again, off the table
  EXPECT_EQ(glue->counter, 0);
  EXPECT_TRUE(O("paper-glued")->activeSelf());
  EXPECT_EQ(P(O("glue1-drop")->localScale()), "(0, 0, 1)");
  EXPECT_FALSE(O("glue1")->activeSelf());
  EXPECT_TRUE(O("btn2")->activeSelf());
  EXPECT_TRUE(O("paper")->collider()->enabled);
  EXPECT_FALSE(glue->allowToDrag) << "this copy does not react again";
  EXPECT_TRUE(glue->stop);
}

TEST_F(DragDropReactionTest, GlassGoesUnderItsPlaceAndOpensTheNextStep) {
  DragOnto("glass", "stand");
  EXPECT_FALSE(O("stand")->collider()->enabled);
  Seconds(2.1);
  ExpectNear(O("glass")->position(), {5, 1 - 2.5f, 0});
  EXPECT_TRUE(O("btn5")->activeSelf());
  EXPECT_TRUE(O("item0")->collider()->enabled);
  EXPECT_FALSE(O("glass")->collider()->enabled);
}

}  // namespace
}  // namespace tl
