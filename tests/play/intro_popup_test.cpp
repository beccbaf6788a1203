// Every experiment's intro popup in its real scene: it opens at once, starts closing at 3 s and is
// gone by 3.7 s whatever it shows; where the experiment has a sharp tool or a flame it shows a
// safety line (a grown-up's hand and a short sentence naming the thing) in place of the caption,
// and the sentence fits its note inside the panel.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/game.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "platform/render/font.h"

namespace tl {
namespace {

struct IntroCase {
  int scene;
  const char* name;
  const char* danger;  // what the safety line names; null: the experiment needs no line
};

const IntroCase kIntros[] = {
    {3, "StickDrone", "cutter"},      {4, "GlassCircuit", nullptr},     {5, "ColaFountain", nullptr},
    {6, "BottleCar", "drill"},        {7, "ClayVolcano", nullptr},      {8, "BalloonPump", "drill"},
    {9, "LemonBattery", "knife"},     {10, "SpinnerBalloons", nullptr}, {11, "VinegarSoda", "drill"},
    {12, "CandlesBeaker", "candles"},
};

void PrintTo(const IntroCase& c, std::ostream* os) { *os << "scene " << c.scene; }

constexpr double kDt = Game::kDt;

// The drawn rectangle of an object's sprite, in world units (popup at scale 1).
Rect Drawn(const GameObject& o) {
  const Vec3 p = o.position();
  return Rect::FromCenter({p.x, p.y}, o.sprite()->size);
}
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY && inner.maxY <= outer.maxY;
}

class IntroPopup : public ::testing::TestWithParam<IntroCase> {
 protected:
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(GetParam().scene);
    game_->Frame();
    popup_ = Find("popup");
  }
  GameObject* Find(const std::string& id) const {
    GameObject* o = game_->engine().FindById(id);
    if (!o) ADD_FAILURE() << "no object \"" << id << "\" in scene " << GetParam().scene;
    return o;
  }
  double Now() const { return (game_->engine().FrameCount() - 1) * kDt; }

  std::unique_ptr<Game> game_;
  GameObject* popup_ = nullptr;
};

TEST_P(IntroPopup, KeepsItsTimingWithOrWithoutASafetyLine) {
  ASSERT_NE(popup_, nullptr);
  GameObject* safety = Find("popup/safety");
  ASSERT_NE(safety, nullptr);
  double closing = -1, gone = -1;
  for (int n = 0; n < 6 * 60 && gone < 0; ++n) {
    if (closing < 0 && popup_->animator()->CurrentState() == "PopupClose") closing = Now();
    if (!popup_->activeInHierarchy()) {
      gone = Now();
      break;
    }
    // While the popup shows, the safety line shows with it exactly where one is due.
    ASSERT_EQ(safety->activeInHierarchy(), GetParam().danger != nullptr) << "at " << Now() << " s";
    game_->Frame();
  }
  EXPECT_NEAR(closing, 3.0, kDt + 1e-6);
  EXPECT_NEAR(gone, 3.7, 2 * kDt + 1e-6);
}

// The experiments that carry a safety line.
class SafetyLine : public IntroPopup {};

TEST_P(SafetyLine, NamesTheThingAndFitsItsNote) {
  ASSERT_NE(popup_, nullptr);
  game_->Seconds(1.0);  // the opening bounce is over: scale 1
  const GameObject* text = Find("popup/safety-text");
  const GameObject* note = Find("popup/safety-note");
  const GameObject* hand = Find("popup/safety-hand");
  const GameObject* panel = Find("popup/panel");
  ASSERT_TRUE(text && note && hand && panel);
  EXPECT_FALSE(Find("popup/caption")->activeInHierarchy()) << "the safety line takes the caption's place";
  EXPECT_TRUE(hand->activeInHierarchy() && hand->sprite()->enabled);

  const std::string line = text->text()->text;
  EXPECT_NE(line.find("grown-up"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().danger), std::string::npos) << line;

  Font font;
  std::string error;
  if (!font.Load(TL_FONT_PATH, &error)) GTEST_SKIP() << "font unavailable: " << error;
  const float width = font.Measure(line, text->text()->size);
  const Vec3 at = text->position();
  const Rect words = Rect::FromCenter({at.x, at.y}, {width, text->text()->size});
  EXPECT_TRUE(Inside(words, Drawn(*note))) << "\"" << line << "\" is " << width << " wide";
  EXPECT_LT(Drawn(*hand).maxX, words.minX) << "the hand covers the words";
  EXPECT_TRUE(Inside(Drawn(*note), Drawn(*panel)));
}

std::vector<IntroCase> WithDanger() {
  std::vector<IntroCase> out;
  for (const IntroCase& c : kIntros)
    if (c.danger) out.push_back(c);
  return out;
}
std::string CaseName(const ::testing::TestParamInfo<IntroCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Experiments, IntroPopup, ::testing::ValuesIn(kIntros), CaseName);
INSTANTIATE_TEST_SUITE_P(Experiments, SafetyLine, ::testing::ValuesIn(WithDanger()), CaseName);

}  // namespace
}  // namespace tl
