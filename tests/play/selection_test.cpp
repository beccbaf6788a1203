// The real selection scene: the carousel opens on the last experiment's page, swipes and the
// arrows page it, each page's play control opens its experiment, and the rate-us prompt comes on
// the fifth visit, pauses the scene and lets the player rate or carry on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"
#include "shell/grown_up_gate.h"
#include "shell/rate_us_script.h"
#include "shell/scroll_snap_rect.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Controls of scene 2, in world units.
constexpr Vec2 kPrev{-6.55f, 0.25f}, kNext{6.55f, 0.25f}, kHome{-6.7f, 4.2f};
constexpr Vec2 kPagePlay{3.2f, 0.1f};  // the play control of the page at rest
constexpr Vec2 kRateNow{-2.0f, -1.95f}, kRateLater{2.3f, -1.95f};
constexpr int kSelection = 2, kLoading = 0;

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    RateUsScript::iterationCounter = 0;  // a fresh run
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(1);  // the menu makes the services object
    game_->Frame();
    services_ = GameManager::Instance();
    ASSERT_NE(services_, nullptr);
  }

  // One more arrival in the selection scene, with `pageer` as the experiment chosen last.
  void Visit(int pageer = 2) {
    services_->pageer = pageer;
    game_->engine().RequestSceneLoad(kSelection);
    game_->Frames(2);  // the load at the end of the first, the scripts' start in the second
    ASSERT_EQ(game_->engine().ActiveSceneIndex(), kSelection);
    carousel_ = game_->engine().FindScript<ScrollSnapRect>();
    ASSERT_NE(carousel_, nullptr);
  }

  void Tap(Vec2 p) { game_->Tap(p.x, p.y); }
  void Settle() {
    for (int n = 0; carousel_->Easing(); ++n) {
      ASSERT_LT(n, 600) << "the carousel does not come to rest";
      game_->Frame();
    }
  }
  // The experiment page (1..10) standing in the middle of the screen, 0 when none does.
  int PageShown() const {
    for (int n = 1; n <= 10; ++n) {
      const GameObject* page = game_->engine().FindById("page-" + std::to_string(n));
      if (page && std::fabs(page->position().x) < 1e-3f) return n;
    }
    return 0;
  }
  GameObject& Object(const std::string& id) {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  // Plays the page at rest; returns the scene number it asked for (through the loading scene).
  int PlayShownPage() {
    Tap(kPagePlay);
    return game_->engine().ActiveSceneIndex() == kLoading ? services_->pageer : -1;
  }
  std::vector<std::string> OpenedLinks() const { return FirstArgsOf(*game_, "OpenURL"); }

  std::unique_ptr<Game> game_;
  GameManager* services_ = nullptr;
  ScrollSnapRect* carousel_ = nullptr;
};

// ---- the carousel ----------------------------------------------------------------------------

struct Arrival {
  int pageer;
  int page;  // experiment page shown, 1..10
};
void PrintTo(const Arrival& a, std::ostream* os) { *os << "pageer " << a.pageer; }

class SelectionArrival : public SelectionTest, public ::testing::WithParamInterface<Arrival> {};

TEST_P(SelectionArrival, OpensOnTheLastExperimentAndItsPlayControlOpensIt) {
  Visit(GetParam().pageer);
  EXPECT_EQ(PageShown(), GetParam().page);
  EXPECT_EQ(PlayShownPage(), GetParam().page + 2);
}

INSTANTIATE_TEST_SUITE_P(Pageer, SelectionArrival,
                         ::testing::Values(Arrival{2, 1}, Arrival{3, 2}, Arrival{11, 10}, Arrival{12, 10}),
                         [](const auto& info) { return "Pageer" + std::to_string(info.param.pageer); });

TEST_F(SelectionTest, ASwipeLeftShowsTheNextExperiment) {
  Visit();
  game_->Press(3, 0);
  game_->Move(2.5f, 0);
  game_->Move(1, 0);
  game_->Move(-0.5f, 0);
  game_->Release();
  Settle();
  EXPECT_EQ(PageShown(), 2);
  EXPECT_EQ(PlayShownPage(), 4);
}

TEST_F(SelectionTest, ASlowDragOfLessThanHalfTheScreenComesBack) {
  Visit(5);
  game_->Press(3, 0);
  for (int i = 1; i <= 60; ++i) game_->Move(3 - 0.1f * i, 0);  // 6 units in a second
  game_->Release();
  Settle();
  EXPECT_EQ(PageShown(), 4);
}

TEST_F(SelectionTest, ADragThatBeginsOnThePlayControlScrollsAndOpensNothing) {
  Visit();
  game_->Press(kPagePlay.x, kPagePlay.y);
  game_->Move(kPagePlay.x - 1, kPagePlay.y);
  game_->Move(kPagePlay.x - 2, kPagePlay.y);
  game_->Move(kPagePlay.x - 3, kPagePlay.y);
  game_->Release();
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), kSelection);
  Settle();
  EXPECT_EQ(PageShown(), 2);
}

TEST_F(SelectionTest, ArrowsPageAndStopAtBothEnds) {
  Visit();
  Tap(kPrev);
  Settle();
  EXPECT_EQ(PageShown(), 1) << "previous on the first page";
  for (int i = 0; i < 12; ++i) Tap(kNext);
  Settle();
  EXPECT_EQ(PageShown(), 10) << "next past the last page";
  Tap(kPrev);
  Settle();
  EXPECT_EQ(PageShown(), 9);
  EXPECT_EQ(PlayShownPage(), 11);
}

TEST_F(SelectionTest, HomeGoesBackToTheMenu) {
  Visit(7);
  Tap(kHome);
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), 1);
  EXPECT_EQ(services_->pageer, 7);
}

// ---- the rate-us prompt ------------------------------------------------------------------------

TEST_F(SelectionTest, TheFifthVisitPromptsAndPausesUntilLater) {
  for (int visit = 1; visit <= 4; ++visit) {
    Visit();
    game_->Seconds(1);
    EXPECT_FALSE(Object("rate-panel").activeSelf()) << "visit " << visit;
  }
  Visit();
  EXPECT_EQ(RateUsScript::instance, game_->engine().FindScript<RateUsScript>());
  EXPECT_TRUE(Object("rate-dim").image()->catchTouches);
  game_->Seconds(0.6);
  ASSERT_TRUE(Object("rate-panel").activeSelf());
  EXPECT_EQ(game_->engine().timeScale(), 0);

  // Under the dimmer the carousel takes neither a tap nor a swipe.
  Tap(kNext);
  game_->Press(3, 0);
  game_->Move(0, 0);
  game_->Move(-3, 0);
  game_->Release();
  game_->Frames(30);
  EXPECT_EQ(carousel_->CurrentPage(), 0);
  EXPECT_EQ(PageShown(), 1);

  Tap(kRateLater);
  EXPECT_EQ(game_->engine().timeScale(), 1);
  EXPECT_FALSE(Object("rate-panel").activeSelf());
  EXPECT_THAT(OpenedLinks(), IsEmpty());
  Tap(kNext);
  Settle();
  EXPECT_EQ(PageShown(), 2) << "the carousel works again";

  // Leaving the scene takes the prompt with it.
  PlayShownPage();
  game_->Frame();
  EXPECT_EQ(RateUsScript::instance, nullptr);
}

TEST_F(SelectionTest, RateNowOpensTheStorePageAndNeverAsksAgain) {
  for (int visit = 1; visit <= 5; ++visit) Visit();
  game_->Seconds(0.6);
  ASSERT_TRUE(Object("rate-panel").activeSelf());
  Tap(kRateNow);
  EXPECT_EQ(game_->engine().timeScale(), 1);
  // The store page and the rating wait for a grown-up: both come once the gate's numbers are tapped.
  EXPECT_EQ(game_->settings().GetInt("IsWeRated"), 0);
  EXPECT_THAT(OpenedLinks(), IsEmpty());
  const GrownUpGate* gate = game_->engine().FindScript<GrownUpGate>();
  ASSERT_TRUE(gate && gate->Asking());
  for (int d : gate->check().Digits()) {
    const Vec2 key = Object("gate/gate-key-" + std::to_string(d)).position().xy();
    Tap(key);
    game_->Frame();
  }
  EXPECT_THAT(OpenedLinks(), ElementsAre("market://details?id=com.tinkerlab.experiments"));
  EXPECT_EQ(game_->settings().GetInt("IsWeRated"), 1);

  for (int visit = 6; visit <= 13; ++visit) {
    Visit();
    game_->Seconds(0.6);
    EXPECT_FALSE(Object("rate-dim").image()->catchTouches) << "visit " << visit;
    EXPECT_FALSE(Object("rate-panel").activeSelf()) << "visit " << visit;
  }
  EXPECT_EQ(RateUsScript::iterationCounter, 4) << "the counter still went round";
}

}  // namespace
}  // namespace tl
