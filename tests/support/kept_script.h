// Test support: the kept input scripts (tests/data/play/NN_name.input), read and replayed in a
// game as the program replays them: the events due by each frame's end go into that frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input_script.h"
#include "support/engine_fixture.h"
#include "support/files.h"

namespace tl {

struct KeptScript {
  std::string path;
  int scene = 0;   // from the script's "# Replay:" line
  int frames = 0;  // the frames the replay plays
  std::vector<ScriptedEvent> events;
};

// Reads tests/data/play/<name>.input; a script that cannot be read or parsed fails the test.
inline KeptScript ReadKeptScript(const std::string& name) {
  KeptScript s;
  s.path = TestDataDir() + "/play/" + name + ".input";
  const std::string text = ReadWholeFile(s.path);
  EXPECT_FALSE(text.empty()) << s.path;
  std::smatch m;
  if (std::regex_search(text, m, std::regex(R"(--scene (\d+) .*--frames (\d+))"))) {
    s.scene = std::stoi(m[1]);
    s.frames = std::stoi(m[2]);
  } else {
    ADD_FAILURE() << s.path << ": no \"--scene N ... --frames F\" replay line";
  }
  std::string error;
  EXPECT_TRUE(ParseInputScript(text, s.path, s.events, error)) << error;
  return s;
}

// Plays the script's frames in `game` (started in its scene by the caller), calling `watch`
// after every frame with the frame's number (from 0) and the time played so far.
inline void ReplayKeptScript(Game& game, const KeptScript& s, const std::function<void(int, double)>& watch) {
  double elapsed = 0;
  size_t next = 0;
  for (int f = 0; f < s.frames; ++f) {
    std::vector<InputEvent> now;
    elapsed += Game::kDt;
    for (; next < s.events.size() && s.events[next].time <= elapsed + 1e-9; ++next) {
      InputEvent e;
      e.type = s.events[next].type;
      e.screen = game.engine().WorldToScreen(s.events[next].world);
      now.push_back(e);
    }
    game.Frame(now, Game::kDt);
    if (watch) watch(f, elapsed);
  }
}

}  // namespace tl
