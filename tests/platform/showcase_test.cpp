// Showcases: objects drawn a second time, fitted into another object's sprite rectangle at its draw
// order, while the originals stay where they are.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/counting_backend.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

struct Quad {
  Rect r;
  uint32_t rgba;
};

class ShowcaseTest : public ::testing::Test {
 protected:
  ShowcaseTest() {
    engine_->SetScreenSize(1500, 1000);
    // The frame: 4 x 2 at (2, 1), on the overlay; a grey sprite draws between the room and it.
    frame_ = Plain("Frame", {2, 1}, {4, 2}, {1, 1, 1, 0}, DrawLayer::Overlay, 10);
    Plain("Between", {-6, 4}, {0.5f, 0.5f}, kGrey, DrawLayer::Overlay, 5);
    // The build: red over blue, side by side, 3 x 1 in all; a hidden green part far away.
    build_ = engine_->CreateObject("Build");
    build_->SetLocalPosition({-5, -3, 0});
    Plain("Red", {0, 0}, {1, 1}, kRed, DrawLayer::Default, 2, build_);
    Plain("Blue", {2, 0}, {1, 1}, kBlue, DrawLayer::Default, 1, build_);
    Plain("Hidden", {10, 10}, {5, 5}, kGreen, DrawLayer::Default, 3, build_)->SetActive(false);
  }

  GameObject* Plain(const char* name, Vec2 at, Vec2 size, Color color, DrawLayer layer, int order,
                    GameObject* parent = nullptr) {
    GameObject* o = engine_->CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    Sprite& s = o->AddSprite();
    s.size = size;
    s.color = color;
    s.layer = layer;
    s.order = order;
    return o;
  }

  std::vector<Quad> Draw() {
    engine_->Draw(canvas_);
    std::vector<Quad> quads;
    const auto& v = canvas_.List().Vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
      Rect r{v[i].x, v[i].y, v[i].x, v[i].y, false};
      for (size_t k = i; k < i + 4; ++k) {
        r.minX = std::min(r.minX, v[k].x), r.maxX = std::max(r.maxX, v[k].x);
        r.minY = std::min(r.minY, v[k].y), r.maxY = std::max(r.maxY, v[k].y);
      }
      quads.push_back({r, v[i].rgba});
    }
    return quads;
  }
  // Indices of the quads in this colour, in draw order.
  static std::vector<size_t> Of(const std::vector<Quad>& quads, Color c) {
    std::vector<size_t> at;
    for (size_t i = 0; i < quads.size(); ++i)
      if (quads[i].rgba == PackColor(c)) at.push_back(i);
    return at;
  }
  static void ExpectRect(const Rect& r, float minX, float minY, float maxX, float maxY) {
    EXPECT_NEAR(r.minX, minX, 1e-4);
    EXPECT_NEAR(r.minY, minY, 1e-4);
    EXPECT_NEAR(r.maxX, maxX, 1e-4);
    EXPECT_NEAR(r.maxY, maxY, 1e-4);
  }

  TestEngine engine_;
  CountingBackend backend_;
  Canvas canvas_{&backend_, "/nonexistent-art", "/nonexistent.ttf"};
  GameObject* frame_ = nullptr;
  GameObject* build_ = nullptr;
};

TEST_F(ShowcaseTest, TheBuildFillsTheFrameAtOneScaleInItsOwnOrderAboveWhatTheFrameCovers) {
  engine_->SetShowcase(frame_, {build_});
  const std::vector<Quad> quads = Draw();
  const auto red = Of(quads, kRed), blue = Of(quads, kBlue), grey = Of(quads, kGrey);
  ASSERT_EQ(red.size(), 2u) << "where it stands and in the frame";
  ASSERT_EQ(blue.size(), 2u);
  ASSERT_EQ(grey.size(), 1u);
  EXPECT_TRUE(Of(quads, kGreen).empty()) << "a hidden part is not shown";
  EXPECT_TRUE(Of(quads, {1, 1, 1, 0}).empty()) << "the frame's own picture gives way";

  ExpectRect(quads[red[0]].r, -5.5f, -3.5f, -4.5f, -2.5f);
  // 3 x 1 into 4 x 2: the width decides (4/3), centred on the frame; the hidden part takes no room.
  const float s = 4.0f / 3;
  ExpectRect(quads[blue[1]].r, 4 - s, 1 - s / 2, 4, 1 + s / 2);
  ExpectRect(quads[red[1]].r, 0, 1 - s / 2, s, 1 + s / 2);
  EXPECT_LT(blue[1], red[1]) << "the build's own order holds inside the frame";
  EXPECT_GT(blue[1], grey[0]) << "drawn at the frame's place in the overlay";
}

TEST_F(ShowcaseTest, FollowsTheFrameAndEndsWhenTheFrameHidesOrTheListIsEmpty) {
  engine_->SetShowcase(frame_, {build_});
  frame_->SetLocalScale({0.5f, 0.5f, 1});  // a card halfway through popping open
  std::vector<Quad> quads = Draw();
  ASSERT_EQ(Of(quads, kRed).size(), 2u);
  // Half of the full fit (0 .. 4/3 across, 4/3 high), about the frame's centre.
  ExpectRect(quads[Of(quads, kRed)[1]].r, 1, 1 - 1.0f / 3, 2 - 1.0f / 3, 1 + 1.0f / 3);

  frame_->SetActive(false);
  EXPECT_EQ(Of(Draw(), kRed).size(), 1u) << "only where it stands";

  frame_->SetActive(true);
  engine_->SetShowcase(frame_, {});
  quads = Draw();
  EXPECT_EQ(Of(quads, kRed).size(), 1u);
  EXPECT_EQ(Of(quads, {1, 1, 1, 0}).size(), 1u) << "the frame draws its own picture again";
}

}  // namespace
}  // namespace tl
