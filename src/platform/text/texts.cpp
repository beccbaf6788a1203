// Text tables, the language in use and the keys of texts.
#include "platform/text/texts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace tl {

using json = nlohmann::json;

// Loads a language's table, keeps it as the one in use, and answers text lookups from it, falling
// back to the English the caller passes. The table, the change counter and the met texts live in
// one static State shared by the Texts methods. Texts::Use swaps the table but does not touch
// labels, so ApplyTexts has to run after it for a live scene to show the new language. TextKey and
// FieldTextKey build the keys by which the tables are searched.
const std::vector<Language>& Languages() {
  static const std::vector<Language> kAll = {
      {"en", "English"},  {"es", "Español"}, {"fr", "Français"}, {"de", "Deutsch"},
      {"pt", "Português"}, {"it", "Italiano"}, {"ru", "Русский"},
  };
  return kAll;
}

int LanguageIndex(const std::string& code) {
  const auto& all = Languages();
  for (size_t i = 0; i < all.size(); ++i)
    if (code == all[i].code) return static_cast<int>(i);
  return -1;
}

// Takes the leading letters in lower case and stops at the first other character: "pt-BR" gives
// "pt", "de_DE.UTF-8" gives "de". The whole run must match a code, so "deu" or "C" gives "".
std::string LanguageOfLocale(const std::string& locale) {
  std::string lang;
  for (char ch : locale) {
    // The cast matters: isalpha is undefined for a negative char, which a UTF-8 byte can be.
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return LanguageIndex(lang) >= 0 ? lang : "";
}

namespace {
[[noreturn]] void Bad(const std::string& path, const std::string& where, const std::string& what) {
  throw TextError(path + ": " + where + (where.empty() ? "" : ": ") + what);
}
}  // namespace

// Checks as it reads and throws at the first fault, so a caller gets a whole table or none.
TextTable TextTable::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Bad(path, "", "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  json doc;
  try {
    doc = json::parse(ss.str());
  } catch (const json::parse_error& e) {
    Bad(path, "", std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) Bad(path, "", "expected an object at the top");
  TextTable t;
  for (const char* k : {"language", "name"}) {
    if (!doc.contains(k) || !doc[k].is_string()) Bad(path, k, "expected a text");
  }
  t.code = doc["language"].get<std::string>();
  t.name = doc["name"].get<std::string>();
  if (!doc.contains("texts") || !doc["texts"].is_object()) Bad(path, "texts", "expected an object of keys");
  for (auto it = doc["texts"].begin(); it != doc["texts"].end(); ++it) {
    const std::string where = "texts[\"" + it.key() + "\"]";
    TextEntry e;
    if (it.value().is_string()) {
      // A plain string serves as its own English source. In another language's table,
      // CheckTextTables would therefore report such an entry as stale whenever it differs from the
      // current English.
      e.text = e.english = it.value().get<std::string>();
    } else if (it.value().is_object()) {
      for (const char* k : {"text", "en"})
        if (!it.value().contains(k) || !it.value()[k].is_string()) Bad(path, where + "." + k, "expected a text");
      e.text = it.value()["text"].get<std::string>();
      e.english = it.value()["en"].get<std::string>();
    } else {
      Bad(path, where, "expected a text or {\"text\", \"en\"}");
    }
    t.entries.emplace(it.key(), std::move(e));
  }
  return t;
}

// The pointer leads into entries and lasts only as long as this table's content. An entry with an
// empty text is still found, so Texts::Get returns "" for it and not the English.
const std::string* TextTable::Find(const std::string& key) const {
  auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second.text;
}

// Texts::Game looks its English up here, and EnglishTexts adds these rows to the check. A new key
// is a fault in each table that lacks it, and a changed English makes its translations stale.
const std::vector<GameText>& GameTexts() {
  static const std::vector<GameText> kAll = {
      {"game:gate-question", "Tap {0}, then {1}, then {2}."},
      {"game:digit-0", "zero"},
      {"game:digit-1", "one"},
      {"game:digit-2", "two"},
      {"game:digit-3", "three"},
      {"game:digit-4", "four"},
      {"game:digit-5", "five"},
      {"game:digit-6", "six"},
      {"game:digit-7", "seven"},
      {"game:digit-8", "eight"},
      {"game:digit-9", "nine"},
      {"game:ad-tag", "Ad"},
      {"game:ad-link", "Find out more"},
      {"game:ad-card-line", "New experiments soon!"},
      {"game:ad-banner", "More experiments are coming to Tinker Lab!"},
      {"game:ad-gate-title", "Ask a grown-up"},
      {"game:ad-gate-note", "Grown-ups only: this leaves the game."},
  };
  return kAll;
}

namespace {
struct State {
  TextTable table;  // empty for English
  int generation = 0;
  std::map<std::string, std::string> met;
};
State& S() {
  // Starts as English with no entries, so lookups work before the first Use and return the
  // caller's English.
  static State s{TextTable{"en", "English", {}}};
  return s;
}
}  // namespace

void Texts::Use(const std::string& dir, const std::string& code) {
  if (LanguageIndex(code) < 0) throw TextError("\"" + code + "\" is not one of the game's languages");
  // Filled and checked as a local first: if Load or the code check throws, the table in use and
  // the generation stay as they were.
  TextTable t{"en", "English", {}};
  if (code != "en") {
    t = TextTable::Load(dir + "/" + code + ".json");
    if (t.code != code) Bad(dir + "/" + code + ".json", "language", "says \"" + t.code + "\"");
  }
  S().table = std::move(t);
  // Goes up on each successful Use, even when the same language is chosen again.
  ++S().generation;
}

const std::string& Texts::Code() { return S().table.code; }

std::string Texts::Get(const std::string& key, const std::string& english) {
  const std::string* t = S().table.Find(key);
  return t ? *t : english;
}

std::string Texts::Game(const std::string& key, const std::vector<std::string>& args) {
  std::string english;
  for (const GameText& g : GameTexts())
    if (key == g.key) english = g.english;
  std::string s = Get(key, english);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes behind the inserted argument, so an argument that itself contains the
    // mark cannot loop forever. With "two", "five" and "one", the gate question becomes "Tap two,
    // then five, then one." A mark without an argument stays in the text.
    for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + args[i].size()))
      s.replace(at, mark.size(), args[i]);
  }
  return s;
}

int Texts::Generation() { return S().generation; }

void Texts::Met(const std::string& key, const std::string& english) { S().met[key] = english; }
const std::map<std::string, std::string>& Texts::MetTexts() { return S().met; }
void Texts::ClearMet() { S().met.clear(); }

namespace {
std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
// Looks only at the folder directly above the file: "assets/prefabs/gate.json" counts,
// "prefabs/old/gate.json" does not.
bool InPrefabFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  const size_t before = path.find_last_of('/', slash - 1);
  return path.substr(before == std::string::npos ? 0 : before + 1, slash - (before == std::string::npos ? 0 : before + 1)) ==
         "prefabs";
}
}  // namespace

std::string TextKey(const std::string& givenIn, const std::string& id, const std::string& scope) {
  if (id.empty()) return "";
  if (InPrefabFolder(givenIn)) {
    // Dropping the instance's prefix lets all instances of a prefab share one translation: with
    // scope "a/", both "a/title" and a bare "title" give "title".
    const std::string inner = id.compare(0, scope.size(), scope) == 0 ? id.substr(scope.size()) : id;
    return "prefab:" + Stem(givenIn) + "/" + inner;
  }
  return Stem(givenIn) + "/" + id;
}

std::string FieldTextKey(const std::string& sceneFile, const std::string& id, const std::string& field) {
  return Stem(sceneFile) + "/" + id + "/" + field;
}

// Expects the plain name: outside English, a second pass would turn "task/de/03" into
// "task/de/de/03".
std::string ClipInLanguage(const std::string& clip) {
  if (Texts::Code() == "en" || clip.compare(0, 5, "task/") != 0) return clip;
  return "task/" + Texts::Code() + "/" + clip.substr(5);
}

void ApplyTexts(Engine& engine) {
  for (GameObject* o : engine.AllObjects()) {
    // Passes the label's source and not its current text, which may still hold the previous
    // language. Labels with an empty key, as TextKey gives for an empty id, are left alone.
    TextLabel* t = o->text();
    if (t && !t->key.empty()) t->text = Texts::Get(t->key, t->source);
  }
}

}  // namespace tl
