// The player's two sound switches: all sound (effects, loops and the voice) and the voice alone.
// Each is kept under a settings key of its own, as 1 when switched off; a missing key, or any
// value but 1, means on, so a fresh or a cleaned settings file plays everything.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace tl {

struct SoundSwitches {
  static constexpr const char* kSoundOffKey = "SoundOff";
  static constexpr const char* kVoiceOffKey = "VoiceOff";

  static bool SoundOn();
  static bool VoiceOn();     // the voice's own switch
  static bool VoiceHeard();  // both switches on
  // Hands the sound switch to the sound device: silent while off.
  static void Apply();
};

// One picture toggle of the menu: `kind` "sound" or "voice" names its switch; the control bound
// to Toggle() flips it. `onPicture` shows while the switch is on, `offPicture` while it is off.
class SoundSwitch : public Script {
  TL_SCRIPT(SoundSwitch)

 public:
  std::string kind;
  GameObject* onPicture = nullptr;
  GameObject* offPicture = nullptr;

  void Start() override;
  void Toggle();
  bool On() const;
  void Bind(FieldBinder& b) override;

 private:
  const char* Key() const;
  void ShowState();
};

}  // namespace tl
