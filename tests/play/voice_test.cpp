// The narrator's voice on the real scenes: every narration line has its clip in the build, a line
// speaks on the voice's own source as it starts to type while the typing loop ducks, and a tap on
// the character or the bubble speaks it again without a call of the services object.
#include <gmock/gmock.h>

#include <filesystem>
#include <set>

#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/text/texts.h"
#include "play/walkthrough.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The clip the build made for `name`: WAV, or the Ogg Vorbis it may ship as instead.
bool ClipBuilt(const std::string& name) {
  const fs::path base = fs::path(TL_GENERATED_ASSETS) / "audio" / name;
  for (const char* ext : {".wav", ".ogg"}) {
    std::error_code ec;
    const fs::path p = fs::path(base.string() + ext);
    if (fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 1000) return true;
  }
  return false;
}

TEST(VoiceClips, EveryNarrationLineOfEverySceneHasItsClipAndNoOtherClipShips) {
  std::set<std::string> lines;
  const size_t scenes = Game(GameSetup{}).engine().BuildList().size();
  for (size_t k = 0; k < Languages().size() * scenes; ++k) {  // each language's lines have clips
    const size_t n = k % scenes;
    GameSetup setup;
    setup.language = Languages()[k / scenes].code;
    SCOPED_TRACE(setup.language + " scene " + std::to_string(n));
    Game game{std::move(setup)};
    game.Start(static_cast<int>(n));
    if (GameController* gc = game.engine().FindScript<GameController>())
      for (const TextLabel* label : gc->text) {
        ASSERT_NE(label, nullptr);
        lines.insert(label->text);
      }
    if (S2_PaperCircuit* narration = game.engine().FindScript<S2_PaperCircuit>())
      if (!narration->MyAutoType.empty()) lines.insert(narration->MyAutoType);
  }
  ASSERT_GT(lines.size(), 40u) << "the experiments' lines were not found";
  std::set<std::string> names;
  for (const std::string& line : lines) {
    EXPECT_TRUE(ClipBuilt(VoiceClipName(line))) << "no clip " << VoiceClipName(line) << " for \"" << line << "\"";
    names.insert(fs::path(VoiceClipName(line)).filename().string());
  }
  // A clip of a line no scene says any more would only weigh on the download.
  for (const auto& entry : fs::directory_iterator(fs::path(TL_GENERATED_ASSETS) / "audio" / "voice"))
    EXPECT_TRUE(names.count(entry.path().stem().string())) << "stale clip " << entry.path();
}

class Voice : public Walkthrough {
 protected:
  Voice() : Walkthrough(3, "01_stick_drone") {}

  RecordingAudio& Audio() { return *game().recordedAudio(); }
  S2_PaperCircuit& Narration() { return *game().engine().FindScript<S2_PaperCircuit>(); }
  int TypingChannel() { return GameManager::Instance()->fireAudio->channel; }
  // A point on the character's figure, which hangs below the character object's own point.
  Vec2 Character() {
    const Vec2 p = Controller().character.at(0)->position().xy();
    return {p.x, p.y - 0.4f};
  }

  void OpenToFirstLine() {
    OpenThroughMenu();
    WaitUntil([&] { return !Audio().Speaking().empty(); }, 10, "the first line speaks");
  }
};

TEST_F(Voice, ALineSpeaksOnItsOwnSourceAsItStartsTypingAndDucksTheTypingLoop) {
  OpenThroughMenu();
  const std::string first = Narration().MyAutoType;
  WaitUntil([&] { return !Audio().Speaking().empty(); }, 10, "the first line speaks");
  EXPECT_THAT(Audio().Speaking(), HasSubstr(VoiceClipName(first)));
  EXPECT_LE(Narration().Infotext->text.size(), 1u) << "speaks as the typing starts";
  for (const RecordingAudio::Event& e : Audio().Events()) EXPECT_THAT(e.clip, Not(HasSubstr("/audio/voice/")));

  EXPECT_FALSE(Audio().LoopingOn(TypingChannel()).empty()) << "the typing loop plays beside the voice";
  EXPECT_FLOAT_EQ(Audio().ChannelGain(TypingChannel()), S2_PaperCircuit::kTypingDuck);
  EXPECT_FLOAT_EQ(Audio().ChannelGain(GameManager::Instance()->oneShotSound->channel), 1.0f);
  Audio().EndVoice();
  EXPECT_FLOAT_EQ(Audio().ChannelGain(TypingChannel()), 1.0f) << "back to full volume once the line is said";

  // The next line, after the frame is built, speaks its own clip.
  TapStepButton(0);
  for (int i = 0; i < 4; ++i) {
    Drag("stick-" + std::to_string(i), Vec2{0, -2.3f});
    Seconds(1.2);
  }
  WaitUntil([&] { return Audio().VoiceLines().size() == 2; }, 10, "the second line speaks");
  EXPECT_THAT(Audio().VoiceLines()[1], HasSubstr(VoiceClipName(Narration().lineShown())));
  EXPECT_NE(Narration().lineShown(), first);
}

TEST_F(Voice, ATapOnTheCharacterOrTheBubbleSpeaksTheLineAgainWithoutACall) {
  OpenToFirstLine();
  const std::string clip = Audio().Speaking();
  Audio().EndVoice();
  Step("tap the character", [&] { Tap(Character()); });
  Step("tap the bubble", [&] { Tap("dialog/bubble"); });
  EXPECT_THAT(Audio().VoiceLines(), ElementsAre(clip, clip, clip));
  EXPECT_THAT(Calls("tap the character"), IsEmpty());
  EXPECT_THAT(Calls("tap the bubble"), IsEmpty());

  // A press on the character that ends elsewhere is a drag, not a tap.
  Press(Character());
  Move(Vec2{3, 3});
  Release();
  EXPECT_EQ(Audio().VoiceLines().size(), 3u);

  // Once the bubble has closed there is no line to say again.
  WaitUntil([&] { return Narration().lineShown().empty(); }, 15, "the first line ends");
  Tap(Character());
  EXPECT_EQ(Audio().VoiceLines().size(), 3u);
}

TEST_F(Voice, LeavingTheSceneCutsTheLine) {
  OpenToFirstLine();
  game().engine().RequestSceneLoad(2);  // Home, as the navigation's control asks for it
  Frames(2);
  EXPECT_EQ(Audio().Speaking(), "");
}

}  // namespace
}  // namespace tl
