// Records sound calls instead of playing them.
#include "platform/audio/recording_audio.h"

namespace tl {

ClipId RecordingAudio::LoadClip(const std::string& path) {
  auto [it, inserted] = ids_.try_emplace(path, static_cast<ClipId>(ids_.size() + 1));
  return it->second;
}

std::string RecordingAudio::Name(ClipId id) const {
  for (auto& [path, i] : ids_)
    if (i == id) return path;
  return "";
}

void RecordingAudio::PlayOneShot(int channel, ClipId clip) {
  events_.push_back({Event::Kind::OneShot, channel, Name(clip)});
}

void RecordingAudio::PlayLoop(int channel, ClipId clip) {
  events_.push_back({Event::Kind::Loop, channel, Name(clip)});
  loops_[channel] = Name(clip);
}

void RecordingAudio::StopChannel(int channel) {
  events_.push_back({Event::Kind::Stop, channel, ""});
  loops_.erase(channel);
}

std::string RecordingAudio::LoopingOn(int channel) const {
  auto it = loops_.find(channel);
  return it == loops_.end() ? "" : it->second;
}

}  // namespace tl
