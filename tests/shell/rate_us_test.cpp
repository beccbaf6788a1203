// The rate-us prompt on objects made in code: which scene starts prompt, the fade and the pause,
// the two controls, and the cases where it stays away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/rate_us_script.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Alpha 0 because the fade starts from fully clear; the blue is stronger than the red, so a fade
// that painted its own black over the colour would show.
constexpr Color kNavy{0.17f, 0.18f, 0.26f, 0};

// The dimmer and the panel are made once per test and shared by the prompts started in it, while
// the prompt object itself is replaced at each scene start.
class RateUsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is static and outlives the test's engine, so without this a test would begin
    // wherever the last one left off.
    RateUsScript::iterationCounter = 0;  // a fresh run
    dim_ = t_->CreateObject("Dim");
    dim_->AddSprite().color = kNavy;
    UiImage& image = dim_->AddImage();
    image.fullScreen = true;
    image.catchTouches = false;
    panel_ = t_->CreateObject("Panel");
    panel_->SetActive(false);
  }

  // One start of the prompt's scene: the previous prompt goes, a new one starts in the next frame.
  RateUsScript* StartScene(bool counterBased = true, int every = 4) {
    // The fields must be filled in before the frame below runs, since the script starts in that
    // frame and a counter-based one decides there whether to prompt.
    if (rate_) Destroy(rate_->gameObject());
    rate_ = t_.AddScripted<RateUsScript>("RateUs");
    rate_->rateUsLink = "com.example.game";
    rate_->blackTexture = dim_;
    rate_->rateUsPopUp = panel_;
    rate_->isCounterBased = counterBased;
    rate_->afterHowMuchIteration = every;
    t_.Frame();
    return rate_;
  }

  // Reads the touch-blocking flag rather than the opacity: the flag is set as soon as a prompt
  // begins and cleared as soon as it is dismissed, while the opacity lags behind through both
  // fades.
  bool Dimming() const { return dim_->image()->catchTouches; }
  float DimAlpha() const { return dim_->sprite()->color.a; }
  // Frames until the panel shows; false after `limit`.
  bool UntilPanel(int limit = 120) {
    // Tests the panel again after the loop, so one that shows in the very last frame still counts.
    for (int n = 0; n < limit && !panel_->activeSelf(); ++n) t_.Frame();
    return panel_->activeSelf();
  }
  std::vector<std::string> OpenedLinks() {
    std::vector<std::string> out;
    for (const CallRecord& r : t_.engine().callLog().Records())
      if (r.call == "OpenURL") out.push_back(r.args.at(0));
    return out;
  }

  TestEngine t_;
  GameObject* dim_ = nullptr;
  GameObject* panel_ = nullptr;
  RateUsScript* rate_ = nullptr;
};

// ---- which starts prompt ------------------------------------------------------------------

struct CounterCase {
  const char* name;
  bool counterBased;
  int every;
  int starts;
  // With `every` 4 the first start only loads the counter, which then reads 4, 3, 2, 1; the fifth
  // start prompts and reloads it to 4, and the ninth does the same. With 1 the second start
  // already prompts.
  std::vector<int> prompted;  // the starts (1 = first) that begin the prompt
  std::vector<int> counter;   // the counter after each start
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class RateUsCounter : public RateUsTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(RateUsCounter, PromptsOnTheStartsItShould) {
  const CounterCase& c = GetParam();
  std::vector<int> prompted, counter;
  for (int start = 1; start <= c.starts; ++start) {
    StartScene(c.counterBased, c.every);
    if (Dimming()) {
      prompted.push_back(start);
      // The prompt has to be played through and dismissed before the next start: the shown panel
      // stops time, and a flag left set would make the next start look like a prompt too.
      ASSERT_TRUE(UntilPanel());
      rate_->WillRateUsLaterButton();
    }
    counter.push_back(RateUsScript::iterationCounter);
  }
  EXPECT_THAT(prompted, ElementsAreArray(c.prompted));
  EXPECT_THAT(counter, ElementsAreArray(c.counter));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, RateUsCounter,
    ::testing::Values(CounterCase{"EveryFourth", true, 4, 10, {5, 9}, {4, 3, 2, 1, 4, 3, 2, 1, 4, 3}},
                      CounterCase{"EveryOne", true, 1, 4, {2, 3, 4}, {1, 1, 1, 1}},
                      CounterCase{"NotCounterBased", false, 4, 6, {}, {0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, NotCounterBasedItShowsWhenAsked) {
  StartScene(false);
  EXPECT_FALSE(Dimming());
  rate_->ShowRateUsPopUp();
  EXPECT_TRUE(Dimming());
  EXPECT_TRUE(UntilPanel());
}

// ---- the fade, the pause and the two controls ----------------------------------------------

TEST_F(RateUsTest, TimeStopsOnlyOnceThePanelShows) {
  StartScene(false);
  rate_->ShowRateUsPopUp();
  float alpha = DimAlpha();
  int frames = 0;
  // The scale is checked before each frame, so the one that brings up the panel must still begin
  // at normal speed. The limit is twice the expected 30 frames.
  while (!panel_->activeSelf() && frames < 60) {
    EXPECT_EQ(Time::timeScale(), 1) << "frame " << frames << " of the fade";
    const double before = Time::time();
    t_.Frame();
    ++frames;
    EXPECT_GT(Time::time(), before) << "game time runs during the fade";
    EXPECT_GE(DimAlpha(), alpha);
    alpha = DimAlpha();
  }
  EXPECT_NEAR(frames, 30, 1) << "0.5 s";
  EXPECT_TRUE(panel_->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0) << "in the frame the panel shows";
  EXPECT_FLOAT_EQ(DimAlpha(), 0.5f);
  // The dimmer keeps the scene's colour: only its opacity fades.
  EXPECT_FLOAT_EQ(dim_->sprite()->color.r, kNavy.r);
  EXPECT_FLOAT_EQ(dim_->sprite()->color.b, kNavy.b);

  const double paused = Time::time();
  t_.Frames(30);
  EXPECT_EQ(Time::time(), paused);
  EXPECT_TRUE(panel_->activeSelf());
}

struct ControlCase {
  const char* name;
  bool rates;  // the rate-now control; else the later one
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class RateUsControl : public RateUsTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(RateUsControl, RestartsTimeHidesThePanelAndFadesOut) {
  StartScene(false);
  rate_->ShowRateUsPopUp();
  ASSERT_TRUE(UntilPanel());
  ASSERT_EQ(Time::timeScale(), 0);

  if (GetParam().rates)
    rate_->rateUsButton();
  else
    rate_->WillRateUsLaterButton();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(panel_->activeSelf()) << "at once";
  EXPECT_FALSE(Dimming());
  // Half of a 0.5 s fade at 60 frames a second; the 16 frames further down make 31, one more than
  // the whole fade needs.
  t_.Frames(15);
  EXPECT_GT(DimAlpha(), 0);
  EXPECT_LT(DimAlpha(), 0.5f) << "the fade-out runs";
  t_.Frames(16);
  EXPECT_FLOAT_EQ(DimAlpha(), 0);

  if (GetParam().rates) {
    EXPECT_EQ(PlayerPrefs::GetInt("IsWeRated"), 1);
    EXPECT_THAT(OpenedLinks(), ElementsAre("market://details?id=com.example.game"));
  } else {
    // Checks for the key itself, since a stored 0 would also read as not rated.
    EXPECT_FALSE(PlayerPrefs::HasKey("IsWeRated"));
    EXPECT_THAT(OpenedLinks(), IsEmpty());
  }
  // Either way the next request asks again unless the player rated.
  rate_->ShowRateUsPopUp();
  // No frame runs in between: the request sets the flag, or declines to, within the call.
  EXPECT_EQ(Dimming(), !GetParam().rates);
}

INSTANTIATE_TEST_SUITE_P(Controls, RateUsControl,
                         ::testing::Values(ControlCase{"RateNow", true}, ControlCase{"Later", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, HiddenDuringTheFadeInItNeverShowsNorStopsTime) {
  StartScene(false);
  rate_->ShowRateUsPopUp();
  // A third of the way through the fade-in. The 60 frames after hiding are twice a full fade, so a
  // panel still pending would have appeared by then.
  t_.Frames(10);
  rate_->HideRateUs();
  t_.Frames(60);
  EXPECT_FALSE(panel_->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(DimAlpha(), 0);
}

// ---- when it stays away -------------------------------------------------------------------

struct AwayCase {
  const char* name;
  bool offline;
  bool rated;
};
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class RateUsAway : public RateUsTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(RateUsAway, NoPromptButTheCounterGoesOn) {
  // Both conditions are set before the first start, so they hold for the automatic prompt as well
  // as for the direct request below.
  t_->SetReachable(!GetParam().offline);
  if (GetParam().rated) PlayerPrefs::SetInt("IsWeRated", 1);
  // The default of 4 applies, so the counter reads 4, 3, 2, 1, 4 just as when prompts are allowed.
  for (int start = 1; start <= 5; ++start) StartScene();  // the fifth would prompt
  EXPECT_EQ(RateUsScript::iterationCounter, 4) << "the counter went round";
  rate_->ShowRateUsPopUp();
  t_.Frames(60);
  EXPECT_FALSE(Dimming());
  EXPECT_FALSE(panel_->activeSelf());
  EXPECT_EQ(DimAlpha(), 0);
  EXPECT_EQ(Time::timeScale(), 1);
}

// Each case sets one condition alone, so either must be enough to hold the prompt back.
INSTANTIATE_TEST_SUITE_P(StaysAway, RateUsAway,
                         ::testing::Values(AwayCase{"Offline", true, false}, AwayCase{"Rated", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
