// The browser's languages and speech voices, through web/speech.js.
#include "platform/host/web/web_speech.h"

#include <emscripten.h>

#include "platform/text/texts.h"

// clang-format off
EM_JS(int, tl_language_rank, (const char* code), {
  return typeof tlSpeech !== "undefined" ? tlSpeech.rank(UTF8ToString(code)) : -1;
});
// Without the page's script the && fails before speak is called, so the result is 0.
EM_JS(int, tl_speak, (const char* text, const char* lang), {
  return typeof tlSpeech !== "undefined" && tlSpeech.speak(UTF8ToString(text), UTF8ToString(lang)) ? 1 : 0;
});
// clang-format on

namespace tl {

std::string BrowserLanguage() {
  std::string best;
  int bestRank = -1;
  for (const Language& l : Languages()) {
    const int r = tl_language_rank(l.code);
    // Lowest rank wins and a tie keeps the earlier language; negative ranks are skipped. Ranks 2,
    // -1, 0 pick the third.
    if (r >= 0 && (bestRank < 0 || r < bestRank)) best = l.code, bestRank = r;
  }
  return best;
}

bool SpeakInBrowser(const std::string& text, const std::string& language) {
  // Both pointers need to last only for this call, as UTF8ToString copies the text.
  return tl_speak(text.c_str(), language.c_str()) != 0;
}

}  // namespace tl
