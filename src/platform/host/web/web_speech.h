// The browser's languages and speech voices (web/speech.js), for the web build's program.
#pragma once

#include <string>

namespace tl {

// The first of the browser's languages (navigator.languages) that the game speaks, else "".
std::string BrowserLanguage();
// Reads `text` with a local voice of `language`; false when the browser has none.
bool SpeakInBrowser(const std::string& text, const std::string& language);

}  // namespace tl
