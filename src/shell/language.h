// The player's language: which of the seven the game speaks at launch, the settings key that keeps
// it, and the menu's panel that changes it. A change applies at once to the live scene, the voice
// included (each line's clip is named by its text).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace tl {

class Settings;

struct LanguageChoice {
  // The place in Languages() of the chosen language. A stored value that is none of the seven
  // means English; the other settings stay as they are.
  static constexpr const char* kKey = "Language";

  // The language of a launch: `forced` (the --lang option, for this run only) when given, else
  // the stored choice, else the device's language when it is one of the seven, else English.
  static std::string AtLaunch(Settings& settings, const std::string& forced, const std::string& deviceLocale);
  // Stores `code` and applies it to the live scene at once. Unknown codes are refused.
  static bool Choose(const std::string& code);
  // The folder of the text tables, set once at launch.
  static void SetTextDir(std::string dir);
  static const std::string& TextDir();
};

// The menu's globe and the panel of the seven names, each in its own language. The globe's button
// calls Open; each name's button calls Choose(i) with its place in the panel's list.
class LanguagePanel : public Script {
  TL_SCRIPT(LanguagePanel)

 public:
  GameObject* panel = nullptr;
  std::vector<GameObject*> marks;  // one tick per language, shown on the one in use

  void Start() override;
  void Update() override;
  void Open();
  void Close();
  void Choose(int index);
  void Bind(FieldBinder& b) override;

 private:
  void ShowMarks();
  bool openedThisFrame_ = false;
};

}  // namespace tl
