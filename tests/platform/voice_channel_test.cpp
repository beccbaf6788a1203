// The voice of the sound backends: on OpenAL's null device it plays on a source of its own that
// no channel call touches, ducks the channel it names until the line ends, and the master gain
// is the listener's; the recording stand-in keeps its lines apart from the channels' events.
#include <AL/al.h>
#include <AL/alc.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <thread>

#include "platform/audio/audio_backend.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/wav.h"
#include "platform/core/log.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct SourceState {
  ALint state = 0, looping = 0, buffer = 0;
  float gain = 0;
};
// The sources of the current context (OpenAL Soft numbers them from 1) that hold a clip of
// `seconds`; each clip of these tests has a length of its own.
std::vector<SourceState> SourcesWith(double seconds) {
  std::vector<SourceState> out;
  for (ALuint id = 1; id < 256; ++id) {
    if (!alIsSource(id)) continue;
    SourceState s;
    alGetSourcei(id, AL_BUFFER, &s.buffer);
    ALint bytes = 0;
    if (s.buffer != 0) alGetBufferi(static_cast<ALuint>(s.buffer), AL_SIZE, &bytes);
    if (bytes != static_cast<ALint>(seconds * 22050) * 2) continue;
    alGetSourcei(id, AL_SOURCE_STATE, &s.state);
    alGetSourcei(id, AL_LOOPING, &s.looping);
    alGetSourcef(id, AL_GAIN, &s.gain);
    out.push_back(s);
  }
  return out;
}

class VoiceOpenAL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }

  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("tl_voice_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    Debug::Clear();
    audio_ = MakeOpenALAudio();
    ASSERT_TRUE(Debug::Warnings().empty()) << "the null device did not open: " << Debug::Warnings()[0];
    loop_ = Load("loop.wav", 440, kLoop);
    line_ = Load("line.wav", 220, kLine);
    other_ = Load("other.wav", 330, kOther);
  }
  void TearDown() override {
    EXPECT_TRUE(Debug::Warnings().empty()) << Debug::Warnings()[0];
    audio_.reset();
    fs::remove_all(dir_);
  }

  ClipId Load(const char* name, double hz, double seconds) {
    WavData wav;
    wav.sampleRate = 22050;
    wav.channels = 1;
    for (int i = 0; i < static_cast<int>(seconds * wav.sampleRate); ++i)
      wav.samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * i / wav.sampleRate)));
    std::string error;
    EXPECT_TRUE(WriteWavFile((dir_ / name).string(), wav, error)) << error;
    const ClipId id = audio_->LoadClip((dir_ / name).string());
    EXPECT_NE(id, 0u);
    return id;
  }
  static constexpr double kLoop = 2.0, kLine = 0.25, kOther = 1.0;  // the clips' lengths

  fs::path dir_;
  std::unique_ptr<AudioBackend> audio_;
  ClipId loop_ = 0, line_ = 0, other_ = 0;
};

TEST_F(VoiceOpenAL, SpeaksOnItsOwnSourceAndDucksOnlyTheChannelItNames) {
  audio_->PlayLoop(0, loop_);
  audio_->PlayLoop(1, loop_);
  audio_->PlayVoice(line_, 0, 0.3f);
  ASSERT_EQ(SourcesWith(kLine).size(), 1u);
  const SourceState voice = SourcesWith(kLine)[0];
  EXPECT_EQ(voice.state, AL_PLAYING);
  EXPECT_EQ(voice.looping, AL_FALSE);
  EXPECT_FLOAT_EQ(voice.gain, 1.0f);
  EXPECT_TRUE(audio_->VoiceSpeaking());
  std::vector<float> gains;
  for (const SourceState& s : SourcesWith(kLoop)) gains.push_back(s.gain);
  EXPECT_THAT(gains, ::testing::UnorderedElementsAre(0.3f, 1.0f));
  // A one-shot started on the ducked channel while the line speaks is ducked too.
  audio_->PlayOneShot(0, other_);
  EXPECT_FLOAT_EQ(SourcesWith(kOther).at(0).gain, 0.3f);

  // Stopping the channels leaves the voice speaking.
  audio_->StopChannel(0);
  audio_->StopChannel(1);
  EXPECT_TRUE(audio_->VoiceSpeaking());

  // The line runs out: the next Update gives the channel its volume back.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio_->VoiceSpeaking() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(audio_->VoiceSpeaking()) << "a 0.25 s line still speaks after 5 s";
  EXPECT_FLOAT_EQ(SourcesWith(kOther).at(0).gain, 0.3f) << "ducked until the next Update";
  audio_->Update();
  audio_->PlayLoop(0, loop_);
  for (const SourceState& s : SourcesWith(kLoop)) EXPECT_FLOAT_EQ(s.gain, 1.0f);
}

TEST_F(VoiceOpenAL, ANewLineCutsTheOldOneAndStopVoiceEndsTheDucking) {
  audio_->PlayLoop(2, loop_);
  audio_->PlayVoice(other_, 2, 0.5f);
  audio_->PlayVoice(line_, 2, 0.5f);
  EXPECT_THAT(SourcesWith(kOther), IsEmpty()) << "one line at a time, on one source";
  EXPECT_EQ(SourcesWith(kLine).at(0).state, AL_PLAYING);
  audio_->StopVoice();
  EXPECT_FALSE(audio_->VoiceSpeaking());
  EXPECT_FLOAT_EQ(SourcesWith(kLoop).at(0).gain, 1.0f);
  audio_->PlayVoice(0, 2, 0.5f);  // clip 0 is silent and ducks nothing
  EXPECT_FALSE(audio_->VoiceSpeaking());
  EXPECT_FLOAT_EQ(SourcesWith(kLoop).at(0).gain, 1.0f);
}

TEST_F(VoiceOpenAL, TheMasterGainIsTheListeners) {
  float gain = -1;
  audio_->SetMasterGain(0);
  alGetListenerf(AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.0f);
  audio_->SetMasterGain(1);
  alGetListenerf(AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 1.0f);
}

TEST(VoiceRecording, KeepsLinesApartFromTheChannelsAndDucksWhileSpeaking) {
  RecordingAudio audio;
  const ClipId typing = audio.LoadClip("fx/23.wav"), line = audio.LoadClip("voice/a.wav");
  audio.PlayLoop(4, typing);
  audio.PlayVoice(line, 4, 0.3f);
  audio.StopChannel(4);
  EXPECT_EQ(audio.Events().size(), 2u) << "the loop and its stop, no voice";
  EXPECT_THAT(audio.VoiceLines(), ElementsAre("voice/a.wav"));
  EXPECT_EQ(audio.Speaking(), "voice/a.wav");
  EXPECT_FLOAT_EQ(audio.ChannelGain(4), 0.3f);
  EXPECT_FLOAT_EQ(audio.ChannelGain(5), 1.0f);
  audio.EndVoice();
  EXPECT_FLOAT_EQ(audio.ChannelGain(4), 1.0f);
  audio.PlayVoice(0, 4, 0.3f);
  EXPECT_FALSE(audio.VoiceSpeaking());
  EXPECT_EQ(audio.VoiceLines().size(), 1u);
}

}  // namespace
}  // namespace tl
