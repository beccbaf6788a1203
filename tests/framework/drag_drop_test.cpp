// The per-object drag tool over a small scene: two copies (one whose Obj_Name does not match its
// object), a "Mold" target and an untagged one, both with a body so the engine reports overlaps.
#include "framework/drag_drop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/drag_fixture.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// DragDrop with its reaction and pouring hooks written down; it takes the DragDrop name in the
// registry, so the scene's copies are these.
class WatchedTool : public DragDrop {
 public:
  std::vector<std::string> reactions;  // names of the "Mold" objects reacted to
  int fills = 0;

 protected:
  void Reaction(GameObject* target) override { reactions.push_back(target->name()); }
  void MixtureFilling() override { ++fills; }
};

ScriptRegistry ToolRegistry() {
  ScriptRegistry r;
  RegisterFrameworkScripts(r);
  EXPECT_TRUE(r.Has("DragDrop")) << "scene files could not name the tool";
  r.Add<WatchedTool>();
  return r;
}

// Scene: "Knife" (-3, 0) with a matching Obj_Name, OffSet (0.5, 0.25, 3) and an inactive child;
// "Brush" (-3, -3) whose Obj_Name is "Paint"; "Pad" (3, 0) tagged "Mold"; "Rock" (3, -3) untagged.
class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = std::make_unique<DragScene>(ToolRegistry(), 1);
    gc_ = &s_->controller();
    knife_ = Tool("knife");
    brush_ = Tool("brush");
  }
  void TearDown() override { EXPECT_THAT(Debug::Warnings(), IsEmpty()); }

  WatchedTool* Tool(const std::string& id) const { return s_->Object(id)->GetScript<WatchedTool>(); }
  GameObject* O(const std::string& id) const { return s_->Object(id); }
  const char* Layer(const std::string& id) const { return O(id)->sprite()->LayerName(); }
  std::string At(const std::string& id) const { return P(O(id)->position()); }
  bool Shown(const std::string& id) const { return O(id)->activeSelf(); }

  std::unique_ptr<DragScene> s_;
  GameController* gc_ = nullptr;
  WatchedTool* knife_ = nullptr;
  WatchedTool* brush_ = nullptr;
};

TEST_F(DragDropTest, PressOnTheToolPicksItWithTheTapSoundOnly) {
  gc_->isActive = true;
  gc_->indicatorPos1 = {9, 9, 0};
  DoMove(O("hand-hint"), {0, 4, 0}, 2);
  s_->Press({-3, 0});
  EXPECT_THAT(s_->Calls(), ElementsAre("OneShotSound 3"));
  EXPECT_FALSE(gc_->isActive);
  EXPECT_FALSE(Shown("hand-hint"));
  EXPECT_FALSE(s_->engine().tweens().IsTweening(O("hand-hint")->handle())) << "the hand hint is killed";
  EXPECT_EQ(P(gc_->indicatorPos1), "(0.04, 0.9, 0)") << "then hand hint off";
  EXPECT_TRUE(Shown("arrow"));
  EXPECT_EQ(P(O("arrow")->localPosition()), "(0.04, 0.9, 0)");
  EXPECT_EQ(P(O("arrow")->eulerAngles()), "(0, 0, -90)");
  EXPECT_TRUE(knife_->stop);
  EXPECT_EQ(knife_->selectedItem, O("knife"));
  EXPECT_STREQ(Layer("knife"), "Mold");
  EXPECT_STREQ(Layer("knife-blade"), "Mold");
  EXPECT_EQ(P(knife_->previousPosition), "(-3, 0, 0)");
  EXPECT_EQ(P(knife_->pos), "(-3, 0, 0)");
  EXPECT_FALSE(brush_->stop);
}

TEST_F(DragDropTest, APressAnywhereTakesTheReturnPointOfEveryIdleTool) {
  O("knife")->SetPosition({-2, 1, 0});  // moved by something else since the last press
  s_->Press({6.5f, -4.5f});
  EXPECT_EQ(P(knife_->pos), "(-2, 1, 0)");
  EXPECT_EQ(P(knife_->location), "(6.5, -4.5, 0)");
  EXPECT_FALSE(knife_->stop);
  EXPECT_THAT(s_->Calls(), IsEmpty());
}

TEST_F(DragDropTest, ReleaseWithoutADropReturnsTheToolButLeavesMoldAndStop) {
  s_->Press({-3, 0});
  gc_->isActive = true;
  O("hand-hint")->SetActive(true);
  s_->Move({0, 1});
  EXPECT_EQ(At("knife"), "(0.5, 1.25, 0)") << "the pointer plus OffSet, z 0";
  EXPECT_FALSE(gc_->isActive);
  EXPECT_FALSE(Shown("hand-hint"));

  s_->Release({0, 1});
  EXPECT_EQ(At("knife"), "(-3, 0, 0)");
  EXPECT_TRUE(knife_->stop);
  EXPECT_EQ(knife_->selectedItem, O("knife"));
  EXPECT_STREQ(Layer("knife"), "Mold");

  // Until a reaction clears stop: no feedback and no arrow on a press, yet the tool still drags.
  s_->ClearCalls();
  gc_->ArrowOff();
  s_->Press({-3, 0});
  EXPECT_THAT(s_->Calls(), IsEmpty());
  EXPECT_FALSE(Shown("arrow"));
  s_->Move({0, -1});
  EXPECT_EQ(At("knife"), "(0.5, -0.75, 0)");
}

TEST_F(DragDropTest, ACopyWhoseObjNameDiffersIgnoresThePointerButNotTheOverlap) {
  s_->Press({-3, -3});
  EXPECT_THAT(s_->Calls(), IsEmpty());
  EXPECT_FALSE(brush_->stop);
  EXPECT_STREQ(Layer("brush"), "Default");
  s_->Move({0, -3});
  EXPECT_EQ(At("brush"), "(-3, -3, 0)");
  s_->Release({0, -3});
  EXPECT_EQ(At("brush"), "(-3, -3, 0)");

  SetDrawLayerRecursive(O("brush"), "Mold");
  gc_->ArrowAt(1, 1, -90);
  O("brush")->SetPosition({3, 0, 0});
  s_->Frame();
  EXPECT_THAT(brush_->reactions, ElementsAre("Pad"));
  EXPECT_STREQ(Layer("brush"), "Default");
  EXPECT_FALSE(Shown("arrow"));
}

// The overlap by the tool's target and state. The tool is picked, released, then put on the
// target by code, so that only the overlap acts in the frame that follows.
struct OverlapCase {
  const char* name;
  const char* target;
  bool allowToDrag;
  bool toDefault;  // sprites back on "Default" and arrow off
  bool reacts;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class DragDropOverlap : public DragDropTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(DragDropOverlap, OnlyAMoldTargetEndsTheDragAndOnlyAnIdleToolReacts) {
  const OverlapCase& c = GetParam();
  s_->Press({-3, 0});
  s_->Release({-3, 0});
  knife_->allowToDrag = c.allowToDrag;
  O("knife")->SetPosition(O(c.target)->position());
  s_->Frame();
  EXPECT_STREQ(Layer("knife"), c.toDefault ? "Default" : "Mold");
  EXPECT_STREQ(Layer("knife-blade"), c.toDefault ? "Default" : "Mold");
  EXPECT_EQ(Shown("arrow"), !c.toDefault);
  EXPECT_EQ(knife_->reactions.size(), c.reacts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragDropOverlap,
                         ::testing::Values(OverlapCase{"MoldTarget", "pad", true, true, true},
                                           OverlapCase{"MoldTargetDuringAReaction", "pad", false, true, false},
                                           OverlapCase{"UntaggedTarget", "rock", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragDropTest, DraggedOntoTheTargetItReactsOncePerOverlap) {
  s_->Press({-3, 0});
  s_->Move({1, -0.25f});  // the knife at (1.5, 0) touches the pad's left edge at x 2
  EXPECT_THAT(knife_->reactions, ElementsAre("Pad"));
  s_->Move({1.5f, -0.25f});
  s_->Frames(3);
  EXPECT_THAT(knife_->reactions, ElementsAre("Pad")) << "still the same overlap";
}

TEST_F(DragDropTest, PouringRunsEveryFrameWhileIsJugAfterThePress) {
  s_->Frames(3);
  EXPECT_EQ(knife_->fills, 0);
  knife_->isJug = true;
  s_->Press({-3, 0});
  s_->Frames(2);
  EXPECT_EQ(knife_->fills, 3);
  EXPECT_TRUE(knife_->stop) << "the press ran in its frame too";
  EXPECT_EQ(brush_->fills, 0);
}

}  // namespace
}  // namespace tl
