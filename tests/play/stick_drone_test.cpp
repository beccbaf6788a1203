// The real stick drone scene played as a child would: the step buttons, each piece dragged onto the
// frame, the cutter and the glue on the four sticks, the button that makes the drone fly, the prize
// and the card that leads back to the experiments. The same moves, kept as an input script, replay
// through the program to the same final state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/game.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "support/engine_fixture.h"

extern char** environ;

namespace tl {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

constexpr int kStickDrone = 3;
constexpr Vec2 kFrame{0, -2.3f};  // the middle of the frame area on the table

std::string ScriptPath() { return TestDataDir() + "/play/stick_drone.input"; }

class StickDroneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
  }

  // Through the menu, which makes the services object: the run a player has, with sound.
  void OpenThroughMenu() {
    game_->Start(1);
    game_->Frame();
    game_->engine().RequestSceneLoad(kStickDrone);
    game_->Frames(2);
    ASSERT_EQ(game_->engine().ActiveSceneIndex(), kStickDrone);
    ASSERT_NE(GameManager::Instance(), nullptr);
  }
  // Straight into the scene, as `tinkerlab --scene 3` starts.
  void OpenDirectly() {
    game_->Start(kStickDrone);
    sceneStart_ = game_->engine().FrameCount();
  }

  GameObject& O(const std::string& id) const {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  Vec2 At(const std::string& id) const { return O(id).position().xy(); }

  // The pointer, written down as input-script lines when the scene was opened directly. An event
  // sent in the k-th frame of the scene is written half a frame before that frame's clock.
  void Note(const char* verb, Vec2 p, bool withPoint = true) {
    if (sceneStart_ < 0) return;
    const int64_t k = game_->engine().FrameCount() - sceneStart_ + 1;
    char line[96];
    if (withPoint)
      std::snprintf(line, sizeof line, "%.4f %s %.3f %.3f\n", (k - 0.5) / 60.0, verb, p.x, p.y);
    else
      std::snprintf(line, sizeof line, "%.4f %s\n", (k - 0.5) / 60.0, verb);
    script_ += line;
  }
  void Comment(const std::string& what) {
    if (sceneStart_ >= 0) script_ += "# " + what + "\n";
  }
  void Press(Vec2 p) {
    Note("press", p);
    game_->Press(p.x, p.y);
    pointer_ = p;
  }
  void Move(Vec2 p) {
    Note("move", p);
    game_->Move(p.x, p.y);
    pointer_ = p;
  }
  void Release() {
    Note("release", pointer_, false);
    game_->Release();
  }
  void Tap(Vec2 p) {
    Press(p);
    Release();
  }
  void Drag(Vec2 from, Vec2 to) {
    Press(from);
    Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    Move(to);
    Release();
  }

  // The sound and effect calls made since `mark` (an index into the call log), as "Call a b".
  std::vector<std::string> CallsSince(size_t mark) const {
    std::vector<std::string> out;
    const auto& r = game_->calls().Records();
    for (size_t i = mark; i < r.size(); ++i) {
      std::string s = r[i].call;
      for (const std::string& a : r[i].args) s += " " + a;
      out.push_back(s);
    }
    return out;
  }
  size_t Mark() const { return game_->calls().Records().size(); }

  // Waits, as a player would, until the button shows up, then taps it.
  void TapButton(int k) {
    const std::string id = "btn-" + std::to_string(k);
    for (int n = 0; !O(id).activeInHierarchy(); ++n) {
      ASSERT_LT(n, 60 * 40) << id << " never shows";
      game_->Frame();
    }
    game_->Seconds(0.5);
    Comment("step button " + std::to_string(k));
    Tap(At(id));
    game_->Seconds(1.2);  // the item flies to its place
  }
  void PlaceGroup(const char* prefix, int pieces) {
    for (int i = 0; i < pieces; ++i) {
      const std::string id = prefix + std::to_string(i);
      SCOPED_TRACE(id);
      ASSERT_TRUE(O(id).collider()->enabled) << "piece not ready";
      Drag(At(id), kFrame);
      game_->Seconds(1.2);
      EXPECT_FALSE(O(id).activeSelf()) << "replaced by its mounted image";
    }
  }
  void WorkSticks(const std::string& tool) {
    for (int i = 0; i < 4; ++i) {
      const std::string stick = "mounted-" + std::to_string(i);
      SCOPED_TRACE(tool + " on " + stick);
      ASSERT_TRUE(O(stick).collider()->enabled) << "stick not ready";
      Drag(At(tool), At(stick));
      game_->Seconds(2.7);
    }
  }

  // The whole experiment, checking the end of every group; `heard(step, calls)` looks at the
  // sound and effect calls each named step made.
  template <class Heard>
  void PlayToTheEnd(Heard heard) {
    auto during = [&](const char* step, auto&& play) {
      const size_t mark = Mark();
      play();
      heard(step, CallsSince(mark));
    };
    during("sticks arrive", [&] { TapButton(0); });
    during("frame built", [&] {
      PlaceGroup("stick-", 4);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(O("mounted-" + std::to_string(i)).activeSelf());
    });

    TapButton(1);
    during("sticks cut", [&] {
      WorkSticks("item-1-cutter");
      game_->Seconds(1.2);
      EXPECT_FALSE(O("item-1-cutter").collider()->enabled) << "the cutter rests off the table";
      EXPECT_TRUE(O("mounted-0-scrap").activeSelf());
    });

    TapButton(2);
    during("sticks glued", [&] {
      WorkSticks("item-2-glue");
      game_->Seconds(1.2);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(O("mounted-" + std::to_string(i) + "-glued").activeSelf());
    });

    TapButton(3);  // the hub
    TapButton(4);
    PlaceGroup("arm-", 3);
    TapButton(5);
    during("motors mounted", [&] { PlaceGroup("motor-", 3); });
    TapButton(6);
    PlaceGroup("battery-", 3);
    TapButton(7);
    PlaceGroup("wire-", 3);
    TapButton(8);
    PlaceGroup("fan-", 3);
    for (int i = 4; i < 19; ++i) EXPECT_TRUE(O("mounted-" + std::to_string(i)).activeSelf()) << i;

    during("drone flying", [&] {
      const Vec3 parked = O("drone").position();
      TapButton(9);
      game_->Seconds(2.6);
      EXPECT_TRUE(O("drone").animator()->enabled());
      EXPECT_GT(O("drone").position().y, parked.y + 1) << "the drone is up in the air";
      EXPECT_TRUE(O("mounted-16").animator()->enabled()) << "the fans spin";
    });

    during("celebration", [&] {
      TapButton(10);  // the prize, after the character's line about the flight
      game_->Seconds(2.0);
      EXPECT_TRUE(O("item-10-trophy").activeInHierarchy());
      EXPECT_TRUE(O("ending/card").activeInHierarchy()) << "the way on is offered";
    });
  }

  std::unique_ptr<Game> game_;
  int64_t sceneStart_ = -1;  // frame count when the scene was opened directly; -1: not recording
  std::string script_;
  Vec2 pointer_;
};

TEST_F(StickDroneTest, PlaysFromTheIntroToTheCelebrationWithASoundForEveryStep) {
  OpenThroughMenu();
  std::map<std::string, std::vector<std::string>> heard;
  PlayToTheEnd([&](const char* step, std::vector<std::string> calls) { heard[step] = std::move(calls); });

  EXPECT_THAT(heard["sticks arrive"], Contains("OneShotSound 13")) << "the item lands";
  EXPECT_THAT(heard["frame built"], Contains("OneShotSound 17")) << "the group is finished";
  EXPECT_THAT(heard["sticks cut"], Contains("OneShotSound 2")) << "the saw";
  EXPECT_THAT(heard["sticks glued"], Contains("OneShotSound 19")) << "the squeeze";
  EXPECT_EQ(std::count(heard["motors mounted"].begin(), heard["motors mounted"].end(), "OneShotSound 7"), 3)
      << "each motor whirrs as it is mounted";
  EXPECT_THAT(heard["drone flying"], Contains("AudioSourceLoop 6 true"));
  EXPECT_THAT(heard["celebration"], Contains("OneShotSound 10")) << "the fanfare";
  const GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_THAT(game_->recordedAudio()->LoopingOn(gm->audioSource->channel), ::testing::EndsWith("fx/06.wav"))
      << "the drone buzzes on";
  EXPECT_THAT(Debug::Warnings(), IsEmpty());

  // The card's first control leads back to the carousel.
  Tap(At("ending/experiments"));
  game_->Frames(3);
  EXPECT_EQ(game_->engine().ActiveSceneIndex(), 2);
}

TEST_F(StickDroneTest, TheCardsOtherControlPlaysTheExperimentAgain) {
  OpenDirectly();
  PlayToTheEnd([](const char*, const std::vector<std::string>&) {});
  Tap(At("ending/again"));
  for (int n = 0; game_->engine().ActiveSceneIndex() != kStickDrone; ++n) {
    ASSERT_LT(n, 600) << "the experiment does not open again";
    game_->Frame();
  }
  game_->Frame();
  EXPECT_FALSE(O("mounted-0").activeSelf()) << "a fresh table";
  EXPECT_FALSE(O("ending/card").activeInHierarchy());
}

// Runs the program on the kept input script and returns its state dump.
nlohmann::json RunProgram(const std::string& script, int frames) {
  const std::string state =
      (std::filesystem::temp_directory_path() / ("stick_drone_state_" + std::to_string(getpid()) + ".json")).string();
  const std::string count = std::to_string(frames);
  const char* argv[] = {TL_TINKERLAB_BIN, "--headless",  "--scene", "3",           "--input", script.c_str(),
                        "--frames",       count.c_str(), "--state", state.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, TL_TINKERLAB_BIN, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    throw std::runtime_error("cannot start " TL_TINKERLAB_BIN);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the program failed");
  std::ifstream in(state);
  nlohmann::json j = nlohmann::json::parse(in);
  std::filesystem::remove(state);
  return j;
}

TEST_F(StickDroneTest, TheKeptInputScriptIsTheseMovesAndReplaysToTheSameFinalState) {
  OpenDirectly();
  PlayToTheEnd([](const char*, const std::vector<std::string>&) {});
  const int frames = static_cast<int>(game_->engine().FrameCount() - sceneStart_);
  const std::string recorded =
      "# The stick drone played from the intro to the celebration, in world coordinates.\n"
      "# Replay: tinkerlab --headless --scene 3 --input THIS --frames " +
      std::to_string(frames) + " --state FILE\n" + script_;

  std::stringstream kept;
  kept << std::ifstream(ScriptPath()).rdbuf();
  if (kept.str() != recorded) {
    const std::string fresh = ::testing::TempDir() + "stick_drone.input";
    std::ofstream(fresh) << recorded;
    FAIL() << "the walkthrough's moves changed; if that is meant, copy " << fresh << " to " << ScriptPath();
  }

  nlohmann::json replayed = RunProgram(ScriptPath(), frames);
  nlohmann::json here = game_->State();
  EXPECT_EQ(replayed["frame"], here["frame"]);
  EXPECT_EQ(replayed["scene"], here["scene"]);
  ASSERT_EQ(replayed["objects"].size(), here["objects"].size());
  for (size_t i = 0; i < here["objects"].size(); ++i)
    EXPECT_EQ(replayed["objects"][i], here["objects"][i]) << here["objects"][i]["path"];
  EXPECT_EQ(replayed["calls"], here["calls"]);
  EXPECT_EQ(replayed["loops"], here["loops"]);
  // And it is the end of the experiment, not some other state both happen to share.
  auto shown = [&](const char* id) {
    for (auto& o : replayed["objects"])
      if (o["id"] == id) return o["shown"].get<bool>();
    return false;
  };
  EXPECT_TRUE(shown("mounted-18"));
  EXPECT_TRUE(shown("ending/card"));
}

}  // namespace
}  // namespace tl
