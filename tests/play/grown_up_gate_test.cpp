// The grown-up gate before each link that leaves the game from a scene: the rate-us prompt's
// store page and the privacy policy's web page open only after the three numbers asked for have
// been tapped in order, and once; a wrong digit asks again, the close control or the back key
// leaves, and neither opens anything. Nothing under the gate takes a touch while it shows, and
// random guessing gets through no more often than one in 729.
#include "shell/grown_up_gate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "shell/rate_us_script.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kStorePage = "market://details?id=com.tinkerlab.experiments";
constexpr const char* kPolicyPage = "https://tinkerlab.example.org/privacy";

enum class Answer { Right, WrongFirst, WrongLast, CloseControl, BackKey };

struct GateCase {
  const char* name;
  int scene;  // 1: the policy's link on the menu, 2: rate now on the carousel
  Answer answer;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class GateTest : public ::testing::TestWithParam<GateCase> {
 protected:
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(1);  // a first launch: the privacy panel is up
    game_->Frame();
  }

  // Follows the way to the scene's link up to the gate.
  void AskForTheLink(int scene) {
    if (scene == 1) {
      Tap({-2.0f, -2.1f});  // the privacy panel's "Privacy policy"
      Tap({0, -2.2f});      // the policy's "The full policy online"
    } else {
      game_->engine().RequestSceneLoad(2);
      game_->Frames(2);
      RateUsScript::instance->ShowRateUsPopUp();
      game_->Seconds(0.6);
      Tap({-2.0f, -1.95f});  // rate now
    }
    gate_ = game_->engine().FindScript<GrownUpGate>();
    ASSERT_NE(gate_, nullptr);
    for (int d = 1; d <= 9; ++d) keys_[d] = At("gate/gate-key-" + std::to_string(d));
  }
  void Tap(Vec2 p) {
    game_->Tap(p.x, p.y);
    game_->Frame();
  }
  // Where the key is while the gate shows; taps there once it has closed reach the scene below.
  void TapKey(int digit) { Tap(keys_[digit]); }
  int WrongFor(int digit) const { return digit % 9 + 1; }
  Vec2 At(const std::string& id) const { return game_->engine().FindById(id)->position().xy(); }
  bool PanelShown() const { return game_->engine().FindById("gate/gate-panel")->activeInHierarchy(); }
  std::vector<std::string> OpenedLinks() const { return FirstArgsOf(*game_, "OpenURL"); }

  std::unique_ptr<Game> game_;
  GrownUpGate* gate_ = nullptr;
  Vec2 keys_[10];
};

TEST_P(GateTest, OnlyTheRightNumbersInOrderOpenTheLinkAndOnlyOnce) {
  const GateCase& c = GetParam();
  AskForTheLink(c.scene);
  ASSERT_TRUE(PanelShown());
  EXPECT_THAT(OpenedLinks(), IsEmpty()) << "nothing opens before the gate";
  const auto digits = gate_->check().Digits();
  const std::string asked = game_->engine().FindById("gate/gate-question")->text()->text;
  EXPECT_EQ(asked, gate_->check().Question());

  switch (c.answer) {
    case Answer::Right:
      for (int d : digits) TapKey(d);
      break;
    case Answer::WrongFirst:
      TapKey(WrongFor(digits[0]));
      break;
    case Answer::WrongLast:
      TapKey(digits[0]);
      TapKey(digits[1]);
      TapKey(WrongFor(digits[2]));
      break;
    case Answer::CloseControl:
      TapKey(digits[0]);
      Tap(At("gate/gate-close"));
      break;
    case Answer::BackKey:
      TapKey(digits[0]);
      game_->Back();
      game_->Frame();
      break;
  }
  const bool wrongKey = c.answer == Answer::WrongFirst || c.answer == Answer::WrongLast;
  if (wrongKey) {
    // The gate stays with a new question from its start, shown on the panel; back still leaves.
    EXPECT_TRUE(PanelShown()) << "a wrong digit keeps the gate up";
    EXPECT_TRUE(gate_->Asking());
    EXPECT_EQ(gate_->check().Tapped(), 0);
    EXPECT_EQ(game_->engine().FindById("gate/gate-question")->text()->text, gate_->check().Question());
    // And it says so: the new question shakes and flashes red, then stands and reads as before.
    GameObject* q = game_->engine().FindById("gate/gate-question");
    const Vec3 home{0, 1.45f, 0};  // where the prefab puts it
    float farthest = std::abs(q->localPosition().x - home.x);
    for (int i = 0; i < 12; ++i) {
      game_->Frame();
      farthest = std::max(farthest, std::abs(q->localPosition().x - home.x));
    }
    EXPECT_GT(farthest, 0.1f) << "the question shakes";
    EXPECT_GT(q->text()->color.r, q->text()->color.b) << "red while it shakes";
    game_->Seconds(1.0);
    EXPECT_NEAR(q->localPosition().x, home.x, 1e-4);
    EXPECT_LT(q->text()->color.r, 0.3f) << "dark ink again";
    game_->Back();
    game_->Frame();
  }
  EXPECT_FALSE(PanelShown());
  const std::string page = c.scene == 1 ? kPolicyPage : kStorePage;
  if (c.answer == Answer::Right)
    EXPECT_THAT(OpenedLinks(), ElementsAre(page));
  else
    EXPECT_THAT(OpenedLinks(), IsEmpty());
  if (c.scene == 2) {
    EXPECT_EQ(game_->settings().GetInt("IsWeRated"), c.answer == Answer::Right ? 1 : 0)
        << "rated only once the gate is passed";
  }

  // The same numbers again on a closed gate open nothing more.
  for (int d : digits) TapKey(d);
  EXPECT_EQ(OpenedLinks().size(), c.answer == Answer::Right ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GateTest,
    ::testing::Values(GateCase{"PolicyRight", 1, Answer::Right}, GateCase{"PolicyWrongFirst", 1, Answer::WrongFirst},
                      GateCase{"PolicyClosed", 1, Answer::CloseControl}, GateCase{"PolicyBackKey", 1, Answer::BackKey},
                      GateCase{"PolicyWrongLast", 1, Answer::WrongLast}, GateCase{"RateRight", 2, Answer::Right},
                      GateCase{"RateWrongFirst", 2, Answer::WrongFirst},
                      GateCase{"RateWrongLast", 2, Answer::WrongLast}, GateCase{"RateClosed", 2, Answer::CloseControl},
                      GateCase{"RateBackKey", 2, Answer::BackKey}),
    [](const auto& info) { return std::string(info.param.name); });

// While the gate shows, its dim takes the touches meant for the scene: a tap on the policy's
// link beside the keypad neither asks again nor undoes the digits tapped so far.
TEST_F(GateTest, TheLinkUnderTheGateTakesNoTap) {
  AskForTheLink(1);
  const auto digits = gate_->check().Digits();
  TapKey(digits[0]);
  constexpr Vec2 kLinkBesideTheKeys{-1.6f, -2.2f};  // on "The full policy online", off every key
  Tap(kLinkBesideTheKeys);
  EXPECT_EQ(gate_->check().Tapped(), 1);
  EXPECT_EQ(gate_->check().Digits(), digits);
  TapKey(digits[1]);
  TapKey(digits[2]);
  EXPECT_THAT(OpenedLinks(), ElementsAre(kPolicyPage));
}

// A child who cannot read taps the link and then three keys at random, and leaves with the back
// key when that did not open it. Each try meets a fresh question, so a pass is one in 729; the
// bound leaves room for the binomial spread of 10,000 tries (a mean of 13.7).
TEST_F(GateTest, RandomGuessesPassNoMoreThanOneInSevenHundredTwentyNine) {
  AskForTheLink(1);
  Vec2 link = At("policy-online");
  link.x -= 1.6f;  // beside the keypad: while the gate shows, the spot is on its dim
  SeededRandom child(2027);
  constexpr int kTries = 10000;
  int passes = 0;
  for (int t = 0; t < kTries; ++t) {
    if (!PanelShown()) Tap(link);
    ASSERT_TRUE(PanelShown()) << "try " << t;
    for (int k = 0; k < GrownUpCheck::kLength; ++k) TapKey(child.Range(1, 10));
    if (PanelShown()) {
      game_->Back();
      game_->Frame();
    } else {
      ++passes;
    }
  }
  EXPECT_EQ(OpenedLinks().size(), static_cast<size_t>(passes));
  EXPECT_LE(passes, 25);
  EXPECT_GE(passes, 4) << "the keys under the taps are the gate's";
}

}  // namespace
}  // namespace tl
