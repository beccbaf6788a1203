// The menu's sound and voice switches on the real menu and stick drone scenes, with a settings
// file as the device keeps it: each silences what it names and nothing else, the state survives a
// restart, and a damaged settings file loses none of the other keys.
#include "shell/sound_switches.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/game.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shell/rate_us_script.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Runs the whole game on a settings file on disk and checks what the recorded audio was given once
// a switch is off. Launch builds a new Game on the same file, so a second call within a test acts
// as a restart, and it has to come before the helpers that use game_. Store and Stored reach the
// file directly, past the game. A switch is judged by its pictures (ShowsOn), its stored key
// (Stored), and the gain, events and voice lines in Audio.
class SoundSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised test names contain a slash, as in
    // SilencesWhatItNamesAndSurvivesARestart/sound, which the path would take for a directory.
    std::replace(name.begin(), name.end(), '/', '_');
    file_ = fs::temp_directory_path() / ("tl_switches_" + std::to_string(::getpid()) + "_" + name + ".txt");
    fs::remove(file_);
    Store("# tinkerlab settings 1\nPRIVACY=1\nConsentSet=1\n");  // the privacy notice is answered
  }
  void TearDown() override {
    // The game goes before the files, so a write made while it shuts down cannot leave one behind.
    game_.reset();
    fs::remove(file_);
    fs::remove(file_.string() + ".bad");
  }

  void Store(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string Stored() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A new run of the program on the same settings file, at the menu.
  void Launch() {
    // Assigning the new game alone would build it while the old one still lives; the reset makes
    // it read what the old one left.
    game_.reset();
    GameSetup setup;
    setup.settingsFile = file_.string();
    game_ = std::make_unique<Game>(std::move(setup));
    game_->Start(1);
    game_->Frame();
  }
  GameObject& Object(const std::string& id) {
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  void TapSwitch(const std::string& kind) {
    const Vec2 p = Object("switch-" + kind).position().xy();
    game_->Tap(p.x, p.y);
    game_->Frame();
  }
  bool ShowsOn(const std::string& kind) {
    // Comparing both pictures catches a switch that shows the two at once as well as one that
    // shows neither.
    const bool on = Object("switch-" + kind + "-on").activeInHierarchy();
    EXPECT_NE(on, Object("switch-" + kind + "-off").activeInHierarchy()) << kind << ": one picture at a time";
    return on;
  }
  // Opens the stick drone from this menu and plays until its first line has typed a while.
  void PlayFirstLine() {
    game_->engine().RequestSceneLoad(3);
    game_->Seconds(8);
  }
  RecordingAudio& Audio() { return *game_->recordedAudio(); }
  std::vector<std::string> CallLines() {
    std::vector<std::string> lines;
    for (const CallRecord& c : game_->calls().Records()) {
      // The frame number is part of the line, so a call that merely comes later also breaks a
      // comparison.
      std::string line = std::to_string(c.frame) + " " + c.call;
      for (const std::string& a : c.args) line += " " + a;
      lines.push_back(line);
    }
    return lines;
  }

  fs::path file_;
  std::unique_ptr<Game> game_;
};

TEST_F(SoundSwitchesTest, BothStartOnAndEverythingIsHeard) {
  Launch();
  EXPECT_TRUE(ShowsOn("sound"));
  EXPECT_TRUE(ShowsOn("voice"));
  PlayFirstLine();
  EXPECT_FLOAT_EQ(Audio().MasterGain(), 1.0f);
  EXPECT_EQ(Audio().VoiceLines().size(), 1u);
}

struct SwitchCase {
  const char* kind;
  const char* key;
  bool effectsHeard;  // after this switch alone is off
};

class EachSwitch : public SoundSwitchesTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(EachSwitch, SilencesWhatItNamesAndSurvivesARestart) {
  const SwitchCase& c = GetParam();
  Launch();
  // The reference run, with both switches on. It is copied out here because the next Launch
  // destroys the game that holds the log.
  const std::vector<std::string> callsOn = [&] {
    PlayFirstLine();
    return CallLines();
  }();

  Launch();
  TapSwitch(c.kind);
  EXPECT_FALSE(ShowsOn(c.kind));
  EXPECT_TRUE(ShowsOn(c.kind == std::string("sound") ? "voice" : "sound")) << "the other switch stays as it was";
  // The key stores "off": 1 silences, while 0 or a missing key leaves the switch on.
  EXPECT_THAT(Stored(), HasSubstr(std::string(c.key) + "=1"));

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "this run" : "after a restart");
    if (run == 1) {
      Launch();
      EXPECT_FALSE(ShowsOn(c.kind));
    }
    PlayFirstLine();
    EXPECT_THAT(Audio().VoiceLines(), IsEmpty());
    // The voice switch leaves the master gain at 1 and drops the spoken lines; the sound switch
    // takes the gain to 0 and the lines with it.
    EXPECT_FLOAT_EQ(Audio().MasterGain(), c.effectsHeard ? 1.0f : 0.0f);
    EXPECT_THAT(Audio().Events(), Not(IsEmpty())) << "the sounds are still played, heard or not";
    // The first run spent extra frames in the menu on the tap, which shifts its frame numbers. The
    // second took the same steps as the reference, so the logs can match line for line.
    if (run == 1) {
      EXPECT_EQ(CallLines(), callsOn) << "the switch changes no call of the game";
    }
  }

  // Back on, and heard again at once.
  game_->engine().RequestSceneLoad(1);
  game_->Frames(2);
  TapSwitch(c.kind);
  EXPECT_TRUE(ShowsOn(c.kind));
  EXPECT_FLOAT_EQ(Audio().MasterGain(), 1.0f);
  EXPECT_THAT(Stored(), HasSubstr(std::string(c.key) + "=0"));
}

INSTANTIATE_TEST_SUITE_P(Menu, EachSwitch,
                         ::testing::Values(SwitchCase{"sound", SoundSwitches::kSoundOffKey, false},
                                           SwitchCase{"voice", SoundSwitches::kVoiceOffKey, true}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(SoundSwitchesTest, SwitchingTheVoiceOffCutsTheLineItSays) {
  Launch();
  PlayFirstLine();
  // Without a line still being spoken at this point, the last check would pass for nothing.
  ASSERT_FALSE(Audio().Speaking().empty());
  // Set directly, because going back to the menu to tap would leave the scene that is speaking.
  game_->settings().SetInt(SoundSwitches::kVoiceOffKey, 1);
  SoundSwitches::Apply();
  EXPECT_TRUE(Audio().Speaking().empty());
}

TEST_F(SoundSwitchesTest, ADamagedFileKeepsTheOtherKeysAndPlaysWithSound) {
  // Three good keys are followed by a value that is no number, a key with no value, and stray
  // bytes.
  Store(std::string("# tinkerlab settings 1\nPRIVACY=1\nConsentSet=1\n") + RateUsScript::kRatedKey +
        "=1\nSoundOff=loud\nVoiceOff\n\x01\xff garbage\n");
  Launch();
  EXPECT_TRUE(ShowsOn("sound")) << "an unreadable switch counts as on";
  EXPECT_TRUE(ShowsOn("voice"));
  TapSwitch("sound");
  const std::string stored = Stored();
  // The line break closes the value, so that "=1" does not match a longer number such as "=10".
  for (const std::string& key :
       std::vector<std::string>{"PRIVACY=1", "ConsentSet=1", std::string(RateUsScript::kRatedKey) + "=1", "SoundOff=1"})
    EXPECT_THAT(stored, HasSubstr(key + "\n"));
  Launch();
  EXPECT_FALSE(ShowsOn("sound"));
  EXPECT_EQ(game_->settings().GetInt("PRIVACY"), 1);
  EXPECT_EQ(game_->settings().GetInt(RateUsScript::kRatedKey), 1);
}

}  // namespace
}  // namespace tl
