// The sound and voice switches: their stored state, and the menu's toggles that change it.
#include "shell/sound_switches.h"

#include "platform/core/log.h"

namespace tl {

// Both read the stored value afresh on each call, so nothing cached here can drift from the
// settings.
bool SoundSwitches::SoundOn() { return PlayerPrefs::GetInt(kSoundOffKey) != 1; }
bool SoundSwitches::VoiceOn() { return PlayerPrefs::GetInt(kVoiceOffKey) != 1; }
bool SoundSwitches::VoiceHeard() { return SoundOn() && VoiceOn(); }

void SoundSwitches::Apply() {
  AudioBackend& audio = Engine::Current()->audio();
  audio.SetMasterGain(SoundOn() ? 1.0f : 0.0f);
  // VoiceHeard needs both switches, so turning off either one stops the voice. With only the voice
  // off, the gain stays at 1 and the other sounds play on.
  if (!VoiceHeard()) audio.StopVoice();
}

void SoundSwitch::Bind(FieldBinder& b) {
  b.Field("kind", kind);
  b.Field("onPicture", onPicture);
  b.Field("offPicture", offPicture);
  b.Method("Toggle", this, &SoundSwitch::Toggle);
}

const char* SoundSwitch::Key() const {
  if (kind == "sound") return SoundSwitches::kSoundOffKey;
  if (kind == "voice") return SoundSwitches::kVoiceOffKey;
  return nullptr;
}

void SoundSwitch::Start() {
  // An unknown kind only warns. On() is then false, so the off picture shows, and Toggle does
  // nothing.
  if (!Key())
    Debug::Warn("SoundSwitch on " + gameObject()->name() + ": kind '" + kind + "' is neither sound nor voice");
  SoundSwitches::Apply();
  ShowState();
}

bool SoundSwitch::On() const { return Key() && PlayerPrefs::GetInt(Key()) != 1; }

void SoundSwitch::Toggle() {
  if (!Key()) return;
  // The key holds the off state, so the present On() is the value to write: on writes 1, off
  // writes 0. This must precede Apply and ShowState, which read it back.
  PlayerPrefs::SetInt(Key(), On() ? 1 : 0);
  SoundSwitches::Apply();
  ShowState();
}

void SoundSwitch::ShowState() {
  const bool on = On();
  if (onPicture) onPicture->SetActive(on);
  if (offPicture) offPicture->SetActive(!on);
}

}  // namespace tl
