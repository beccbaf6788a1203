// The game's words in seven languages: the text tables (assets/text/<code>.json), the language in
// use, and the keys that name each text. English is the scene files' own text; another language's
// table replaces a keyed text by its own, and keeps the English each entry was translated from.
//
// A text's key is the scene (or prefab) that gives it plus the id of the label that holds it:
// "05-cola-fountain/line-1", "prefab:grown-up-gate/gate-title"; a script's text field adds the
// field's name ("05-cola-fountain/game/MyAutoType"); texts the code builds are "game:<name>".
// A table file:
//   {"language": "de", "name": "Deutsch",
//    "texts": {"<key>": {"text": "Tippe auf den Knopf!", "en": "Tap the button!"}, ...}}
// (en.json, made from the scenes by tools/texts, holds {"<key>": "<English>"} instead.)
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tl {

class Engine;

class TextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Language {
  const char* code;  // "de"
  const char* name;  // the language's name in itself: "Deutsch"
};
// The seven, in the order the language panel lists them; English first.
const std::vector<Language>& Languages();
// The place of `code` in Languages(), or -1.
int LanguageIndex(const std::string& code);
// One of the seven from a locale or browser language tag ("de_DE.UTF-8", "pt-BR", "ru"), else "".
std::string LanguageOfLocale(const std::string& locale);

struct TextEntry {
  std::string text;     // what the player sees
  std::string english;  // the English it was translated from (the English itself in en.json)
};

struct TextTable {
  std::string code, name;
  std::map<std::string, TextEntry> entries;
  // Reads a table; a file that cannot be read or is malformed throws TextError naming the file
  // and the place in it ("assets/text/de.json: texts["x"].en: expected a text").
  static TextTable Load(const std::string& path);
  const std::string* Find(const std::string& key) const;
};

// The texts the code builds, with their English: the grown-up question, the digits' words, the
// house ad's lines.
struct GameText {
  const char* key;
  const char* english;
};
const std::vector<GameText>& GameTexts();

// The language in use for the whole program (one thread). English needs no table.
class Texts {
 public:
  // Reads <dir>/<code>.json (nothing for English) and uses it; throws TextError on a bad file or
  // an unknown code, leaving the language in use as it was.
  static void Use(const std::string& dir, const std::string& code);
  static const std::string& Code();
  // The text of `key` in the language in use, else `english`.
  static std::string Get(const std::string& key, const std::string& english);
  // A text the code builds, by its "game:" key; {0}, {1}, ... are replaced by `args`.
  static std::string Game(const std::string& key, const std::vector<std::string>& args = {});
  // Counts the language changes, so that code that built a text can tell it must build it again.
  static int Generation();

  // Every keyed text met since the last ClearMet(), with the English it had: the English table.
  static void Met(const std::string& key, const std::string& english);
  static const std::map<std::string, std::string>& MetTexts();
  static void ClearMet();
};

// The key of a text label: the scene's own for a label the scene file gives the text of, the
// prefab's for one whose text comes from the prefab. `givenIn` is the file that gives the text,
// `id` the object's id and `scope` the prefix the prefab instance gave the ids inside it.
std::string TextKey(const std::string& givenIn, const std::string& id, const std::string& scope);
// The key of a script's text field: the scene's name, the object's id and the field's name.
std::string FieldTextKey(const std::string& sceneFile, const std::string& id, const std::string& field);

// The file name of a clip in the language in use: the spoken task words ("task/NN") are made per
// language ("task/de/NN"); every other clip, the narration's included, is the same in all.
std::string ClipInLanguage(const std::string& clip);

// Gives every keyed label of the live scene its text in the language in use.
void ApplyTexts(Engine& engine);

}  // namespace tl
