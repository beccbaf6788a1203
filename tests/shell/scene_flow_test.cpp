// Start-up over the real loading and menu scenes: the bar's timing, the privacy consent on a first
// and a later launch, online and offline, the back key and the exit panel.
#include "shell/scene_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "app/game.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Buttons of the menu scene, in world units.
constexpr Vec2 kPlay{0, -1.2f}, kPrivacyOk{2.2f, -2.1f}, kReadPolicy{-2.0f, -2.1f}, kPolicyClose{4.3f, 2.6f};
constexpr Vec2 kExitYes{-2.0f, -1.6f}, kExitNo{2.0f, -1.6f};
// Back button of an experiment scene; the home button of the selection scene sits at the same place.
constexpr Vec2 kStageBack{-6.7f, 4.2f}, kSelectionHome{-6.7f, 4.2f};

constexpr const char* kConsented = "# tinkerlab settings 1\nPRIVACY=2\n";

// The settings text lives here, outside the game: a test writes what an earlier run left and reads
// what this run stored.
struct StoredText {
  std::optional<std::string> text;
  int writes = 0;
};

class SharedStorage final : public SettingsStorage {
 public:
  explicit SharedStorage(std::shared_ptr<StoredText> s) : s_(std::move(s)) {}
  std::string Describe() const override { return "test store"; }
  std::optional<std::string> Read(std::string*) override { return s_->text; }
  bool Write(const std::string& text, std::string*) override {
    s_->text = text;
    ++s_->writes;
    return true;
  }

 private:
  std::shared_ptr<StoredText> s_;
};

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::Clear(); }

  // A launch of the program with what an earlier run stored (nothing: first launch).
  void Launch(std::optional<std::string> stored, bool offline = false, int scene = 0) {
    store_->text = std::move(stored);
    GameSetup setup;
    setup.storage = std::make_unique<SharedStorage>(store_);
    setup.offline = offline;
    game_ = std::make_unique<Game>(std::move(setup));
    game_->Start(scene);
  }

  // Frames until `scene` is active, then one more so its scripts have started. Returns the frames.
  int Arrive(int scene, int limit = 600) {
    int n = 0;
    while (game_->engine().ActiveSceneIndex() != scene) {
      if (++n > limit) {
        ADD_FAILURE() << "scene " << scene << " not reached in " << limit << " frames";
        return n;
      }
      game_->Frame();
    }
    game_->Frame();
    return n + 1;
  }

  GameObject& Object(const std::string& id) {
    GameObject* o = game_->engine().FindById(id);
    if (!o)
      throw std::runtime_error("no object \"" + id + "\" in scene " +
                               std::to_string(game_->engine().ActiveSceneIndex()));
    return *o;
  }
  bool Shown(const std::string& id) { return Object(id).activeInHierarchy(); }
  void Tap(Vec2 p) { game_->Tap(p.x, p.y); }
  // Play, then home from the selection board: the menu starts once more.
  void VisitTheMenuAgain() {
    Tap(kPlay);
    Arrive(2);
    Tap(kSelectionHome);
    Arrive(1);
  }

  // Ad calls from record `from` on, as "ShowBanner served".
  std::vector<std::string> AdCalls(size_t from = 0) const {
    std::vector<std::string> out;
    const auto& records = game_->calls().Records();
    for (size_t i = from; i < records.size(); ++i) {
      const CallRecord& r = records[i];
      if (r.call.rfind("Ads.", 0) == 0) out.push_back(r.call.substr(4) + " " + (r.args.empty() ? "" : r.args[0]));
    }
    return out;
  }
  size_t CallCount() const { return game_->calls().Records().size(); }
  std::map<std::string, int> Stored() const { return game_->settings().All(); }

  std::shared_ptr<StoredText> store_ = std::make_shared<StoredText>();
  std::unique_ptr<Game> game_;
};

// ---- the loading bar ---------------------------------------------------------------------------

struct BarCase {
  float placed;   // width of the bar before the first frame
  double dt;      // seconds per frame
  int completes;  // frame in which the next scene is asked for
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << "placed " << c.placed << ", " << 1 / c.dt << " Hz"; }

class FlowLoadingBar : public FlowTest, public ::testing::WithParamInterface<BarCase> {};

// The bar fills in 3.634295 - placed seconds; the frame after it is full opens the next scene.
TEST_P(FlowLoadingBar, CompletesWhenFullAndOpensTheMenu) {
  const BarCase& c = GetParam();
  Launch(std::nullopt);
  Object("bar").sprite()->size.x = c.placed;
  int frame = 0;
  while (game_->engine().ActiveSceneIndex() == 0 && frame < 1000) {
    game_->Frame({}, c.dt);
    ++frame;
  }
  EXPECT_EQ(frame, c.completes);
  const double fill = LoadingScene::kFullWidth - c.placed;
  if (fill > 0) {
    // Full within one frame of the fill time.
    EXPECT_GE((frame - 1) * c.dt, fill - 1e-9);
    EXPECT_LT((frame - 2) * c.dt, fill);
  }
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), 1);
  ASSERT_THAT(AdCalls(), ElementsAre("ShowInterstitial ignored", "HideBanner ignored"));
  EXPECT_EQ(game_->calls().Records()[0].frame, frame);
}

INSTANTIATE_TEST_SUITE_P(Widths, FlowLoadingBar,
                         ::testing::Values(BarCase{0.2f, 1.0 / 60, 208},  // as placed in the scene
                                           BarCase{0.2f, 1.0 / 30, 105},  // bigger steps, same time
                                           BarCase{2.0f, 1.0 / 60, 100},
                                           BarCase{3.62f, 1.0 / 60, 2},  // less than one frame to go
                                           BarCase{3.64f, 1.0 / 60, 1},  // wider than full
                                           BarCase{12.0f, 1.0 / 60, 1}));

TEST_F(FlowTest, BarGrowsOneUnitPerSecondOnItsShownPanel) {
  Launch(std::nullopt);
  EXPECT_FALSE(Object("loading-bg").activeSelf());
  game_->Frame();
  EXPECT_TRUE(Shown("loading-bg"));
  EXPECT_TRUE(Shown("bar"));
  const float start = Object("bar").sprite()->size.x;
  const float height = Object("bar").sprite()->size.y;
  game_->Frames(60);
  EXPECT_NEAR(Object("bar").sprite()->size.x, start + 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Object("bar").sprite()->size.y, height);
}

// ---- consent -----------------------------------------------------------------------------------

TEST_F(FlowTest, FirstLaunchAsksForConsentAndInitialisesOnlyOnOk) {
  Launch(std::nullopt);
  game_->Frame();
  EXPECT_TRUE(Shown("ads-text"));
  EXPECT_FALSE(Object("num-text").activeSelf());

  Arrive(1);
  EXPECT_TRUE(Shown("privacy"));
  EXPECT_FALSE(game_->ads().Initialized());
  EXPECT_THAT(AdCalls(), Not(Contains("Initialize served")));
  EXPECT_THAT(Debug::Lines(), ElementsAre("Not initialize"));

  // Reading the policy and closing it changes nothing; the back key is ignored meanwhile.
  Tap(kReadPolicy);
  EXPECT_TRUE(Shown("policy"));
  game_->Back();
  Tap(kPolicyClose);
  EXPECT_FALSE(Shown("policy"));
  game_->Back();
  EXPECT_FALSE(Shown("exit"));
  EXPECT_TRUE(Shown("privacy"));
  EXPECT_THAT(Stored(), IsEmpty());
  EXPECT_FALSE(game_->ads().Initialized());

  const size_t before = CallCount();
  Tap(kPrivacyOk);
  EXPECT_FALSE(Shown("privacy"));
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"ConsentSet", 1}, {"PRIVACY", 1}}));
  EXPECT_THAT(AdCalls(before), ElementsAre("Initialize served"));
  EXPECT_TRUE(game_->ads().Initialized());
  EXPECT_TRUE(game_->ads().WouldPersonalise());
  EXPECT_THAT(Debug::Lines(), ElementsAre("Not initialize", "initialize"));
  ASSERT_TRUE(store_->text.has_value());
  EXPECT_THAT(*store_->text, ::testing::HasSubstr("PRIVACY=1"));
  EXPECT_THAT(*store_->text, ::testing::HasSubstr("ConsentSet=1"));

  // Now the back key opens the exit panel.
  game_->Back();
  EXPECT_TRUE(Shown("exit"));
}

TEST_F(FlowTest, LaterLaunchInitialisesAtTheMenuAndTheNextLoadingMarksIt) {
  Launch(kConsented);
  game_->Frame();
  EXPECT_TRUE(Shown("ads-text"));
  EXPECT_EQ(Stored().at("PRIVACY"), 2);

  Arrive(1);
  EXPECT_FALSE(Shown("privacy"));
  EXPECT_TRUE(game_->ads().Initialized());
  EXPECT_EQ(Stored().at("PRIVACY"), 1);
  EXPECT_FALSE(Stored().count("ConsentSet"));
  EXPECT_THAT(Debug::Lines(), ElementsAre("initialize"));
  // The banner is asked for before the service is up, so only the initialisation is served.
  EXPECT_THAT(AdCalls(),
              ElementsAre("ShowInterstitial ignored", "HideBanner ignored", "ShowBanner ignored", "Initialize served"));

  // The next loading scene: the banner comes up, the other text shows, and PRIVACY turns into 2.
  Tap(kPlay);
  const size_t before = CallCount();
  Arrive(0);
  EXPECT_TRUE(Shown("num-text"));
  EXPECT_FALSE(Object("ads-text").activeSelf());
  EXPECT_THAT(AdCalls(before), ElementsAre("ShowBanner served"));
  EXPECT_EQ(Stored().at("PRIVACY"), 2);
  EXPECT_THAT(*store_->text, ::testing::HasSubstr("PRIVACY=2"));
  EXPECT_THAT(Debug::Lines(), ElementsAre("initialize", "Load"));

  // 2 stays 2 through later loadings, and the menu does not initialise twice.
  Arrive(2);
  EXPECT_EQ(Stored().at("PRIVACY"), 2);
  EXPECT_THAT(Debug::Lines(), ElementsAre("initialize", "Load", "ads"));
}

TEST_F(FlowTest, LaterLaunchOfflineInitialisesNothingAndStoresNothing) {
  Launch(kConsented, /*offline=*/true);
  Arrive(1);
  EXPECT_FALSE(Shown("privacy"));
  EXPECT_FALSE(game_->ads().Initialized());
  EXPECT_THAT(AdCalls(), Not(Contains(::testing::StartsWith("Initialize"))));
  EXPECT_THAT(Debug::Lines(), IsEmpty());

  // The next loading scene shows no banner: the service was never initialised in this run.
  Tap(kPlay);
  const size_t before = CallCount();
  Arrive(0);
  EXPECT_THAT(AdCalls(before), IsEmpty());
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"PRIVACY", 2}}));
  EXPECT_EQ(store_->writes, 0);
}

TEST_F(FlowTest, OfflineMenuTriesAgainWhenTheNetworkIsBack) {
  Launch(kConsented, /*offline=*/true);
  Arrive(1);
  EXPECT_FALSE(game_->ads().Initialized());
  game_->engine().SetReachable(true);
  VisitTheMenuAgain();
  EXPECT_TRUE(game_->ads().Initialized());
  EXPECT_EQ(Stored().at("PRIVACY"), 1);
  EXPECT_THAT(Debug::Lines(), Contains("initialize"));
}

// Consent given offline stays stored; the service starts at the next menu start that has a network.
TEST_F(FlowTest, ConsentGivenOfflineInitialisesAtTheNextMenuStartOnline) {
  Launch(std::nullopt, /*offline=*/true, 1);
  game_->Frame();
  Tap(kPrivacyOk);
  EXPECT_FALSE(Shown("privacy"));
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"ConsentSet", 1}, {"PRIVACY", 1}}));
  EXPECT_FALSE(game_->ads().Initialized());

  game_->engine().SetReachable(true);
  VisitTheMenuAgain();
  EXPECT_TRUE(game_->ads().Initialized());
  EXPECT_THAT(AdCalls(), Contains("Initialize served"));
}

// ---- back key and exit panel -------------------------------------------------------------------

struct BackCase {
  const char* name;
  bool privacy, policy;  // panels shown when the back key is released
  bool opensExit;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class FlowMenuBackKey : public FlowTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(FlowMenuBackKey, OpensTheExitPanelOnlyWithNoPrivacyPanelUp) {
  const BackCase& c = GetParam();
  Launch(kConsented, false, 1);
  game_->Frame();
  Object("privacy").SetActive(c.privacy);
  Object("policy").SetActive(c.policy);
  game_->Frames(3);
  EXPECT_FALSE(Shown("exit")) << "opened without the back key";
  game_->Back();
  EXPECT_EQ(Shown("exit"), c.opensExit);
}

INSTANTIATE_TEST_SUITE_P(Panels, FlowMenuBackKey,
                         ::testing::Values(BackCase{"NoPanel", false, false, true},
                                           BackCase{"PrivacyPanel", true, false, false},
                                           BackCase{"PolicyOnly", false, true, false},
                                           BackCase{"Both", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ExitPanelNoStaysYesQuits) {
  Launch(kConsented, false, 1);
  game_->Frame();
  game_->Back();
  ASSERT_TRUE(Shown("exit"));
  Tap(kExitNo);
  EXPECT_FALSE(Shown("exit"));
  EXPECT_FALSE(game_->engine().quitRequested());
  game_->Back();
  ASSERT_TRUE(Shown("exit"));
  Tap(kExitYes);
  EXPECT_TRUE(game_->engine().quitRequested());
}

// ---- without the menu --------------------------------------------------------------------------

TEST_F(FlowTest, ExperimentOpenedWithoutTheMenuHasNoServicesAndStillLeaves) {
  Launch(kConsented, false, 5);
  game_->Frame();
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_THAT(AdCalls(), IsEmpty()) << "no banner was shown by the selection scene, so none is hidden";
  Tap(kStageBack);
  Arrive(2);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  for (const CallRecord& r : game_->calls().Records())
    EXPECT_THAT(r.call, Not(::testing::EndsWith("Loop"))) << "a loop channel was used with no services object";
}

}  // namespace
}  // namespace tl
