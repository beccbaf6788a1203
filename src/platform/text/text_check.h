// The text tables measured against the English the scenes and the code hold now.
//
// A key of the English that a language lacks is a fault (the build's scene check fails on it,
// naming the file and the key); an entry whose English source has changed since it was translated
// is stale, and one whose key no scene has any more is left over: both are warnings, so that the
// build stays green while English lines are being rewritten, and the list says what to translate
// again.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tl {

struct TextCheck {
  std::vector<std::string> faults;    // "assets/text/de.json: "05-cola-fountain/line-1": missing"
  std::vector<std::string> warnings;  // stale and left-over entries, and an outdated en.json
};

// `english`: key -> English text of every text there is (the scene labels met while loading every
// scene, and the code's own texts). `dir` holds en.json and a table for each other language.
TextCheck CheckTextTables(const std::string& dir, const std::map<std::string, std::string>& english);

// The English table as en.json holds it, keys sorted, one entry a line.
std::string EnglishTableText(const std::map<std::string, std::string>& english);

// The English of every text: `met` (from loading every scene) and the code's own texts.
std::map<std::string, std::string> EnglishTexts(const std::map<std::string, std::string>& met);

}  // namespace tl
