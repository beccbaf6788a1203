// The grown-up gate before each link that leaves the game from a scene: the rate-us prompt's
// store page and the privacy policy's web page open only after the three numbers asked for have
// been tapped in order, and once; a wrong digit, the close control or the back key opens nothing.
#include "shell/grown_up_gate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/log.h"
#include "shell/rate_us_script.h"
#include "play/walkthrough.h"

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
  EXPECT_FALSE(PanelShown()) << "the gate closes either way";
  const std::string page = c.scene == 1 ? kPolicyPage : kStorePage;
  if (c.answer == Answer::Right)
    EXPECT_THAT(OpenedLinks(), ElementsAre(page));
  else
    EXPECT_THAT(OpenedLinks(), IsEmpty());

  // The same numbers again on a closed gate open nothing more.
  const auto rated = game_->settings().GetInt("IsWeRated");
  for (int d : digits) TapKey(d);
  EXPECT_EQ(OpenedLinks().size(), c.answer == Answer::Right ? 1u : 0u);
  if (c.scene == 2) {
    EXPECT_EQ(rated, 1) << "rated whatever the gate says";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GateTest,
    ::testing::Values(GateCase{"PolicyRight", 1, Answer::Right}, GateCase{"PolicyWrongFirst", 1, Answer::WrongFirst},
                      GateCase{"PolicyClosed", 1, Answer::CloseControl}, GateCase{"PolicyBackKey", 1, Answer::BackKey},
                      GateCase{"RateRight", 2, Answer::Right}, GateCase{"RateWrongLast", 2, Answer::WrongLast},
                      GateCase{"RateClosed", 2, Answer::CloseControl}, GateCase{"RateBackKey", 2, Answer::BackKey}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
