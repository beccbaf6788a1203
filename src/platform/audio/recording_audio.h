// A sound device for headless runs and tests: plays nothing, reads no file, and records what
// would have been heard, per channel, in order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace tl {

class RecordingAudio final : public AudioBackend {
 public:
  struct Event {
    enum class Kind { OneShot, Loop, Stop } kind;
    int channel;
    std::string clip;  // the clip's path ("" for Stop)
  };

  ClipId LoadClip(const std::string& path) override;
  void PlayOneShot(int channel, ClipId clip) override;
  void PlayLoop(int channel, ClipId clip) override;
  void StopChannel(int channel) override;
  void PlayVoice(ClipId clip, int duckChannel, float duckGain) override;
  void StopVoice() override;
  bool VoiceSpeaking() const override { return !voice_.empty(); }
  void SetMasterGain(float gain) override { masterGain_ = gain; }

  // The newest kMaxEvents; older ones are counted as dropped until Clear().
  const std::vector<Event>& Events() const { return events_; }
  size_t Dropped() const { return dropped_; }
  static constexpr size_t kMaxEvents = 20000;
  // The clip looping on a channel now ("" when none).
  std::string LoopingOn(int channel) const;
  // Off: nothing is added to Events() (LoopingOn still answers).
  void SetKeeping(bool keep) { keeping_ = keep; }
  void Clear() {
    events_.clear();
    dropped_ = 0;
    voiceLines_.clear();
    voiceDropped_ = 0;
  }

  // The voice, kept apart from the channels' events: the clips it was given, in order (the newest
  // kMaxEvents). A line speaks until StopVoice, the next line, or EndVoice (the clip ran out).
  const std::vector<std::string>& VoiceLines() const { return voiceLines_; }
  const std::string& Speaking() const { return voice_; }  // "" when silent
  void EndVoice() { voice_.clear(); }
  // What a channel plays at now: 1, or the duck gain while the voice speaks over it.
  float ChannelGain(int channel) const;
  float MasterGain() const { return masterGain_; }

 private:
  std::string Name(ClipId id) const;
  std::map<std::string, ClipId> ids_;
  std::vector<Event> events_;
  size_t dropped_ = 0;
  bool keeping_ = true;
  std::map<int, std::string> loops_;
  std::vector<std::string> voiceLines_;
  size_t voiceDropped_ = 0;
  std::string voice_;
  int duckChannel_ = -1;
  float duckGain_ = 1;
  float masterGain_ = 1;
};

}  // namespace tl
