// The sound device a host provides. Channels are numbered by the engine (one per audio source of
// the scene); a channel plays overlapping one-shots, or one looping clip that a new loop replaces.
// Beside the numbered channels there is the voice: one narration line at a time on a source of
// its own, which may lower (duck) one numbered channel while it speaks.
// Implementations: OpenAL (desktop, web), silent (headless and when no device opens).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tl {

using ClipId = uint32_t;  // 0: no clip

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Loads a 16-bit PCM WAV file (mono or stereo). A missing or unreadable file gives one warning
  // naming it and returns 0; playing clip 0 is silent.
  virtual ClipId LoadClip(const std::string& path) = 0;
  virtual void PlayOneShot(int channel, ClipId clip) = 0;
  virtual void PlayLoop(int channel, ClipId clip) = 0;  // from the start, replacing what the channel plays
  virtual void StopChannel(int channel) = 0;            // stops one-shots and the loop of that channel
  virtual void Update() {}                              // once a frame: reclaims finished voices

  // The voice. PlayVoice starts `clip` from its start, cutting off the line still speaking; while
  // it speaks, numbered channel `duckChannel` (-1: none) plays at `duckGain` (0..1) of its volume.
  virtual void PlayVoice(ClipId clip, int duckChannel, float duckGain) {
    (void)clip, (void)duckChannel, (void)duckGain;
  }
  virtual void StopVoice() {}
  virtual bool VoiceSpeaking() const { return false; }
  // Volume of everything, the voice included: 1 as recorded, 0 silent. Sounds started while it is 0
  // still run their course unheard, so turning it up again brings back the loops that play.
  virtual void SetMasterGain(float gain) { (void)gain; }
};

// Plays nothing and reads no files; for headless runs.
std::unique_ptr<AudioBackend> MakeSilentAudio();
// OpenAL device; when no device opens it warns once and returns a silent backend.
std::unique_ptr<AudioBackend> MakeOpenALAudio();

}  // namespace tl
