// Every experiment's kept input script replayed frame by frame while the hints are watched: a
// line that asks the child to tap a button is followed, as soon as the character has walked out,
// by a step button that was not there before; every hand hint starts on something to touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input_script.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "support/engine_fixture.h"
#include "support/kept_script.h"
#include "support/experiments.h"

namespace tl {
namespace {

// After the bubble closes the character walks out for 1 s, then the hand-off runs.
constexpr double kHandOffWithin = 1.5;

bool AsksForAButton(std::string line) {
  std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
  return line.find("button") != std::string::npos;
}

class ReplayedExperiment : public ::testing::TestWithParam<Played> {
 protected:
  // Replays the kept script as the program does, calling `watch` after every frame with the
  // time played so far.
  void Replay(const std::function<void(double)>& watch) {
    ReplayKeptScript(*game_, ReadKeptScript(GetParam().name), [&](int, double elapsed) { watch(elapsed); });
  }
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(GetParam().scene);
    gc_ = game_->engine().FindScript<GameController>();
    ASSERT_TRUE(gc_ && gc_->TextScript && gc_->TextScript->Infotext && gc_->handIndicator);
  }

  std::unique_ptr<Game> game_;
  GameController* gc_ = nullptr;
};

using NarrationButtons = ReplayedExperiment;

TEST_P(NarrationButtons, ALineThatAsksForAButtonIsFollowedByThatButton) {
  GameController* gc = gc_;
  auto shownButtons = [&] {
    std::vector<bool> shown;
    for (GameObject* b : gc->Btn) shown.push_back(b && b->activeInHierarchy());
    return shown;
  };

  std::string typed;  // the line in the bubble, as far as it is typed
  struct Waiting {
    std::string line;
    double closed;
    std::vector<bool> before;
  };
  std::vector<Waiting> waiting;
  int lines = 0;
  Replay([&](double elapsed) {
    const std::string now = gc->TextScript->Infotext->text;
    if (now.empty() && !typed.empty()) {  // the bubble closed on a whole line
      ++lines;
      if (AsksForAButton(typed)) waiting.push_back({typed, elapsed, shownButtons()});
    }
    typed = now;
    const std::vector<bool> shown = shownButtons();
    for (auto w = waiting.begin(); w != waiting.end();) {
      bool came = false;
      for (size_t i = 0; i < shown.size(); ++i) came = came || (shown[i] && !w->before[i]);
      if (came) {
        w = waiting.erase(w);
      } else if (elapsed - w->closed > kHandOffWithin) {
        ADD_FAILURE() << "\"" << w->line << "\" (closed at " << w->closed << " s) is followed by no new step button";
        w = waiting.erase(w);
      } else {
        ++w;
      }
    }
  });
  EXPECT_GT(lines, 1) << "the replay heard no narration";
}

bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// How far a hint's fingertip may stay off the thing it shows.
constexpr float kReach = 0.5f;

// The nearest shown picture to p that is not the room, the hand itself or a full-screen dim; with
// `touchable`, only one with an enabled collider or a control on it or on a parent.
struct Nearest {
  float distance = INFINITY;
  std::string path;
};
Nearest NearestShown(Engine& engine, const GameObject* hand, Vec2 p, bool touchable) {
  Nearest best;
  for (GameObject* o : engine.AllObjects()) {
    if (!o->activeInHierarchy() || !o->sprite() || !o->sprite()->enabled || o->sprite()->color.a <= 0) continue;
    if ((o->image() && o->image()->fullScreen) || o->sprite()->layer == DrawLayer::Background) continue;
    if (Within(o, hand)) continue;
    bool ok = !touchable;
    for (const GameObject* c = o; c && !ok; c = c->parent())
      ok = (c->collider() && c->collider()->enabled) || c->button();
    if (!ok) continue;
    const float d = OffSprite(*o, p);
    if (d < best.distance) best = {d, o->Path()};
  }
  return best;
}

using HintStarts = ReplayedExperiment;

// Each hand hint cycle starts on something the child can pick or tap now (a shown picture that is
// not the room, with an enabled collider on it or on one of its parents) and slides to something
// real: a shown picture, the work place the room draws, or a drop target's area.
TEST_P(HintStarts, EveryHandHintGoesFromSomethingToTouchToSomethingShown) {
  std::set<std::pair<int, int>> reported;
  auto once = [&](Vec2 p) {
    return reported.insert({static_cast<int>(std::lround(p.x * 100)), static_cast<int>(std::lround(p.y * 100))}).second;
  };
  bool wasAtStart = false;
  int cycles = 0;
  Replay([&](double elapsed) {
    GameObject* hand = gc_->handIndicator;
    const Vec3 at = hand->position(), start = gc_->indicatorPos1;
    const bool atStart = hand->activeInHierarchy() && gc_->isActive && Distance(at, start) < 1e-4f;
    if (atStart && !wasAtStart) {
      ++cycles;
      const Nearest from = NearestShown(game_->engine(), hand, start.xy(), true);
      if (from.distance > kReach && once(start.xy()))
        ADD_FAILURE() << "at " << elapsed << " s the hand starts at (" << start.x << ", " << start.y
                      << ") on nothing to touch; the nearest is " << from.path << ", " << from.distance << " away";
      const Vec2 end = gc_->movePos.xy();
      bool onMat = false;
      if (const GameObject* mat = gc_->centerObj; mat && mat->activeInHierarchy() && mat->collider()) {
        const Collider& c = *mat->collider();
        onMat =
            Rect::FromCenter({mat->position().x + c.offset.x, mat->position().y + c.offset.y}, c.size).Contains(end);
      }
      bool onTarget = false;  // a drop target with no picture of its own, such as a place on the table
      for (GameObject* o : game_->engine().AllObjects())
        onTarget = onTarget || (!Within(o, hand) && o->ColliderBounds().Contains(end));
      const Nearest to = NearestShown(game_->engine(), hand, end, false);
      if (!onMat && !onTarget && to.distance > kReach && once(end))
        ADD_FAILURE() << "at " << elapsed << " s the hand slides to (" << end.x << ", " << end.y
                      << ") on nothing shown; the nearest is " << to.path << ", " << to.distance << " away";
    }
    wasAtStart = atStart;
  });
  EXPECT_GT(cycles, 0) << "the replay showed no hand hint";
}

std::string CaseName(const ::testing::TestParamInfo<Played>& info) { return info.param.name.substr(3); }
INSTANTIATE_TEST_SUITE_P(Experiments, HintStarts, ::testing::ValuesIn(PlayedExperiments()), CaseName);
INSTANTIATE_TEST_SUITE_P(Experiments, NarrationButtons, ::testing::ValuesIn(PlayedExperiments()), CaseName);

}  // namespace
}  // namespace tl
