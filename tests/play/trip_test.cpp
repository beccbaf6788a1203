// A player's trip through the real scenes: launch, consent, the selection carousel, an experiment and
// back, and home to the menu; the ad calls on the way, the one services object and its loops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shell/scroll_snap_rect.h"
#include "support/experiments.h"

namespace tl {
namespace {

using ::testing::ElementsAre;

constexpr Vec2 kPrivacyOk{2.2f, -2.1f}, kPlay{0, -1.2f};
constexpr Vec2 kStageBack{-6.7f, 4.2f}, kStageHome{6.7f, 4.2f};
// The carousel's next control and the play control of the page at rest.
constexpr Vec2 kNext{6.55f, 0.25f}, kPagePlay{3.2f, 0.1f};

class TripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(0);
  }

  // Frames until `scene` is active, then one more so its scripts have started.
  void Arrive(int scene) {
    for (int n = 0; game_->engine().ActiveSceneIndex() != scene; ++n) {
      ASSERT_LT(n, 600) << "scene " << scene << " not reached";
      game_->Frame();
    }
    game_->Frame();
  }
  void Tap(Vec2 p) { game_->Tap(p.x, p.y); }

  // From the carousel's first page to the page of experiment scene `scene` with the next control,
  // until the carousel rests there; its play control then opens the experiment.
  void PageTo(int scene) {
    for (int s = 3; s < scene; ++s) Tap(kNext);
    const ScrollSnapRect* carousel = game_->engine().FindScript<ScrollSnapRect>();
    ASSERT_NE(carousel, nullptr);
    for (int n = 0; carousel->Easing(); ++n) {
      ASSERT_LT(n, 600) << "the carousel does not come to rest";
      game_->Frame();
    }
    ASSERT_EQ(carousel->CurrentPage(), scene - 3);
  }

  // First launch to the selection board: the bar, OK on the privacy panel, play, the bar again.
  void ToSelection() {
    Arrive(1);
    services_ = GameManager::Instance();
    ASSERT_NE(services_, nullptr);
    Tap(kPrivacyOk);
    Tap(kPlay);
    Arrive(0);
    Arrive(2);
  }

  // Ad calls from record `from` on, as "ShowBanner served".
  std::vector<std::string> AdCalls(size_t from = 0) const {
    std::vector<std::string> out;
    const auto& records = game_->calls().Records();
    for (size_t i = from; i < records.size(); ++i)
      if (records[i].call.rfind("Ads.", 0) == 0) out.push_back(records[i].call.substr(4) + " " + records[i].args.at(0));
    return out;
  }
  // Loop channel calls from record `from` on, as "AudioFireLoop 0 false @frame".
  std::vector<std::string> LoopCalls(size_t from = 0) const {
    std::vector<std::string> out;
    const auto& records = game_->calls().Records();
    for (size_t i = from; i < records.size(); ++i) {
      const CallRecord& r = records[i];
      if (r.call == "AudioFireLoop" || r.call == "AudioSourceLoop")
        out.push_back(r.call + " " + r.args.at(0) + " " + r.args.at(1) + " @" + std::to_string(r.frame));
    }
    return out;
  }
  size_t CallCount() const { return game_->calls().Records().size(); }
  std::string Frame() const { return "@" + std::to_string(game_->engine().FrameCount()); }
  int ServicesObjects() const {
    int n = 0;
    for (GameObject* o : game_->engine().AllObjects()) n += o->GetScript<GameManager>() != nullptr;
    return n;
  }
  bool Shown(const std::string& id) const {
    GameObject* o = game_->engine().FindById(id);
    return o && o->activeInHierarchy();
  }

  std::unique_ptr<Game> game_;
  GameManager* services_ = nullptr;
};

TEST_F(TripTest, IntoAnExperimentAndBackToTheBoard) {
  ToSelection();
  EXPECT_EQ(services_->pageer, 2);
  EXPECT_FALSE(game_->engine().multiTouch());

  // Page of experiment 3: through the loading scene (its "loading" text now) to scene 5.
  PageTo(5);
  const size_t beforeCard = CallCount();
  Tap(kPagePlay);
  EXPECT_THAT(LoopCalls(beforeCard),
              ElementsAre("AudioFireLoop 0 false " + Frame(), "AudioSourceLoop 0 false " + Frame()));
  EXPECT_EQ(services_->pageer, 5);
  ASSERT_EQ(game_->engine().ActiveSceneIndex(), 0);
  game_->Frame();
  EXPECT_TRUE(Shown("num-text"));
  EXPECT_FALSE(Shown("ads-text"));
  Arrive(5);

  // Back: straight to the carousel, both loops stopped, the experiment's number kept.
  services_->AudioSourceLoop(6, true);
  services_->AudioFireLoop(23, true);
  const size_t beforeBack = CallCount();
  Tap(kStageBack);
  EXPECT_THAT(LoopCalls(beforeBack),
              ElementsAre("AudioFireLoop 0 false " + Frame(), "AudioSourceLoop 0 false " + Frame()));
  EXPECT_FALSE(services_->audioSource->playing);
  EXPECT_FALSE(services_->fireAudio->playing);
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), 2) << "back went through another scene";
  game_->Frame();
  EXPECT_EQ(services_->pageer, 5);
  EXPECT_EQ(GameManager::Instance(), services_);
  EXPECT_EQ(ServicesObjects(), 1);

  EXPECT_THAT(AdCalls(), ElementsAre(
                             // launch: the service is not up yet
                             "ShowInterstitial ignored", "HideBanner ignored", "ShowBanner ignored",
                             // privacy OK, then play
                             "Initialize served", "HideBanner served",
                             // loading scene: banner at its start, interstitial and hide at the bar's end
                             "ShowBanner served", "ShowInterstitial served", "HideBanner served",
                             // carousel
                             "ShowBanner served", "ShowInterstitial served",
                             // loading scene, then the experiment hides the carousel's banner
                             "ShowBanner served", "ShowInterstitial served", "HideBanner served", "HideBanner served",
                             // carousel again
                             "ShowBanner served", "ShowInterstitial served"));
  // The carousel logs the experiment it comes back to.
  EXPECT_THAT(Debug::Lines(), ElementsAre("Not initialize", "initialize", "Load", "ads", "ads", "5"));
}

TEST_F(TripTest, HomeKeepsTheServicesTheirNumberAndTheirLoops) {
  ToSelection();
  PageTo(12);  // experiment 10
  Tap(kPagePlay);
  Arrive(0);
  Arrive(12);
  services_->AudioSourceLoop(6, true);
  services_->AudioFireLoop(23, true);
  const size_t beforeHome = CallCount();
  Tap(kStageHome);
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), 1) << "home went through another scene";
  game_->Frames(2);

  EXPECT_EQ(GameManager::Instance(), services_);
  EXPECT_EQ(ServicesObjects(), 1);
  EXPECT_EQ(services_->pageer, 12);
  EXPECT_TRUE(services_->audioSource->playing);
  EXPECT_TRUE(services_->fireAudio->playing);
  EXPECT_THAT(LoopCalls(beforeHome), ::testing::IsEmpty());
  EXPECT_FALSE(Shown("privacy"));
  // The menu shows the banner again but does not initialise a second time.
  EXPECT_THAT(AdCalls(beforeHome), ElementsAre("ShowBanner served"));

  // The menu's play control seeds the number with its own argument.
  Tap(kPlay);
  Arrive(0);
  Arrive(2);
  EXPECT_EQ(services_->pageer, 2);
  EXPECT_EQ(ServicesObjects(), 1);
}

// Every page of the carousel opens its experiment through the loading scene, and back leaves its
// scene number for the carousel.
class TripCard : public TripTest, public ::testing::WithParamInterface<int> {};

TEST_P(TripCard, OpensItsExperimentAndBackKeepsItsNumber) {
  ToSelection();
  PageTo(GetParam());
  Tap(kPagePlay);
  ASSERT_EQ(game_->engine().ActiveSceneIndex(), 0);
  Arrive(GetParam());
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), GetParam());
  Tap(kStageBack);
  Arrive(2);
  EXPECT_EQ(services_->pageer, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Carousel, TripCard, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
}  // namespace tl
