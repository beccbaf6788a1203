// Text tables: their faults named by file and place, the keys texts get, the language of a
// locale, the code's own texts in another language, and the check of the tables against the
// English the scenes hold.
#include "platform/text/texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/text/text_check.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks text tables from file to use: loading one, choosing the language in use, building and
// looking up keys, and comparing a set of tables with the scenes' English. The fixture gives each
// test an empty directory of its own, into which the test writes the tables it needs. The language
// in use is shared state that outlives a test, so whatever changes it must put English back: the
// fixture does so in TearDown, a plain TEST by hand.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's files;
    // remove_all then clears what an earlier run with the same id may have left, and accepts a
    // missing directory.
    dir_ = fs::temp_directory_path() / ("tl-texts-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    Texts::Use("", "en");
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Writing a name again replaces the old content.
    std::ofstream(path) << text;
    return path;
  }
  fs::path dir_;
};

TEST_F(TextFiles, ABrokenTableIsRefusedNamingTheFileAndThePlace) {
  const struct {
    const char* text;
    const char* place;
  } kCases[] = {
      {"{\"language\": \"de\", \"name\": \"Deutsch\", \"texts\": {\"a\": ", "not valid JSON"},
      {"[]", "expected an object at the top"},
      {"{\"name\": \"Deutsch\", \"texts\": {}}", "language: expected a text"},
      {"{\"language\": \"de\", \"name\": \"Deutsch\"}", "texts: expected an object of keys"},
      {"{\"language\": \"de\", \"name\": \"Deutsch\", \"texts\": {\"01-menu/a\": {\"text\": \"Hallo\"}}}",
       "texts[\"01-menu/a\"].en: expected a text"},
      {"{\"language\": \"de\", \"name\": \"Deutsch\", \"texts\": {\"01-menu/a\": {\"en\": \"Hi\", \"text\": 3}}}",
       "texts[\"01-menu/a\"].text: expected a text"},
      {"{\"language\": \"de\", \"name\": \"Deutsch\", \"texts\": {\"01-menu/a\": 7}}", "texts[\"01-menu/a\"]: expected"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string path = Write("de.json", c.text);
    try {
      TextTable::Load(path);
      // Reached only when Load did not throw; the failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "loaded";
    } catch (const TextError& e) {
      EXPECT_THAT(e.what(), HasSubstr(path + ": "));
      EXPECT_THAT(e.what(), HasSubstr(c.place));
    }
  }
  EXPECT_THROW(TextTable::Load((dir_ / "none.json").string()), TextError);
}

TEST_F(TextFiles, UsingAMissingOrMislabelledTableKeepsTheLanguageInUse) {
  EXPECT_THROW(Texts::Use(dir_.string(), "de"), TextError) << "no de.json";
  // The file is named for French but its own language field says de; the two must agree.
  Write("fr.json", R"({"language": "de", "name": "Deutsch", "texts": {}})");
  EXPECT_THROW(Texts::Use(dir_.string(), "fr"), TextError) << "a German table under the French name";
  EXPECT_THROW(Texts::Use(dir_.string(), "xx"), TextError);
  EXPECT_EQ(Texts::Code(), "en");
}

TEST(TextKeys, TheSceneOrThePrefabThatGivesTheTextNamesIt) {
  // The key is the file's stem, a slash and the id. In a prefab the scope is cut from the id and
  // "prefab:" put in front, so gate/gate-title becomes gate-title; in a scene the id stays whole,
  // as popup/title does. An empty id gives an empty key.
  const struct {
    const char* file;
    const char* id;
    const char* scope;
    const char* key;
  } kCases[] = {
      {"/a/assets/scenes/05-cola-fountain.json", "line-1", "", "05-cola-fountain/line-1"},
      {"/a/assets/scenes/prefabs/grown-up-gate.json", "gate/gate-title", "gate/", "prefab:grown-up-gate/gate-title"},
      {"/a/assets/scenes/05-cola-fountain.json", "popup/title", "popup/", "05-cola-fountain/popup/title"},
      {"/a/assets/scenes/02-selection.json", "page-3/title", "page-3/", "02-selection/page-3/title"},
      {"/a/assets/scenes/01-menu.json", "", "", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(TextKey(c.file, c.id, c.scope), c.key) << c.file << " " << c.id;
  EXPECT_EQ(FieldTextKey("/a/scenes/05-cola-fountain.json", "narration", "MyAutoType"),
            "05-cola-fountain/narration/MyAutoType");
}

TEST(TextLanguages, ALocaleNamesOneOfTheSevenOrNone) {
  // Only the part before the region, encoding or modifier counts, in either case: FR-ca gives fr.
  // It must match a whole code, so deu is not de.
  const struct {
    const char* locale;
    const char* code;
  } kCases[] = {{"de_DE.UTF-8", "de"}, {"pt-BR", "pt"}, {"pt_PT", "pt"}, {"ru", "ru"}, {"FR-ca", "fr"},
                {"en_US.UTF-8", "en"}, {"es-419", "es"}, {"it_IT@euro", "it"}, {"C", ""}, {"POSIX", ""},
                {"ja_JP", ""}, {"", ""}, {"deu", ""}};
  for (const auto& c : kCases) EXPECT_EQ(LanguageOfLocale(c.locale), c.code) << c.locale;
  for (const Language& l : Languages()) EXPECT_EQ(Languages()[static_cast<size_t>(LanguageIndex(l.code))].code, l.code);
  EXPECT_EQ(LanguageIndex("xx"), -1);
}

// The game's own tables: the gate's question and a clip of the task words in German.
TEST(TextLanguages, TheCodesTextsAndTaskWordsFollowTheLanguage) {
  const std::string dir = std::string(TL_SOURCE_ASSETS) + "/text";
  Texts::Use(dir, "en");
  EXPECT_EQ(Texts::Game("game:gate-question", {"one", "two", "three"}), "Tap one, then two, then three.");
  EXPECT_EQ(ClipInLanguage("task/05"), "task/05");
  Texts::Use(dir, "de");
  // The digit words come from the German table too, and fill the question in the order given.
  EXPECT_EQ(Texts::Game("game:gate-question", {Texts::Game("game:digit-1"), Texts::Game("game:digit-7"),
                                               Texts::Game("game:digit-3")}),
            "Tippe auf eins, dann sieben, dann drei.");
  // A task clip gets the language as a folder before its name; English adds none, and clips
  // outside task stay as they are.
  EXPECT_EQ(ClipInLanguage("task/05"), "task/de/05");
  EXPECT_EQ(ClipInLanguage("fx/05"), "fx/05");
  EXPECT_EQ(Texts::Get("no/such-key", "as written"), "as written");
  Texts::Use(dir, "en");
}

TEST_F(TextFiles, TheCheckFailsOnAMissingKeyAndWarnsOfStaleAndLeftOverOnes) {
  const std::map<std::string, std::string> english = {{"01-menu/title", "Hello"}, {"01-menu/body", "Tap the button!"}};
  Write("en.json", EnglishTableText(english));
  // The %s is a plain marker that the loop below replaces with each language code.
  const std::string complete = R"({"language": "%s", "name": "x", "texts": {
      "01-menu/title": {"text": "T", "en": "Hello"}, "01-menu/body": {"text": "B", "en": "Tap the button!"}}})";
  // German is left out, so its unreadable file must be the one fault reported.
  for (const char* code : {"es", "fr", "pt", "it", "ru"}) {
    std::string t = complete;
    t.replace(t.find("%s"), 2, code);
    Write(std::string(code) + ".json", t);
  }
  EXPECT_THAT(CheckTextTables(dir_.string(), english).faults,
              ::testing::ElementsAre((dir_ / "de.json").string() + ": cannot be read"));
  // One entry for each outcome: the title was translated from "Hi" while the scenes say "Hello",
  // so it is stale; the body is absent, which is a fault; "gone" matches no scene key, which only
  // warns.
  Write("de.json", R"({"language": "de", "name": "Deutsch", "texts": {
      "01-menu/title": {"text": "Hallo", "en": "Hi"}, "01-menu/gone": {"text": "Weg", "en": "Gone"}}})");
  const TextCheck r = CheckTextTables(dir_.string(), english);
  const std::string de = (dir_ / "de.json").string();
  EXPECT_THAT(r.faults, ::testing::ElementsAre(de + ": \"01-menu/body\": missing (English: \"Tap the button!\")"));
  EXPECT_THAT(r.warnings, ::testing::UnorderedElementsAre(HasSubstr(de + ": \"01-menu/title\": stale"),
                                                          HasSubstr(de + ": \"01-menu/gone\": no scene")));

  // The English of the scenes changed since en.json was written: a warning that says how to mend it.
  auto changed = english;
  // Tables translated from the old title may warn as well, so the check below looks for one
  // warning among others.
  changed["01-menu/title"] = "Hello!";
  EXPECT_THAT(CheckTextTables(dir_.string(), changed).warnings,
              ::testing::Contains(HasSubstr("en.json: not the English of the scenes now")));
}

}  // namespace
}  // namespace tl
