// The OpenAL sound backend (desktop through OpenAL Soft, web through emscripten's Web Audio layer).
// Uses only core AL 1.1 calls that emscripten implements: no ALC extensions, no EFX, no capture.
//
// Each channel owns a pool of up to kVoicesPerChannel one-shot sources, created on demand; a new
// one-shot takes an idle source, else a new one, else stops and reuses the one started longest
// ago. Each channel also owns one looping source. Clips are AL buffers, one per loaded path.
// The voice has a source of its own; the channel it ducks gets its gain back in the first Update
// after the line ends. The master gain is the listener's.
#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/wav.h"
#include "platform/core/log.h"

namespace tl {
namespace {

constexpr size_t kVoicesPerChannel = 8;

class OpenALAudio final : public AudioBackend {
 public:
  OpenALAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ~OpenALAudio() override {
    MakeCurrent();
    for (auto& [number, channel] : channels_) {
      for (const Voice& voice : channel.oneShots) DeleteSource(voice.source);
      if (channel.loop != 0) DeleteSource(channel.loop);
    }
    if (voice_ != 0) DeleteSource(voice_);
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  ClipId LoadClip(const std::string& path) override {
    if (auto it = clipsByPath_.find(path); it != clipsByPath_.end()) return it->second;
    std::string error;
    std::optional<WavData> wav = ReadWavFile(path, error);
    if (!wav) {
      Debug::Warn("audio: cannot load clip " + path + ": " + error);
      return 0;
    }
    MakeCurrent();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, wav->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, wav->samples.data(),
                 static_cast<ALsizei>(wav->samples.size() * sizeof(int16_t)), wav->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      if (buffer != 0) alDeleteBuffers(1, &buffer);
      Debug::Warn("audio: cannot load clip " + path + ": the device refused its samples");
      return 0;
    }
    buffers_.push_back(buffer);
    const ClipId id = static_cast<ClipId>(buffers_.size());
    clipsByPath_.emplace(path, id);
    return id;
  }

  void PlayOneShot(int channel, ClipId clip) override {
    const ALuint buffer = BufferOf(clip);
    if (buffer == 0) return;
    MakeCurrent();
    Voice* voice = FreeVoice(channels_[channel]);
    if (voice == nullptr) return;
    alSourcei(voice->source, AL_LOOPING, AL_FALSE);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(voice->source);
    voice->startedAt = ++plays_;
    CheckErrors("PlayOneShot");
  }

  void PlayLoop(int channel, ClipId clip) override {
    MakeCurrent();
    Channel& ch = channels_[channel];
    if (ch.loop == 0) ch.loop = NewSource(ch.gain);
    if (ch.loop == 0) return;
    alSourceStop(ch.loop);
    const ALuint buffer = BufferOf(clip);
    alSourcei(ch.loop, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(ch.loop, AL_LOOPING, buffer != 0 ? AL_TRUE : AL_FALSE);
    if (buffer != 0) alSourcePlay(ch.loop);
    CheckErrors("PlayLoop");
  }

  void StopChannel(int channel) override {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    MakeCurrent();
    for (const Voice& voice : it->second.oneShots) alSourceStop(voice.source);
    if (it->second.loop != 0) {
      alSourceStop(it->second.loop);
      alSourcei(it->second.loop, AL_LOOPING, AL_FALSE);
    }
    CheckErrors("StopChannel");
  }

  void PlayVoice(ClipId clip, int duckChannel, float duckGain) override {
    const ALuint buffer = BufferOf(clip);
    if (buffer == 0) return;
    MakeCurrent();
    if (voice_ == 0) voice_ = NewSource(1.0f);
    if (voice_ == 0) return;
    alSourceStop(voice_);
    alSourcei(voice_, AL_LOOPING, AL_FALSE);
    alSourcei(voice_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(voice_);
    if (duckChannel != ducked_) SetChannelGain(ducked_, 1.0f);
    ducked_ = duckChannel;
    SetChannelGain(ducked_, duckGain);
    CheckErrors("PlayVoice");
  }

  void StopVoice() override {
    if (voice_ == 0) return;
    MakeCurrent();
    alSourceStop(voice_);
    EndDucking();
    CheckErrors("StopVoice");
  }

  bool VoiceSpeaking() const override {
    if (voice_ == 0) return false;
    const_cast<OpenALAudio*>(this)->MakeCurrent();
    return IsBusy(voice_);
  }

  void SetMasterGain(float gain) override {
    MakeCurrent();
    alListenerf(AL_GAIN, gain < 0 ? 0.0f : gain);
    CheckErrors("SetMasterGain");
  }

  // Detaches finished one-shots from their clips, so their sources are idle for the next play.
  void Update() override {
    MakeCurrent();
    if (ducked_ >= 0 && !IsBusy(voice_)) EndDucking();
    for (auto& [number, channel] : channels_) {
      for (Voice& voice : channel.oneShots) {
        if (voice.startedAt != 0 && !IsBusy(voice.source)) {
          alSourcei(voice.source, AL_BUFFER, 0);
          voice.startedAt = 0;
        }
      }
    }
    CheckErrors("Update");
  }

 private:
  struct Voice {
    ALuint source = 0;
    uint64_t startedAt = 0;  // play counter of the clip it was given; 0: idle
  };
  struct Channel {
    std::vector<Voice> oneShots;
    ALuint loop = 0;
    float gain = 1;  // lowered while the voice speaks over it
  };

  void SetChannelGain(int number, float gain) {
    if (number < 0) return;
    Channel& ch = channels_[number];
    ch.gain = gain;
    for (const Voice& voice : ch.oneShots) alSourcef(voice.source, AL_GAIN, gain);
    if (ch.loop != 0) alSourcef(ch.loop, AL_GAIN, gain);
  }

  void EndDucking() {
    SetChannelGain(ducked_, 1.0f);
    ducked_ = -1;
  }

  static bool IsBusy(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  // A source heard at the listener's own position whatever the listener does.
  ALuint NewSource(float gain) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_GAIN, gain);
    return source;
  }

  static void DeleteSource(ALuint source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
  }

  Voice* FreeVoice(Channel& channel) {
    Voice* oldest = nullptr;
    for (Voice& voice : channel.oneShots) {
      if (!IsBusy(voice.source)) return &voice;
      if (oldest == nullptr || voice.startedAt < oldest->startedAt) oldest = &voice;
    }
    if (channel.oneShots.size() < kVoicesPerChannel) {
      // When the device runs out of sources the channel makes do with the ones it has.
      if (ALuint source = NewSource(channel.gain); source != 0) return &channel.oneShots.emplace_back(Voice{source, 0});
    }
    if (oldest != nullptr) alSourceStop(oldest->source);
    return oldest;
  }

  ALuint BufferOf(ClipId clip) const { return clip >= 1 && clip <= buffers_.size() ? buffers_[clip - 1] : 0; }

  void MakeCurrent() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  // One warning per backend: an error here repeats every frame, and play goes on regardless.
  void CheckErrors(const char* where) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR || warnedError_) return;
    warnedError_ = true;
    Debug::Warn(std::string("audio: OpenAL error ") + std::to_string(error) + " in " + where);
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> buffers_;  // clip id - 1
  std::unordered_map<std::string, ClipId> clipsByPath_;
  std::map<int, Channel> channels_;
  uint64_t plays_ = 0;
  ALuint voice_ = 0;  // the voice's source, made on its first line
  int ducked_ = -1;   // the channel the voice ducks now
  bool warnedError_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALAudio() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    Debug::Warn("audio: no sound device could be opened; playing without sound");
    return MakeSilentAudio();
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    Debug::Warn("audio: the sound device gave no playback context; playing without sound");
    return MakeSilentAudio();
  }
  return std::make_unique<OpenALAudio>(device, context);
}

}  // namespace tl
