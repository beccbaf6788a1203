// The silent sound backend: headless runs, and the fallback when no sound device opens.
// It touches no file and no device; clip ids are handed out per path so callers see a loaded clip.
#include <map>

#include "platform/audio/audio_backend.h"

namespace tl {
namespace {

class SilentAudio final : public AudioBackend {
 public:
  ClipId LoadClip(const std::string& path) override {
    auto [it, inserted] = ids_.try_emplace(path, static_cast<ClipId>(ids_.size() + 1));
    return it->second;
  }
  void PlayOneShot(int, ClipId) override {}
  void PlayLoop(int, ClipId) override {}
  void StopChannel(int) override {}

 private:
  std::map<std::string, ClipId> ids_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudio() { return std::make_unique<SilentAudio>(); }

}  // namespace tl
