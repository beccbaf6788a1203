// What the page offers the game beside drawing and input: the settings text in localStorage, the
// browser's network state, links in a new tab, and a message when the game cannot start.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>

#include "platform/core/log.h"
#include "platform/host/web/web_host.h"

namespace tl {
namespace {

// JavaScript bodies, kept from the formatter (it would split "===").
// Strings from JS come in malloc'ed memory that the caller frees.
// clang-format off
EM_JS(char*, JsStorageRead, (const char* key, int* status), {
  var copy = function(s) {
    // lengthBytesUTF8 leaves out the closing zero byte, so one is added: "é" takes 2 bytes and
    // needs n = 3.
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  };
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    // HEAP32 is indexed in 4-byte units, hence the shift: address 4096 is slot 1024. Status 0
    // means no such key, 1 a stored value, which may be empty, and 2 an exception.
    HEAP32[status >> 2] = value === null ? 0 : 1;
    return value === null ? 0 : copy(value);
  } catch (e) {
    HEAP32[status >> 2] = 2;
    return copy(String(e));
  }
});

// Returns null on success, otherwise the exception's text in malloc'ed memory.
EM_JS(char*, JsStorageWrite, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    var s = String(e);
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  }
});

EM_JS(int, JsOnline, (), {
  return navigator.onLine ? 1 : 0;
});

EM_JS(void, JsOpenTab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, JsStartFailure, (const char* message), {
  var text = UTF8ToString(message);
  if (Module.onStartFailure) Module.onStartFailure(text);
  else console.error(text);
});
// clang-format on

std::string TakeString(char* s) {
  // A null pointer becomes an empty string, and free accepts null. The copy must come before the
  // free.
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

class LocalStorage final : public SettingsStorage {
 public:
  explicit LocalStorage(std::string key) : key_(std::move(key)) {}

  std::string Describe() const override { return "localStorage[\"" + key_ + "\"]"; }

  // An empty optional has two meanings: with *error untouched nothing is stored under the key,
  // with *error set the browser refused the read.
  std::optional<std::string> Read(std::string* error) override {
    int status = 0;
    // Taking the string before looking at status frees the buffer on every path, error text
    // included.
    std::string text = TakeString(JsStorageRead(key_.c_str(), &status));
    if (status == 0) return std::nullopt;
    if (status == 2) {
      if (error) *error = "cannot read " + Describe() + ": " + text;
      return std::nullopt;
    }
    return text;
  }

  bool Write(const std::string& text, std::string* error) override { return Put(key_, text, error); }

  // Key "a" is backed up under "a.bad". The entry under "a" stays as it is, and a later backup
  // replaces the earlier one.
  bool Backup(const std::string& original, std::string* error) override { return Put(key_ + ".bad", original, error); }

 private:
  bool Put(const std::string& key, const std::string& text, std::string* error) {
    char* failure = JsStorageWrite(key.c_str(), text.c_str());
    if (!failure) return true;
    if (error) *error = "cannot write localStorage[\"" + key + "\"]: " + TakeString(failure);
    return false;
  }

  std::string key_;
};

}  // namespace

std::unique_ptr<SettingsStorage> MakeLocalStorage(std::string key) {
  return std::make_unique<LocalStorage>(std::move(key));
}

bool BrowserOnline() { return JsOnline() != 0; }

void OpenInBrowser(const std::string& url) {
  // rfind from position 0 can match only at the start, so this is a case-sensitive prefix test:
  // "mailto:" is turned away.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Debug::Warn("no handler for " + url);
    return;
  }
  JsOpenTab(url.c_str());
}

void ShowStartFailure(const std::string& message) {
  // Logged first, so the message is in the log whatever the page's handler does.
  Debug::Warn("web: " + message);
  JsStartFailure(message.c_str());
}

}  // namespace tl
