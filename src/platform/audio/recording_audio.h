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
  }

 private:
  std::string Name(ClipId id) const;
  std::map<std::string, ClipId> ids_;
  std::vector<Event> events_;
  size_t dropped_ = 0;
  bool keeping_ = true;
  std::map<int, std::string> loops_;
};

}  // namespace tl
