// An experiment whose pictures come over the network: the full loading bar waits for them, a
// failed fetch leads back to the selection with the page's "needs the internet once" card, and a
// later tap tries again. Real loading, menu and selection scenes; a stand-in for the network.
#include "shell/package_notice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/game.h"
#include "platform/core/log.h"
#include "platform/engine/scene_packages.h"
#include "shell/scene_flow.h"
#include "shell/scroll_snap_rect.h"

namespace tl {
namespace {

using ::testing::ElementsAre;

// Each scene's package as the test sets it; a request for a failed one starts it again.
class StandInPackages final : public ScenePackageSource {
 public:
  PackageState Request(int scene) override {
    requests.push_back(scene);
    auto it = states.find(scene);
    if (it != states.end() && it->second == PackageState::Failed) it->second = PackageState::Fetching;
    return State(scene);
  }
  PackageState State(int scene) const override {
    auto it = states.find(scene);
    return it == states.end() ? PackageState::Ready : it->second;
  }
  double Received(int scene) const override {
    if (State(scene) == PackageState::Ready) return 1.0;
    auto it = received.find(scene);
    return it == received.end() ? 0.0 : it->second;
  }
  std::map<int, PackageState> states;
  std::map<int, double> received;
  std::vector<int> requests;
};

class PackageNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    ScenePackages::SetSource(&packages_);
    GameSetup setup;
    game_ = std::make_unique<Game>(std::move(setup));
    game_->settings().SetInt("PRIVACY", 2);
    // Through the menu, so the services object that remembers the chosen experiment is there.
    game_->Start(1);
    game_->Frames(2);
    game_->Tap(0, -1.2f);  // play
    FramesUntilLeaving(1, 10);
    FramesUntilLeaving(0, 400);
    game_->Frames(2);
    if (Scene() != 2) throw std::runtime_error("the selection did not open");
  }
  void TearDown() override { ScenePackages::SetSource(nullptr); }

  GameObject& Object(const std::string& id) {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object \"" + id + "\"");
    return *o;
  }
  // The card on page n (1-based), or null while it has never been needed.
  GameObject* Card(int page) {
    for (GameObject* c : Object("page-" + std::to_string(page)).children())
      if (c->name() == PackageNotice::kCopyName) return c;
    return nullptr;
  }
  bool CardShown(int page) {
    GameObject* c = Card(page);
    return c && c->activeInHierarchy();
  }
  int Scene() const { return game_->engine().ActiveSceneIndex(); }
  void TapPlay(int page) {
    const Vec3 at = Object("page-" + std::to_string(page) + "/play").position();
    game_->Tap(at.x, at.y);
  }
  void FramesUntilLeaving(int scene, int limit) {
    for (int i = 0; i < limit && Scene() == scene; ++i) game_->Frame();
  }

  StandInPackages packages_;
  std::unique_ptr<Game> game_;
};

TEST_F(PackageNoticeTest, TheBarFollowsTheDownloadThenAFailureLeadsBackToThePageWithTheCard) {
  packages_.states[4] = PackageState::Fetching;
  packages_.received[4] = 0.25;
  packages_.requests.clear();
  game_->engine().FindScript<ScrollSnapRect>()->SetPage(1);
  game_->Frame();
  TapPlay(2);
  game_->Frames(2);
  ASSERT_EQ(Scene(), 0);
  EXPECT_THAT(packages_.requests, ElementsAre(4)) << "asked for as the loading bar starts";

  // Far past the bar's fill time, a quarter arrived: the bar shows a quarter, not a full bar.
  const float full = static_cast<float>(LoadingScene::kFullWidth);
  game_->Frames(600);
  EXPECT_EQ(Scene(), 0);
  EXPECT_NEAR(Object("bar").sprite()->size.x, 0.25f * full, 1e-3);
  // More arrives: the bar goes on at its own pace up to it, and never back.
  packages_.received[4] = 0.6;
  game_->Frames(30);
  EXPECT_GT(Object("bar").sprite()->size.x, 0.25f * full + 0.3f);
  EXPECT_LT(Object("bar").sprite()->size.x, 0.6f * full);
  game_->Frames(120);
  EXPECT_NEAR(Object("bar").sprite()->size.x, 0.6f * full, 1e-3);
  packages_.received[4] = 0.1;  // a retry starts from nothing
  game_->Frames(10);
  EXPECT_NEAR(Object("bar").sprite()->size.x, 0.6f * full, 1e-3);
  // Every byte there, still being unpacked: full, waiting.
  packages_.received[4] = 1.0;
  game_->Frames(300);
  EXPECT_EQ(Scene(), 0);
  EXPECT_FLOAT_EQ(Object("bar").sprite()->size.x, full);

  packages_.states[4] = PackageState::Failed;
  FramesUntilLeaving(0, 3);
  ASSERT_EQ(Scene(), 2);
  game_->Frames(2);
  EXPECT_EQ(game_->engine().FindScript<ScrollSnapRect>()->CurrentPage(), 1) << "on the chosen experiment's page";
  EXPECT_TRUE(CardShown(2));
  // On the page, over its picture, and drawn above it.
  GameObject* card = Card(2);
  const Vec3 picture = Object("page-2/picture").position();
  EXPECT_NEAR(card->position().x, picture.x, 1e-4);
  EXPECT_NEAR(card->position().y, picture.y, 1e-4);
  EXPECT_GT(card->sprite()->order, Object("page-2/picture").sprite()->order);
  for (int page = 1; page <= 10; ++page) {
    if (page != 2) {
      EXPECT_FALSE(CardShown(page)) << "page " << page;
    }
  }
  EXPECT_FALSE(Object("needs-internet-card").activeInHierarchy()) << "the template itself stays hidden";
}

TEST_F(PackageNoticeTest, TheCardGoesOnceThePackageArrivesAndATapTriesAgain) {
  packages_.states[4] = PackageState::Failed;
  packages_.states[12] = PackageState::Failed;
  game_->Frame();
  EXPECT_TRUE(CardShown(2));
  EXPECT_TRUE(CardShown(10));
  EXPECT_FALSE(CardShown(1));

  // A background fetch brings experiment 10: its card goes, experiment 2's stays.
  packages_.states[12] = PackageState::Ready;
  game_->Frame();
  EXPECT_FALSE(CardShown(10));
  EXPECT_TRUE(CardShown(2));

  // Tapping experiment 2's play fetches it again; this time it arrives and the experiment opens.
  game_->engine().FindScript<ScrollSnapRect>()->SetPage(1);
  game_->Frame();
  TapPlay(2);
  game_->Frames(2);
  ASSERT_EQ(Scene(), 0);
  EXPECT_EQ(packages_.State(4), PackageState::Fetching);
  packages_.states[4] = PackageState::Ready;
  FramesUntilLeaving(0, 400);
  EXPECT_EQ(Scene(), 4);
}

TEST_F(PackageNoticeTest, WithNoSourceEverySceneIsReadyAndNoCardIsMade) {
  ScenePackages::SetSource(nullptr);
  game_->Frames(3);
  for (int page = 1; page <= 10; ++page) EXPECT_EQ(Card(page), nullptr) << "page " << page;
  TapPlay(1);
  game_->Frames(2);
  FramesUntilLeaving(0, 400);
  EXPECT_EQ(Scene(), 3);
}

}  // namespace
}  // namespace tl
