// The text tables' check and the English table's writer.
#include "platform/text/text_check.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/text/texts.h"

namespace tl {

// Merges the met texts with the code's own into one sorted map, renders such a map as en.json, and
// measures the table files against it. EnglishTexts lets the code's own text win over a met one
// with the same key. CheckTextTables compares en.json with what EnglishTableText would write, then
// loads the other languages' tables and compares their keys both ways. It collects what it finds
// and goes on instead of stopping at the first fault.
std::map<std::string, std::string> EnglishTexts(const std::map<std::string, std::string>& met) {
  std::map<std::string, std::string> all = met;
  for (const GameText& g : GameTexts()) all[g.key] = g.english;
  return all;
}

// CheckTextTables compares this output byte for byte, so a change of spacing here makes an
// existing en.json count as outdated. The false given to dump keeps non-ASCII letters as UTF-8
// instead of escapes.
std::string EnglishTableText(const std::map<std::string, std::string>& english) {
  std::string out = "{\n  \"language\": \"en\",\n  \"name\": \"English\",\n  \"texts\": {";
  bool first = true;
  for (const auto& [key, text] : english) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += nlohmann::json(key).dump(-1, ' ', false) + ": " + nlohmann::json(text).dump(-1, ' ', false);
  }
  return out + "\n  }\n}\n";
}

TextCheck CheckTextTables(const std::string& dir, const std::map<std::string, std::string>& english) {
  TextCheck r;
  {
    const std::string path = dir + "/en.json";
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A missing en.json ends up here as well, as a warning and not a fault.
    if (!in || ss.str() != EnglishTableText(english))
      r.warnings.push_back(path + ": not the English of the scenes now: tools/texts/make-english writes it again");
  }
  for (const Language& lang : Languages()) {
    if (std::string(lang.code) == "en") continue;
    const std::string path = dir + "/" + lang.code + ".json";
    TextTable t;
    try {
      t = TextTable::Load(path);
    } catch (const TextError& e) {
      // A table that fails to load counts as one fault, and the remaining languages are still
      // checked.
      r.faults.push_back(e.what());
      continue;
    }
    if (t.code != lang.code) r.faults.push_back(path + ": language: says \"" + t.code + "\", expected \"" + lang.code + "\"");
    for (const auto& [key, text] : english) {
      auto it = t.entries.find(key);
      if (it == t.entries.end())
        r.faults.push_back(path + ": \"" + key + "\": missing (English: \"" + text + "\")");
      else if (it->second.english != text)
        r.warnings.push_back(path + ": \"" + key + "\": stale, translated from \"" + it->second.english +
                             "\", the English is now \"" + text + "\"");
    }
    for (const auto& [key, entry] : t.entries)
      if (!english.count(key)) r.warnings.push_back(path + ": \"" + key + "\": no scene or code has this text any more");
  }
  return r;
}

}  // namespace tl
