// Every experiment's kept input script replayed frame by frame while the narration is watched: a
// line that asks the child to tap a button is followed, as soon as the character has walked out,
// by a step button that was not there before; a line asks for no button that never comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input_script.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

struct Played {
  int scene;
  const char* name;  // the kept script, tests/data/play/<name>.input
};
void PrintTo(const Played& p, std::ostream* os) { *os << p.name; }

const Played kPlayed[] = {
    {3, "01_stick_drone"},   {4, "02_glass_circuit"},   {5, "03_cola_fountain"}, {6, "04_bottle_car"},
    {7, "05_clay_volcano"},  {8, "06_balloon_pump"},    {9, "07_lemon_battery"}, {10, "08_spinner_balloons"},
    {11, "09_vinegar_soda"}, {12, "10_candles_beaker"},
};

// After the bubble closes the character walks out for 1 s, then the hand-off runs.
constexpr double kHandOffWithin = 1.5;

bool AsksForAButton(std::string line) {
  std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
  return line.find("button") != std::string::npos;
}

class NarrationButtons : public ::testing::TestWithParam<Played> {};

TEST_P(NarrationButtons, ALineThatAsksForAButtonIsFollowedByThatButton) {
  const std::string path = TestDataDir() + "/play/" + GetParam().name + ".input";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string head = text.str();
  ASSERT_TRUE(std::regex_search(head, m, std::regex("--frames ([0-9]+)"))) << path << ": no frame count";
  const int frames = std::stoi(m[1]);
  std::vector<ScriptedEvent> script;
  std::string error;
  ASSERT_TRUE(ParseInputScript(head, path, script, error)) << error;

  Debug::Clear();
  Game game(GameSetup{});
  game.Start(GetParam().scene);
  GameController* gc = game.engine().FindScript<GameController>();
  ASSERT_TRUE(gc && gc->TextScript && gc->TextScript->Infotext);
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
  double elapsed = 0;
  size_t next = 0;
  for (int f = 0; f < frames; ++f) {
    std::vector<InputEvent> events;
    elapsed += Game::kDt;
    for (; next < script.size() && script[next].time <= elapsed + 1e-9; ++next)
      events.push_back({script[next].type, 0, game.engine().WorldToScreen(script[next].world)});
    game.Frame(events, Game::kDt);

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
  }
  EXPECT_GT(lines, 1) << "the replay heard no narration";
}

INSTANTIATE_TEST_SUITE_P(Experiments, NarrationButtons, ::testing::ValuesIn(kPlayed),
                         [](const auto& info) { return std::string(info.param.name).substr(3); });

}  // namespace
}  // namespace tl
