// The card at the end of every experiment: laid out in the middle over the dimmed room, showing the
// child's own build as the kept play leaves it, confetti between the room and the card, and a star
// that is stored the moment the prize arrives and lands on the card with a bounce.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>

#include "app/game.h"
#include "app/input_script.h"
#include "framework/ending_celebration.h"
#include "platform/render/canvas.h"
#include "platform/render/counting_backend.h"
#include "shell/stars.h"
#include "support/engine_fixture.h"
#include "support/experiments.h"

namespace tl {
namespace {

class EndingTest : public ::testing::Test {
 protected:
  void Open(int scene) {
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(scene);
    game_->Frame();
    celebration_ = game_->engine().FindScript<EndingCelebration>();
    ASSERT_NE(celebration_, nullptr);
  }
  // Opens the scene and replays its kept input script, for the frames its second line names: the
  // end of the experiment as the walkthrough leaves it.
  void PlayKeptScript(int scene) {
    const std::string path = TestDataDir() + "/play/" + SourceExperiments().ForScene(scene)->folder + ".input";
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(line, frames, std::regex("--frames ([0-9]+)"))) << path;
    std::vector<ScriptedEvent> script;
    std::string error;
    ASSERT_TRUE(LoadInputScript(path, script, error)) << error;
    Open(scene);
    double elapsed = Game::kDt;  // Open() played the first frame
    size_t next = 0;
    for (int f = 1; f < std::stoi(frames[1]); ++f) {
      elapsed += Game::kDt;
      std::vector<InputEvent> events;
      for (; next < script.size() && script[next].time <= elapsed + 1e-9; ++next)
        events.push_back({script[next].type, 0, game_->engine().WorldToScreen(script[next].world)});
      game_->Frame(events);
    }
  }
  GameObject& Object(const std::string& id) const {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  std::unique_ptr<Game> game_;
  EndingCelebration* celebration_ = nullptr;
};

class EveryEnding : public EndingTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryEnding, CardSitsInTheMiddleOverTheDimWithConfettiBetween) {
  Open(GetParam());
  ASSERT_EQ(celebration_->panel, &Object("ending/card"));
  ASSERT_EQ(celebration_->star, &Object("ending/star"));
  GameObject& card = Object("ending/card");
  EXPECT_TRUE(card.image() && card.image()->fullScreen && card.image()->catchTouches) << "the room is dimmed";
  const Vec3 at = Object("ending/panel").position();
  EXPECT_NEAR(at.x, 0, 1e-4);
  EXPECT_NEAR(at.y, 0, 1e-4);

  for (const char* id : {"ending/title", "ending/experiments-caption", "ending/again-caption"})
    EXPECT_GE(Object(id).text()->size, 0.4f) << id;

  const int dim = card.sprite()->order, front = Object("ending/panel").sprite()->order;
  for (ParticleEffect* c : celebration_->confetti) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->layer, card.sprite()->layer);
    EXPECT_GT(c->order, dim) << "above the dimmed room";
    EXPECT_LT(c->order, front) << "behind the card";
  }
}

// Every picture the build shows at the end is drawn again inside the card's picture area, after
// the card itself: the child sees what they made, not a catalogue picture.
TEST_P(EveryEnding, TheCardShowsTheBuildAsTheKeptPlayLeavesIt) {
  PlayKeptScript(GetParam());
  ASSERT_TRUE(Object("ending/card").activeInHierarchy()) << "the kept play ends on the card";
  ASSERT_EQ(celebration_->frame, &Object("ending/made"));
  ASSERT_FALSE(celebration_->built.empty()) << "the scene names what the child made";

  GameObject& made = Object("ending/made");
  const Affine2 m = made.LocalToWorld();
  const Vec2 half{made.sprite()->size.x / 2, made.sprite()->size.y / 2};
  const Vec2 lo = m.Apply({-half.x, -half.y}), hi = m.Apply(half);
  const Rect frame{lo.x - 1e-3f, lo.y - 1e-3f, hi.x + 1e-3f, hi.y + 1e-3f, false};

  CountingBackend backend;
  Canvas canvas(&backend, std::string(TL_GENERATED_ASSETS) + "/art", TL_FONT_PATH);
  game_->engine().Draw(canvas);
  const DrawList& list = canvas.List();
  std::vector<TextureId> texture(list.QuadCount());
  for (const DrawRun& run : list.Runs())
    for (uint32_t q = run.firstQuad; q < run.firstQuad + run.quadCount; ++q) texture[q] = run.texture;
  const TextureId panel = canvas.Image("framework/popup_panel").texture;
  size_t afterCard = 0;
  for (size_t q = 0; q < texture.size(); ++q)
    if (texture[q] == panel) afterCard = q + 1;
  ASSERT_GT(afterCard, 0u) << "the card is drawn";

  // How many shown sprites of the build have each picture, and how many quads of it the frame holds.
  std::map<std::string, int> shown;
  std::vector<const GameObject*> stack(celebration_->built.begin(), celebration_->built.end());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    ASSERT_NE(o, nullptr);
    if (!o->activeInHierarchy()) continue;
    for (const GameObject* c : o->children()) stack.push_back(c);
    const Sprite* s = o->sprite();
    if (s && s->enabled && !s->image.empty() && s->color.a > 0 && s->size.x != 0 && s->size.y != 0) ++shown[s->image];
  }
  ASSERT_FALSE(shown.empty()) << "the build shows something at the end";
  const auto& v = list.Vertices();
  for (const auto& [image, count] : shown) {
    const TextureId t = canvas.Image(image).texture;
    int inFrame = 0;
    for (size_t q = afterCard; q < texture.size(); ++q) {
      bool inside = texture[q] == t;
      for (size_t k = 4 * q; inside && k < 4 * q + 4; ++k) inside = frame.Contains({v[k].x, v[k].y});
      inFrame += inside;
    }
    EXPECT_GE(inFrame, count) << image << " in the card's picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Experiments, EveryEnding, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

TEST_F(EndingTest, ThePrizeStoresTheStarAtOnceAndTheCardAwardsItWithABounce) {
  Open(5);
  GameObject& star = Object("ending/star");
  const Vec3 rest = star.localPosition();
  EXPECT_FALSE(HasStar(5));

  celebration_->prize->SetActive(true);
  game_->Frame();
  EXPECT_EQ(game_->settings().GetInt(StarKey(5)), 1) << "kept before the show";
  EXPECT_FALSE(HasStar(3)) << "only this experiment's";
  EXPECT_FALSE(Object("ending/card").activeSelf());

  game_->Seconds(celebration_->delay + 0.05);
  ASSERT_TRUE(Object("ending/card").activeSelf());
  EXPECT_FLOAT_EQ(star.localScale().x, 0) << "no star before the card has opened";

  // Through the grow and the hop: the star rises above its place, then comes to rest on it.
  float highest = rest.y;
  for (int f = 0; f < 120; ++f) {
    game_->Frame();
    highest = std::max(highest, star.localPosition().y);
  }
  EXPECT_GT(highest, rest.y + 0.2f);
  EXPECT_NEAR(star.localPosition().y, rest.y, 1e-4);
  EXPECT_NEAR(star.localScale().x, 1, 1e-4);
  EXPECT_NEAR(star.localScale().y, 1, 1e-4);
  EXPECT_TRUE(Object("ending/panel").activeInHierarchy());
}

}  // namespace
}  // namespace tl
