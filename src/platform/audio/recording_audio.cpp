// Records sound calls instead of playing them.
#include "platform/audio/recording_audio.h"

#include "platform/core/bounded.h"

namespace tl {

ClipId RecordingAudio::LoadClip(const std::string& path) {
  auto [it, inserted] = ids_.try_emplace(path, static_cast<ClipId>(ids_.size() + 1));
  return it->second;
}

// Searches by value, since the map is keyed by path. Id 0 and ids never handed out both give "",
// which PlayVoice takes as no clip.
std::string RecordingAudio::Name(ClipId id) const {
  for (auto& [path, i] : ids_)
    if (i == id) return path;
  return "";
}

void RecordingAudio::PlayOneShot(int channel, ClipId clip) {
  if (keeping_) PushBounded(events_, Event{Event::Kind::OneShot, channel, Name(clip)}, kMaxEvents, dropped_);
}

void RecordingAudio::PlayLoop(int channel, ClipId clip) {
  if (keeping_) PushBounded(events_, Event{Event::Kind::Loop, channel, Name(clip)}, kMaxEvents, dropped_);
  // Set whether or not events are kept. A clip without a name stores "", which LoopingOn reports
  // just like a channel with no loop.
  loops_[channel] = Name(clip);
}

void RecordingAudio::StopChannel(int channel) {
  if (keeping_) PushBounded(events_, Event{Event::Kind::Stop, channel, ""}, kMaxEvents, dropped_);
  loops_.erase(channel);
}

void RecordingAudio::PlayVoice(ClipId clip, int duckChannel, float duckGain) {
  voice_ = Name(clip);
  // By now voice_ is already empty, so playing clip 0 also ends the line that was speaking. The
  // duck channel and gain keep their old values, which ChannelGain ignores while nothing speaks.
  if (voice_.empty()) return;  // clip 0 is silent, as on a device
  PushBounded(voiceLines_, voice_, kMaxEvents, voiceDropped_);
  duckChannel_ = duckChannel;
  duckGain_ = duckGain;
}

void RecordingAudio::StopVoice() { voice_.clear(); }

float RecordingAudio::ChannelGain(int channel) const {
  return VoiceSpeaking() && channel == duckChannel_ ? duckGain_ : 1.0f;
}

std::string RecordingAudio::LoopingOn(int channel) const {
  auto it = loops_.find(channel);
  return it == loops_.end() ? "" : it->second;
}

}  // namespace tl
