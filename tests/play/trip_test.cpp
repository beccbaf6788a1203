// A player's trip through the real scenes: launch, consent, the selection board, an experiment and
// back, and home to the menu; the ad calls on the way, the one services object and its loops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::ElementsAre;

constexpr Vec2 kPrivacyOk{2.2f, -2.1f}, kPlay{0, -1.2f};
constexpr Vec2 kStageBack{-6.7f, 4.2f}, kStageHome{6.7f, 4.2f};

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

  // Card of experiment 3: through the loading scene (its "loading" text now) to scene 5.
  const size_t beforeCard = CallCount();
  Tap({0.0f, 1.1f});
  EXPECT_THAT(LoopCalls(beforeCard),
              ElementsAre("AudioFireLoop 0 false " + Frame(), "AudioSourceLoop 0 false " + Frame()));
  EXPECT_EQ(services_->pageer, 5);
  ASSERT_EQ(game_->engine().ActiveSceneIndex(), 0);
  game_->Frame();
  EXPECT_TRUE(Shown("num-text"));
  EXPECT_FALSE(Shown("ads-text"));
  Arrive(5);

  // Back: straight to the board, both loops stopped, the experiment's number kept.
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
                             // board
                             "ShowBanner served", "ShowInterstitial served",
                             // loading scene, then the experiment hides the board's banner
                             "ShowBanner served", "ShowInterstitial served", "HideBanner served", "HideBanner served",
                             // board again
                             "ShowBanner served", "ShowInterstitial served"));
  EXPECT_THAT(Debug::Lines(), ElementsAre("Not initialize", "initialize", "Load", "ads", "ads"));
}

TEST_F(TripTest, HomeKeepsTheServicesTheirNumberAndTheirLoops) {
  ToSelection();
  Tap({5.6f, -1.8f});  // experiment 10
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

// Every card of the board opens its experiment through the loading scene, and back leaves its
// scene number for the board.
struct Card {
  Vec2 at;
  int scene;
};
void PrintTo(const Card& c, std::ostream* os) { *os << "scene " << c.scene; }

class TripCard : public TripTest, public ::testing::WithParamInterface<Card> {};

TEST_P(TripCard, OpensItsExperimentAndBackKeepsItsNumber) {
  ToSelection();
  Tap(GetParam().at);
  ASSERT_EQ(game_->engine().ActiveSceneIndex(), 0);
  Arrive(GetParam().scene);
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), GetParam().scene);
  Tap(kStageBack);
  Arrive(2);
  EXPECT_EQ(services_->pageer, GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Board, TripCard,
                         ::testing::Values(Card{{-5.6f, 1.1f}, 3}, Card{{-2.8f, 1.1f}, 4}, Card{{0.0f, 1.1f}, 5},
                                           Card{{2.8f, 1.1f}, 6}, Card{{5.6f, 1.1f}, 7}, Card{{-5.6f, -1.8f}, 8},
                                           Card{{-2.8f, -1.8f}, 9}, Card{{0.0f, -1.8f}, 10}, Card{{2.8f, -1.8f}, 11},
                                           Card{{5.6f, -1.8f}, 12}),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.scene); });

}  // namespace
}  // namespace tl
