// The language at launch, the stored choice and the menu's language panel.
#include "shell/language.h"

#include "platform/core/log.h"
#include "platform/settings/settings.h"
#include "platform/text/texts.h"

namespace tl {

namespace {
// Being local to the function, the string is built on the first call, so it is ready however early
// a caller comes; it stays empty until SetTextDir runs.
std::string& Dir() {
  static std::string dir;
  return dir;
}
}  // namespace

void LanguageChoice::SetTextDir(std::string dir) { Dir() = std::move(dir); }
const std::string& LanguageChoice::TextDir() { return Dir(); }

std::string LanguageChoice::AtLaunch(Settings& settings, const std::string& forced, const std::string& deviceLocale) {
  if (!forced.empty()) return forced;
  const auto& all = Languages();
  if (settings.HasKey(kKey)) {
    const int i = settings.GetInt(kKey);
    // With seven languages, a stored 6 picks the last one, while 7 or -1 falls through to the
    // warning and English; the stored value itself is left untouched.
    if (i >= 0 && i < static_cast<int>(all.size())) return all[static_cast<size_t>(i)].code;
    Debug::Warn("settings: Language " + std::to_string(i) + " is none of the game's languages: English");
    return "en";
  }
  // Nothing is stored until the player chooses: a device that changes its language takes the game
  // along until then.
  const std::string code = LanguageOfLocale(deviceLocale);
  return code.empty() ? "en" : code;
}

// The order matters: the tables load first, and if that throws, the old choice stays stored and
// the scene is not touched.
bool LanguageChoice::Choose(const std::string& code) {
  const int i = LanguageIndex(code);
  Engine* engine = Engine::Current();
  if (i < 0 || !engine) return false;
  try {
    Texts::Use(Dir(), code);
  } catch (const TextError& e) {
    Debug::Warn(e.what());
    return false;
  }
  // The place is stored, not the code, so reordering Languages() would change what existing saves
  // mean.
  engine->settings().SetInt(kKey, i);
  ApplyTexts(*engine);
  return true;
}

void LanguagePanel::Bind(FieldBinder& b) {
  b.Field("panel", panel);
  b.Field("marks", marks);
  b.Method("Open", this, &LanguagePanel::Open);
  b.Method("Close", this, &LanguagePanel::Close);
  b.Method("Choose", this, &LanguagePanel::Choose);
}

void LanguagePanel::Start() {
  if (panel) panel->SetActive(false);
}

void LanguagePanel::Update() {
  // The back key that arrives in the frame of Open() must not close the panel at once; the flag
  // lasts until the end of the next Update.
  if (panel && panel->activeSelf() && !openedThisFrame_ && Input::GetBackKeyUp()) Close();
  openedThisFrame_ = false;
}

void LanguagePanel::Open() {
  if (!panel) return;
  ShowMarks();
  panel->SetActive(true);
  openedThisFrame_ = true;
}

void LanguagePanel::Close() {
  if (panel) panel->SetActive(false);
}

// The panel closes on a choice: the menu behind it already speaks the new language.
void LanguagePanel::Choose(int index) {
  const auto& all = Languages();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Debug::Warn("LanguagePanel.Choose(" + std::to_string(index) + "): no such language");
    return;
  }
  LanguageChoice::Choose(all[static_cast<size_t>(index)].code);
  // Reads the language in use rather than `index`, so a refused choice leaves the tick where it
  // was.
  ShowMarks();
  Close();
}

// marks must follow the order of Languages(); a null entry is skipped but still takes up its
// place.
void LanguagePanel::ShowMarks() {
  const int in = LanguageIndex(Texts::Code());
  for (size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) marks[i]->SetActive(static_cast<int>(i) == in);
}

}  // namespace tl
