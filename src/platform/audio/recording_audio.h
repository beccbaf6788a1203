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

  const std::vector<Event>& Events() const { return events_; }
  // The clip looping on a channel now ("" when none).
  std::string LoopingOn(int channel) const;
  void Clear() { events_.clear(); }

 private:
  std::string Name(ClipId id) const;
  std::map<std::string, ClipId> ids_;
  std::vector<Event> events_;
  std::map<int, std::string> loops_;
};

}  // namespace tl
