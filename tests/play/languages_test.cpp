// The game in each of its languages: every kept input script plays its experiment to the card in
// every language, showing that language's words; the menu's globe changes the language at once,
// the gate's question and the next scene included; the language at launch comes from the option,
// the stored choice or the device, and a stored choice that is none of the seven means English.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/game.h"
#include "framework/s2_paper_circuit.h"
#include "platform/settings/settings.h"
#include "platform/text/device_voice.h"
#include "platform/text/texts.h"
#include "shell/grown_up_gate.h"
#include "shell/language.h"
#include "shell/scenes.h"
#include "support/experiments.h"
#include "support/files.h"

// Checks translations at three depths. The replay tests run the game program as a child process,
// then compare the labels in the JSON state it writes with the language's text table. The menu,
// gate and voice tests drive a Game inside the test process, change or preset the language and
// read the live labels. The launch test needs no game: it feeds stored values and locale strings
// straight to the rule that picks the language. Replays must finish before their state is read,
// and in-process taps need frames to take effect.
extern char** environ;

namespace tl {
namespace {

using nlohmann::json;

std::string Read(const std::string& path) { return ReadWholeFile(path); }

// Each table is loaded on first request and then shared by the later ones. Adding to a std::map
// leaves its existing elements in place, so a returned reference stays valid when another language
// is loaded.
const TextTable& Table(const std::string& code) {
  static std::map<std::string, TextTable> tables;
  auto it = tables.find(code);
  if (it == tables.end()) it = tables.emplace(code, TextTable::Load(std::string(TL_SOURCE_ASSETS) + "/text/" + code + ".json")).first;
  return it->second;
}

struct Replay {
  std::string experiment, language;
};
void PrintTo(const Replay& r, std::ostream* os) { *os << r.experiment << "/" << r.language; }

// Pairs each experiment with each language except English; three experiments and seven languages
// would give 3 * 6 = 18 replays.
std::vector<Replay> AllReplays() {
  std::vector<Replay> all;
  for (const ExperimentRow& row : SourceExperiments().rows())
    for (const Language& l : Languages())
      if (std::string(l.code) != "en") all.push_back({row.folder, l.code});
  return all;
}

class KeptScriptInEveryLanguage : public ::testing::TestWithParam<Replay> {};

TEST_P(KeptScriptInEveryLanguage, PlaysToTheCardShowingThatLanguagesWords) {
  const Replay& r = GetParam();
  const std::string script = std::string(TL_SOURCE_ASSETS) + "/../tests/data/play/" + r.experiment + ".input";
  std::smatch m;
  // The match results point into this string, so it must stay alive while m is used; a temporary
  // would leave them dangling.
  const std::string head = Read(script);
  // The script carries its own command line: "--scene 5 --input THIS --frames 900" would give m[1]
  // = "5" and m[2] = "900".
  ASSERT_TRUE(std::regex_search(head, m, std::regex("--scene (\\d+) --input THIS --frames (\\d+)"))) << script;
  // Experiment and language are both in the name, so no two replays write the same state file.
  const std::string state = std::string(TL_PLAY_OUTPUT_DIR) + "/" + r.experiment + "." + r.language + ".json";
  std::filesystem::create_directories(TL_PLAY_OUTPUT_DIR);
  std::vector<std::string> args = {TL_TINKERLAB_BIN, "--headless", "--scene", m[1], "--input", script,
                                   "--frames", m[2], "--state", state, "--lang", r.language};
  // These pointers refer to the strings in args, which must not change or go away before the
  // spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawn returns an error number directly, with 0 for success. The child gets this
  // process's environment.
  ASSERT_EQ(posix_spawn(&pid, TL_TINKERLAB_BIN, nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  // Waiting comes first because the state file is read below. A child killed by a signal fails
  // WIFEXITED, and one that reports an error fails the exit status.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const json s = json::parse(Read(state));

  const TextTable& table = Table(r.language);
  bool card = false;
  // Counts the labels really compared, so a state without any keyed text cannot pass.
  int keyed = 0;
  for (const json& o : s["objects"]) {
    if (o["id"] == "ending/card") card = o["shown"].get<bool>();
    if (!o.contains("textKey")) continue;
    const std::string key = o["textKey"];
    const std::string* expected = table.Find(key);
    // Stops the test here because expected is dereferenced below. The gate's question needs a
    // table entry too, since it is skipped only after this check.
    ASSERT_NE(expected, nullptr) << key << " has no " << r.language << " text";
    if (key.find("gate-question") != std::string::npos) continue;  // the code tells the question
    ++keyed;
    EXPECT_EQ(o["text"].get<std::string>(), *expected) << key;
  }
  EXPECT_TRUE(card) << "the ending card shows";
  EXPECT_GT(keyed, 0);
  // What the narrator said last was a line of this language.
  bool spokeHere = false;
  // A keyed object counts only if its entry differs from the English, as a word spelt alike in
  // both would prove nothing. That the object shows the entry's text was checked in the loop
  // above.
  for (const auto& [key, entry] : table.entries)
    for (const json& o : s["objects"])
      if (o.contains("textKey") && o["textKey"] == key && entry.text != entry.english) spokeHere = true;
  EXPECT_TRUE(spokeHere);
}

// GoogleTest takes only letters, digits and underscores in these names, so folder names and
// language codes must keep to them.
INSTANTIATE_TEST_SUITE_P(Languages, KeptScriptInEveryLanguage, ::testing::ValuesIn(AllReplays()),
                         [](const auto& info) { return info.param.experiment + "_" + info.param.language; });

class MenuLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSetup s;
    game_ = std::make_unique<Game>(std::move(s));
    // Set before Start, so the value is in place when the menu scene loads.
    game_->engine().settings().SetInt("PRIVACY", 1);  // past the notice
    game_->Start(kMenuScene);
    game_->Frames(30);
  }
  // The two frames after the release let the game act on the tap before the caller looks at the
  // result.
  void Tap(float x, float y) {
    game_->Press(x, y);
    game_->Release();
    game_->Frames(2);
  }
  // The id must exist in the current scene; the expectation names it if it does not.
  const GameObject& Object(const std::string& id) const {
    const GameObject* o = game_->engine().FindById(id);
    EXPECT_NE(o, nullptr) << id;
    return *o;
  }
  std::string Text(const std::string& id) const { return Object(id).text()->text; }
  std::unique_ptr<Game> game_;
};

TEST_F(MenuLanguage, TheGlobeOpensTheSevenNamesAndAChoiceAppliesAtOnceAndIsKept) {
  EXPECT_FALSE(Object("language/sheet").activeInHierarchy());
  Tap(6.3f, -3.1f);
  ASSERT_TRUE(Object("language/sheet").activeInHierarchy());
  EXPECT_TRUE(Object("language/lang-en-tick").activeInHierarchy()) << "the language in use is ticked";
  for (const Language& l : Languages()) EXPECT_EQ(Text(std::string("language/lang-") + l.code + "-name"), l.name);

  // Rows lie 1.2 apart downwards from y = 1.45, so row 3 is at 1.45 - 3.6 = -2.15. The same index,
  // 3, is what gets stored.
  Tap(-2.35f, 1.45f - 3 * 1.2f);  // Deutsch
  EXPECT_FALSE(Object("language/sheet").activeInHierarchy()) << "the panel closes on a choice";
  EXPECT_EQ(Texts::Code(), "de");
  // The fallback of -1 tells a missing key from a stored index.
  EXPECT_EQ(game_->engine().settings().GetInt(LanguageChoice::kKey, -1), 3);
  EXPECT_EQ(Text("exit-title"), "Tinker Lab verlassen?") << "the live menu is German at once";
  EXPECT_EQ(Text("policy-title"), "Datenschutz");

  // No frame runs between loading and reading, so the scene's texts must be in German as soon as
  // it is loaded.
  game_->engine().LoadSceneNow(kSelectionScene);
  EXPECT_EQ(Text("heading"), "Wähle ein Experiment!");
  EXPECT_EQ(Text("page-3/title"), "Cola-Fontäne");

  game_->engine().LoadSceneNow(kMenuScene);
  game_->Frames(2);
  Tap(6.3f, -3.1f);
  EXPECT_TRUE(Object("language/lang-de-tick").activeInHierarchy());
  EXPECT_FALSE(Object("language/lang-en-tick").activeInHierarchy());
  Tap(-2.35f, 1.45f);  // English
  EXPECT_EQ(Text("exit-title"), "Leave Tinker Lab?") << "back to the scene's own English";
}

TEST_F(MenuLanguage, TheBackKeyClosesThePanelAndKeepsTheLanguage) {
  Tap(6.3f, -3.1f);
  ASSERT_TRUE(Object("language/sheet").activeInHierarchy());
  game_->Back();
  game_->Frames(2);
  EXPECT_FALSE(Object("language/sheet").activeInHierarchy());
  EXPECT_EQ(Texts::Code(), "en");
  EXPECT_FALSE(game_->engine().settings().HasKey(LanguageChoice::kKey)) << "nothing chosen, nothing stored";
}

// The question is put together by code, so the replay tests leave its wording out and it is
// checked here.
TEST(GateLanguage, AnOpenQuestionIsToldAgainInTheNewLanguage) {
  Game game{GameSetup{}};
  game.Start(kMenuScene);
  game.Frames(2);
  GameObject* gate = game.engine().FindById("gate");
  ASSERT_NE(gate, nullptr);
  auto* script = gate->GetScript<GrownUpGate>();
  ASSERT_NE(script, nullptr);
  script->Ask([] {});
  game.Frames(1);
  const std::string english = game.engine().FindById("gate/gate-question")->text()->text;
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with test.
  EXPECT_EQ(english.rfind("Tap ", 0), 0u) << english;
  ASSERT_TRUE(LanguageChoice::Choose("ru"));
  game.Frames(1);
  const std::string russian = game.engine().FindById("gate/gate-question")->text()->text;
  EXPECT_EQ(russian.rfind("Нажми ", 0), 0u) << russian;
  // Two commas separate three items, and the next check rules out digits, so the numbers must be
  // spelt out.
  EXPECT_EQ(std::count(russian.begin(), russian.end(), ','), 2) << "three numbers as words: " << russian;
  EXPECT_EQ(russian.find_first_of("0123456789"), std::string::npos) << russian;
}

// Where the device has a voice for the language (a phone's browser), it reads the line.
TEST(DeviceVoice, ReadsTheLineInTheLanguageInUse) {
  std::vector<std::pair<std::string, std::string>> heard;
  SetDeviceVoice([&](const std::string& text, const std::string& lang) {
    heard.emplace_back(text, lang);
    return true;
  });
  GameSetup setup;
  setup.language = "de";
  Game game(std::move(setup));
  game.Start(5);
  // Long enough for the intro popup, gone by about 3.7 s, to make way for the first line.
  game.Seconds(8);
  // The callback holds a reference to the local heard, so it is removed before the first assertion
  // that could leave the test early.
  SetDeviceVoice(nullptr);
  ASSERT_FALSE(heard.empty()) << "the first line was read";
  const std::string* line = Table("de").Find("05-cola-fountain/narration/MyAutoType");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(heard.front().first, *line);
  EXPECT_EQ(heard.front().second, "de");
}

// A stored value that names no language still outranks the device: 42 with fr_FR gives English,
// not French. Only a missing key lets the locale decide.
TEST(LanguageAtLaunch, OptionThenStoredChoiceThenDeviceThenEnglish) {
  const struct {
    const char* forced;
    int stored;  // -1: none stored
    const char* locale;
    const char* expected;
  } kCases[] = {
      {"it", 3, "de_DE.UTF-8", "it"},  // --lang wins, for this run
      {"", 6, "de_DE.UTF-8", "ru"},    // the player's choice over the device's
      {"", -1, "de_DE.UTF-8", "de"},   // the device's language
      {"", -1, "pt-BR", "pt"},         // a browser's tag
      {"", -1, "ja_JP.UTF-8", "en"},   // none of the seven
      {"", -1, "", "en"},
      {"", 42, "fr_FR", "en"},         // a stored value that is no language
      {"", -3, "fr_FR", "en"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.forced) + " " + std::to_string(c.stored) + " " + c.locale);
    // Fresh storage for each case keeps one case's stored choice out of the next.
    Settings settings(MakeMemoryStorage());
    settings.SetInt("SoundOff", 1);
    if (c.stored != -1) settings.SetInt(LanguageChoice::kKey, c.stored);
    EXPECT_EQ(LanguageChoice::AtLaunch(settings, c.forced, c.locale), c.expected);
    EXPECT_EQ(settings.GetInt("SoundOff"), 1) << "the other settings stay";
    EXPECT_EQ(settings.HasKey(LanguageChoice::kKey), c.stored != -1) << "launching stores nothing";
  }
}

}  // namespace
}  // namespace tl
