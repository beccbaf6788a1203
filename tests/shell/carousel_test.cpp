// The selection carousel on a small scroll view made in code: the start page from the last
// experiment, the layout, the controls at both ends, and where a drag comes to rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/game.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shell/scenes.h"
#include "shell/scroll_snap_rect.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kDirectionWarning =
    "Confusing setting of horizontal/vertical direction. Default set to horizontal.";

// Ten pages on a 6 x 4 view standing off the origin, so that a page is 600 canvas units wide and
// any mix-up between the view's own position and the container's shows.
class CarouselTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kViewAt{2.0f, -0.5f};
  static constexpr float kPage = 6;  // world units

  void SetUp() override { Debug::Clear(); }

  // Builds the carousel; it starts on the next frame. pageer: the services object's experiment
  // number, or none at all.
  void Build(std::optional<int> pageer = std::nullopt, int pages = 10, bool horizontal = true, bool vertical = false) {
    if (pageer) t_.AddScripted<GameManager>("Services")->pageer = *pageer;
    view_ = t_->CreateObject("Carousel");
    view_->SetPosition(kViewAt);
    container_ = t_->CreateObject("Pages", view_);
    for (int i = 0; i < pages; ++i) t_->CreateObject("Page" + std::to_string(i), container_);
    ScrollView& sv = view_->AddScrollView();
    sv.size = {kPage, 4};
    sv.content = container_;
    sv.horizontal = horizontal;
    sv.vertical = vertical;
    snap_ = static_cast<ScrollSnapRect*>(&view_->AddScript(std::make_unique<ScrollSnapRect>()));
  }
  void Start(std::optional<int> pageer = std::nullopt) {
    Build(pageer);
    t_.Frame();
  }

  // A control made in code at `at`, 1 x 1.
  GameObject* Control(const std::string& name, Vec2 at) {
    GameObject* c = t_->CreateObject(name);
    c->SetPosition(at);
    c->AddSprite().size = {1, 1};
    c->AddButton();
    return c;
  }
  void Tap(Vec2 at) {
    t_.Press(at);
    t_.Release(at);
  }

  // Frames until the easing is over; false when it goes on for more than `limit`.
  bool Settle(int limit = 240) {
    for (int n = 0; n < limit; ++n) {
      if (!snap_->Easing()) return true;
      t_.Frame();
    }
    return !snap_->Easing();
  }

  // The page whose centre stands at the view's centre, -1 when none does.
  int PageShown() const {
    for (int i = 0; i < container_->childCount(); ++i) {
      const Vec3 p = container_->GetChild(i)->position();
      if (std::fabs(p.x - kViewAt.x) < 1e-3f && std::fabs(p.y - kViewAt.y) < 1e-3f) return i;
    }
    return -1;
  }

  // A horizontal drag near the view's right edge: it begins 0.2 to the left of the press, then
  // the content travels `distance` (world units, positive to the left) and the finger lets go
  // `frames` frames after the drag began.
  void Flick(float distance, int frames) {
    const float y = kViewAt.y;
    const float begin = kViewAt.x + 2.5f;
    t_.Press({begin + 0.2f, y});
    t_.Move({begin, y});  // past the 0.15 threshold: the drag begins in this frame
    for (int i = 1; i < frames; ++i) t_.Move({begin - distance * static_cast<float>(i) / (frames - 1), y});
    t_.Release({begin - distance, y});
  }

  TestEngine t_;
  GameObject* view_ = nullptr;
  GameObject* container_ = nullptr;
  ScrollSnapRect* snap_ = nullptr;
};

// ---- start page ----------------------------------------------------------------------------

struct StartCase {
  std::optional<int> pageer;  // none: no services object (the scene opened on its own)
  int page;
  std::vector<std::string> log;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << "pageer " << (c.pageer ? *c.pageer : -1); }

class CarouselStart : public CarouselTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CarouselStart, OpensOnThePageOfTheLastExperiment) {
  Start(GetParam().pageer);
  EXPECT_EQ(snap_->startingPage, GetParam().page);
  EXPECT_EQ(snap_->CurrentPage(), GetParam().page);
  EXPECT_EQ(PageShown(), GetParam().page);
  EXPECT_FALSE(snap_->Easing()) << "the start page shows at once";
  EXPECT_THAT(Debug::Lines(), ::testing::ContainerEq(GetParam().log));
}

INSTANTIATE_TEST_SUITE_P(Pageer, CarouselStart,
                         ::testing::Values(StartCase{2, 0, {}},       // a fresh run
                                           StartCase{3, 1, {"3"}},    // back from experiment 1
                                           StartCase{11, 9, {"11"}},  // experiment 9
                                           StartCase{12, 9, {"12"}},  // experiment 10: the last page
                                           StartCase{40, 9, {"40"}},  // past the last page
                                           StartCase{std::nullopt, 0, {}}));

// The selection's pages are repeated from one entry of its scene file and all stand at the
// content's origin; the frame the scene loads in is drawn before the carousel starts, and must not
// show them stacked.
TEST(CarouselPages, StandSideBySideFromTheirAwakeUntilTheCarouselStarts) {
  Game game(GameSetup{});
  game.engine().LoadSceneNow(kSelectionScene);
  const ScrollSnapRect* carousel = game.engine().FindScript<ScrollSnapRect>();
  ASSERT_NE(carousel, nullptr);
  const ScrollView* view = carousel->gameObject()->scrollView();
  ASSERT_TRUE(view && view->content && view->content->childCount() > 1);
  for (int i = 0; i < view->content->childCount(); ++i)
    EXPECT_FLOAT_EQ(view->content->GetChild(i)->localPosition().x, static_cast<float>(i) * view->size.x) << i;
}

TEST_F(CarouselTest, EveryPageShowsCentredOneViewWidthFromTheNext) {
  Start();
  ASSERT_EQ(snap_->PageCount(), 10);
  for (int p = 0; p < 10; ++p) {
    snap_->SetPage(p);
    EXPECT_EQ(PageShown(), p);
    EXPECT_FLOAT_EQ(snap_->ContainerPosition().x, snap_->PagePositions()[p].x);
    if (p + 1 < 10) {
      EXPECT_NEAR(container_->GetChild(p + 1)->position().x, kViewAt.x + kPage, 1e-3f);
    }
  }
  snap_->SetPage(-3);
  EXPECT_EQ(PageShown(), 0);
  snap_->SetPage(14);
  EXPECT_EQ(PageShown(), 9);
}

TEST_F(CarouselTest, HalfWayBetweenTwoPagesTheLowerIsNearest) {
  Start();
  const Vec3 p4 = container_->position() - Vec3{4 * kPage, 0};
  container_->SetPosition(p4 - Vec3{kPage / 2, 0});
  EXPECT_EQ(snap_->GetNearestPage(), 4);
  container_->SetPosition(p4 - Vec3{kPage / 2 + 0.01f, 0});
  EXPECT_EQ(snap_->GetNearestPage(), 5);
}

// ---- direction -----------------------------------------------------------------------------

struct DirectionCase {
  bool horizontal, vertical;
  bool pagesAcross;  // the carousel lays the pages out left to right
  bool warns;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << "h " << c.horizontal << " v " << c.vertical; }

class CarouselDirection : public CarouselTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(CarouselDirection, FollowsTheScrollViewAndFallsBackToHorizontal) {
  Build(std::nullopt, 3, GetParam().horizontal, GetParam().vertical);
  t_.Frame();
  EXPECT_EQ(snap_->Horizontal(), GetParam().pagesAcross);
  const Vec3 second = container_->GetChild(1)->position();
  if (GetParam().pagesAcross)
    EXPECT_NEAR(second.x, kViewAt.x + kPage, 1e-3f);
  else
    EXPECT_NEAR(second.y, kViewAt.y - 4, 1e-3f) << "pages go down, one view height apart";
  if (GetParam().warns)
    EXPECT_THAT(Debug::Warnings(), ElementsAre(kDirectionWarning));
  else
    EXPECT_THAT(Debug::Warnings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ScrollView, CarouselDirection,
                         ::testing::Values(DirectionCase{true, false, true, false},
                                           DirectionCase{false, true, false, false},
                                           DirectionCase{true, true, true, true},
                                           DirectionCase{false, false, true, true}));

TEST_F(CarouselTest, AnUpwardFlickOnAVerticalCarouselShowsTheNextPage) {
  Build(std::nullopt, 3, false, true);
  t_.Frame();
  const float x = kViewAt.x;
  t_.Press({x, -1.8f});
  t_.Move({x, -1.6f});
  t_.Move({x, -0.6f});
  t_.Move({x, 0.4f});
  t_.Release({x, 0.4f});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(snap_->CurrentPage(), 1);
  EXPECT_EQ(PageShown(), 1);
}

// ---- previous and next controls -------------------------------------------------------------

TEST_F(CarouselTest, ControlsEaseOnePageAndStopAtBothEnds) {
  Build(3);  // page 1
  snap_->prevButton = Control("Prev", {-6, 3});
  snap_->nextButton = Control("Next", {6, 3});
  t_.Frame();

  Tap({6, 3});
  EXPECT_EQ(snap_->CurrentPage(), 2);
  EXPECT_TRUE(snap_->Easing());
  Tap({6, 3});  // during the easing: the target moves on
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PageShown(), 3);
  EXPECT_FLOAT_EQ(snap_->ContainerPosition().x, snap_->PagePositions()[3].x) << "lands exactly";
  EXPECT_EQ(view_->scrollView()->velocity.x, 0);

  for (int i = 0; i < 4; ++i) Tap({-6, 3});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PageShown(), 0);
  // Previous on the first page: the same page, nothing moves.
  const Vec3 before = container_->position();
  Tap({-6, 3});
  EXPECT_EQ(snap_->CurrentPage(), 0);
  t_.Frames(10);
  EXPECT_EQ(container_->position(), before);
  EXPECT_FALSE(snap_->Easing());

  snap_->SetPage(9);
  Tap({6, 3});
  EXPECT_EQ(snap_->CurrentPage(), 9);
  const Vec3 last = container_->position();
  t_.Frames(10);
  EXPECT_EQ(container_->position(), last);
}

// ---- where a drag ends ----------------------------------------------------------------------

struct FlickCase {
  const char* name;
  float distance;  // world units the content travels, positive to the left
  int frames;      // from the drag's beginning to the release
  int page;        // from page 4
};
void PrintTo(const FlickCase& c, std::ostream* os) { *os << c.name; }

class CarouselFlick : public CarouselTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(CarouselFlick, RestsOnThePageItShould) {
  Start(6);  // page 4
  Flick(GetParam().distance, GetParam().frames);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(snap_->CurrentPage(), GetParam().page);
  EXPECT_EQ(PageShown(), GetParam().page);
  EXPECT_FLOAT_EQ(snap_->ContainerPosition().x, snap_->PagePositions()[GetParam().page].x);
  EXPECT_EQ(view_->scrollView()->velocity.x, 0) << "no inertia after the snap";
}

// 100 canvas units = 1 world unit; 0.3 s = 18 frames at 60 Hz.
INSTANTIATE_TEST_SUITE_P(Drags, CarouselFlick,
                         ::testing::Values(FlickCase{"FastLeftShowsTheNext", 1.5f, 6, 5},
                                           FlickCase{"FastRightShowsThePrevious", -1.5f, 6, 3},
                                           FlickCase{"ExactlyTheThresholdDistanceIsNoSwipe", 1.0f, 6, 4},
                                           FlickCase{"JustPastTheThresholdDistance", 1.1f, 6, 5},
                                           FlickCase{"ExactlyTheThresholdTimeIsNoSwipe", 1.5f, 18, 4},
                                           FlickCase{"OneFrameUnderTheThresholdTime", 1.5f, 17, 5},
                                           FlickCase{"MoreThanAPageFastGoesToTheNearest", 9.5f, 6, 6},
                                           FlickCase{"MoreThanAPageFastToTheRight", -9.5f, 6, 2},
                                           FlickCase{"TwoWholePagesFast", 12.0f, 6, 6},
                                           FlickCase{"SlowUnderHalfAPageStays", 2.5f, 60, 4},
                                           FlickCase{"SlowOverHalfAPageMovesOn", 3.5f, 60, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarouselTest, AFastFlickEasesStraightToThePageWithoutOvershoot) {
  Start(6);
  Flick(2.5f, 4);  // fast: the scroll view has a release speed of several pages a second
  const float target = snap_->PagePositions()[5].x;
  float previous = snap_->ContainerPosition().x;
  ASSERT_GT(previous, target);
  int frames = 0;
  while (snap_->Easing() && frames < 240) {
    t_.Frame();
    ++frames;
    const float x = snap_->ContainerPosition().x;
    EXPECT_GE(x, target) << "past the page at frame " << frames;
    EXPECT_LE(x, previous) << "turned back at frame " << frames;
    previous = x;
  }
  EXPECT_LT(frames, 60) << "the easing alone brings it there within a second";
  EXPECT_FLOAT_EQ(snap_->ContainerPosition().x, target);
}

TEST_F(CarouselTest, ADragDuringTheEasingStopsIt) {
  Start(6);
  snap_->NextScreen();
  t_.Frames(3);
  ASSERT_TRUE(snap_->Easing());
  const float y = kViewAt.y;
  t_.Press({2, y});  // the press alone does not stop it
  t_.Move({2.5f, y});
  EXPECT_FALSE(snap_->Easing());
  const Vec3 held = container_->position();
  t_.Frames(20);
  EXPECT_EQ(container_->position(), held) << "the content stays under the finger";
  t_.Move({3.5f, y});
  EXPECT_NEAR(container_->position().x, held.x + 1.0f, 1e-4f);
  // Let go after a long hold: no swipe, so the nearest page, which is still page 4.
  t_.Release({3.5f, y});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PageShown(), 4);
}

TEST_F(CarouselTest, WithoutPagesNothingMovesAndNothingBreaks) {
  Build(5, 0);
  t_.Frame();
  EXPECT_EQ(snap_->PageCount(), 0);
  snap_->NextScreen();
  snap_->PreviousScreen();
  snap_->SetPage(2);
  EXPECT_FALSE(snap_->Easing());
  Flick(1.5f, 6);
  t_.Frames(5);
  EXPECT_FALSE(snap_->Easing());
}

}  // namespace
}  // namespace tl
