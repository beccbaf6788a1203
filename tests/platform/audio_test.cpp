// Sound: WAV decoding of good and broken files, the silent backend, and the OpenAL backend on
// OpenAL Soft's null device, its wave-file device (what is heard) and with no device at all.
// (Ogg Vorbis decoding has its own tests, ogg_test.cpp.)
#include <AL/al.h>
#include <AL/alc.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/wav.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// --- WAV images built byte by byte, independent of the writer under test ---------------------

struct Chunk {
  // Riff writes the tag as it stands, so it must be exactly four characters, with the trailing
  // space in "fmt " included.
  std::string tag;
  std::vector<uint8_t> body;
};

// Writes the low 16 bits, low byte first, as WAV requires. 0x1234 becomes 34 12, and higher bits
// are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Builds the 16-byte basic format body. The block size is the bytes of one frame over all
// channels: stereo at 16 bits gives 2 * 16 / 8 = 4, and at 44100 Hz the byte rate is then 176400.
std::vector<uint8_t> FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> b;
  const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * blockAlign);
  Put16(b, blockAlign);
  Put16(b, bits);
  return b;
}

// Extends the basic body to 40 bytes. The tag 0xFFFE tells a reader to take the real format from
// the subformat field.
std::vector<uint8_t> ExtensibleFmtBody(uint16_t channels, uint32_t rate, uint16_t subformat) {
  std::vector<uint8_t> b = FmtBody(0xFFFE, channels, rate, 16);
  // Counts the bytes after this field: 2 for the valid bits, 4 for the speaker mask and 16 for the
  // GUID.
  Put16(b, 22);                         // extension size
  Put16(b, 16);                         // valid bits
  Put32(b, channels == 1 ? 0x4 : 0x3);  // speaker mask
  Put16(b, subformat);                  // first two bytes of the subformat GUID
  const uint8_t guidRest[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), std::begin(guidRest), std::end(guidRest));
  return b;
}

// The cast keeps the two's complement bits, so -1000 becomes 0xFC18 and is stored as 18 FC.
std::vector<uint8_t> Samples(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

// Wraps chunks in the outer header in the order given, without checking them, so that tests can
// build files in the wrong order or with parts left out. The form must have at least four
// characters.
std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
  std::vector<uint8_t> body(form, form + 4);
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.tag.begin(), c.tag.end());
    Put32(body, static_cast<uint32_t>(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // Chunks start on even offsets. The pad byte is not counted in the chunk's own size, so a
    // 3-byte body takes 8 + 3 + 1 = 12 bytes in the file.
    if (c.body.size() % 2 == 1) body.push_back(0);
  }
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The outer size covers the form tag and the chunks, but not the 8 bytes of "RIFF" and the size
  // itself.
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Includes both ends of the 16-bit range, where a sign or clamping mistake would show. Six samples
// make six mono frames or three stereo frames, so one set serves both.
const std::vector<int16_t> kSome = {0, 1000, -1000, 32767, -32768, 12345};

TEST(AudioWavTest, DecodesMonoAndStereo) {
  std::string error;
  const auto mono = DecodeWav(Riff({{"fmt ", FmtBody(1, 1, 22050, 16)}, {"data", Samples(kSome)}}), error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, 22050);
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->samples, kSome);
  EXPECT_EQ(mono->Frames(), 6u);

  const auto stereo = DecodeWav(Riff({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"data", Samples(kSome)}}), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->sampleRate, 44100);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->samples, kSome);
  EXPECT_EQ(stereo->Frames(), 3u);
}

TEST(AudioWavTest, SkipsOtherChunksIncludingOddSizedOnes) {
  std::string error;
  // The odd chunk comes before the format, so a reader that ignores the pad byte would look for
  // "fmt " one byte too early and miss it.
  const auto wav = DecodeWav(Riff({{"LIST", {'I', 'N', 'F'}},  // odd size: a pad byte follows
                                   {"fmt ", FmtBody(1, 1, 8000, 16)},
                                   {"fact", {6, 0, 0, 0}},
                                   {"data", Samples(kSome)},
                                   {"id3 ", {1, 2, 3, 4}}}),
                             error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->sampleRate, 8000);
  EXPECT_EQ(wav->samples, kSome);
}

TEST(AudioWavTest, AcceptsExtensiblePcm) {
  std::string error;
  const auto wav = DecodeWav(Riff({{"fmt ", ExtensibleFmtBody(2, 48000, 1)}, {"data", Samples(kSome)}}), error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->channels, 2);
  EXPECT_EQ(wav->sampleRate, 48000);
  EXPECT_EQ(wav->samples, kSome);
}

TEST(AudioWavTest, WrittenFilesReadBackTheSame) {
  const fs::path path = fs::path(testing::TempDir()) / "audio_wav_roundtrip.wav";
  WavData wav;
  wav.sampleRate = 22050;
  wav.channels = 2;
  wav.samples = kSome;
  std::string error;
  ASSERT_TRUE(WriteWavFile(path.string(), wav, error)) << error;
  // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data header make 44, followed by six
  // samples of 2 bytes. An additional chunk from the writer would change the size.
  EXPECT_EQ(fs::file_size(path), 44u + 12u);
  const auto back = ReadWavFile(path.string(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->sampleRate, wav.sampleRate);
  EXPECT_EQ(back->channels, wav.channels);
  EXPECT_EQ(back->samples, wav.samples);
  fs::remove(path);
}

// One file that must be refused. The reason is a fragment expected somewhere in the error text,
// not the whole message.
struct BrokenWav {
  const char* label;
  std::vector<uint8_t> bytes;
  const char* reason;
};

// Works on its own copy, so the shared good file stays whole for the other cases.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// A valid file of 56 bytes for cutting. It is defined after kSome because it reads it while being
// initialised, and globals in one source file are initialised in order.
const std::vector<uint8_t> kGood = Riff({{"fmt ", FmtBody(1, 1, 22050, 16)}, {"data", Samples(kSome)}});

class AudioWavBrokenTest : public ::testing::TestWithParam<BrokenWav> {};

TEST_P(AudioWavBrokenTest, IsRefusedWithAReason) {
  std::string error;
  // The result alone is not enough: the decoder must also fill in the error, which starts out
  // empty.
  EXPECT_FALSE(DecodeWav(GetParam().bytes, error).has_value());
  EXPECT_THAT(error, HasSubstr(GetParam().reason));
}

// The cuts are chosen by offset. Keeping 30 bytes ends inside the format body, which spans bytes
// 20 to 35, and dropping the last 3 leaves 9 of the 12 data bytes that the header promises. In
// NoFrames the data chunk is present, but its 2 bytes are half of a 4-byte stereo frame.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioWavBrokenTest,
    ::testing::Values(
        BrokenWav{"Empty", {}, "not a RIFF/WAVE"},
        BrokenWav{"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a RIFF/WAVE"},
        BrokenWav{"NotWave", Riff({{"fmt ", FmtBody(1, 1, 22050, 16)}}, "AVI "), "not a RIFF/WAVE"},
        BrokenWav{"HeaderCut", Cut(kGood, 30), "cut short"},
        BrokenWav{"DataCut", Cut(kGood, kGood.size() - 3), "cut short"},
        BrokenWav{"EightBit", Riff({{"fmt ", FmtBody(1, 1, 22050, 8)}, {"data", {1, 2, 3, 4}}}), "8-bit"},
        BrokenWav{"Float", Riff({{"fmt ", FmtBody(3, 1, 22050, 32)}, {"data", {0, 0, 0, 0}}}), "not PCM"},
        BrokenWav{"ExtensibleFloat", Riff({{"fmt ", ExtensibleFmtBody(1, 22050, 3)}, {"data", Samples(kSome)}}),
                  "not PCM"},
        BrokenWav{"ThreeChannels", Riff({{"fmt ", FmtBody(1, 3, 22050, 16)}, {"data", Samples(kSome)}}), "3 channels"},
        BrokenWav{"ShortFmt", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", Samples(kSome)}}), "fmt chunk too short"},
        BrokenWav{"NoData", Riff({{"fmt ", FmtBody(1, 1, 22050, 16)}}), "no data chunk"},
        BrokenWav{"DataFirst", Riff({{"data", Samples(kSome)}, {"fmt ", FmtBody(1, 1, 22050, 16)}}), "before fmt"},
        BrokenWav{"NoFrames", Riff({{"fmt ", FmtBody(1, 2, 22050, 16)}, {"data", {1, 2}}}), "no samples"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioWavTest, AMissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(ReadWavFile("/nonexistent/dir/clip.wav", error).has_value());
  EXPECT_THAT(error, HasSubstr("cannot open"));
}

// --- backends -------------------------------------------------------------------------------

// Clip files for the backend tests, in a folder of their own.
class ClipFiles {
 public:
  // Named after the test, so the copy of the program that runs a death test finds the same files.
  ClipFiles() : dir_(fs::path(testing::TempDir()) / FolderName()) {
    // The folder and files may exist already, since the child process of a death test builds the
    // same fixture again. That is also why the copy below overwrites.
    fs::create_directories(dir_);
    // The lengths serve the tests: the 2 s tone is still sounding when voices are counted, and the
    // 40 ms blip ends soon enough to wait for. Each clip has its own pitch.
    WriteTone("tone.wav", 440, 2.0, 1);
    WriteTone("blip.wav", 880, 0.04, 1);
    WriteTone("stereo.wav", 660, 0.5, 2);
    std::ofstream(dir_ / "garbage.wav") << "this is not a sound";
    // Begins with the capture pattern of an Ogg page, so it looks like Ogg at first and fails for
    // being cut short.
    std::ofstream(dir_ / "garbage.ogg") << "OggS and then nothing";
    fs::copy_file(EngineCaseDir("audio") + "/stereo.ogg", dir_ / "stereo.ogg", fs::copy_options::overwrite_existing);
  }
  // The child process of a death test leaves through std::exit, which does not destroy the
  // fixture. The folder therefore survives for the parent to read, and the parent removes it.
  ~ClipFiles() { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

 private:
  // Static because the constructor calls it while dir_ is still being initialised. It needs a
  // running test, as current_test_info returns null outside one.
  static std::string FolderName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("tl_audio_test_") + test->test_suite_name() + "_" + test->name();
  }

  // Writes a sine wave with the same value in each channel of a frame. The peak of 16000 is about
  // half the 16-bit range, and the wave device test expects to find it again in the recording.
  void WriteTone(const char* name, double hz, double seconds, int channels) {
    WavData wav;
    wav.sampleRate = 22050;
    wav.channels = channels;
    const int frames = static_cast<int>(seconds * wav.sampleRate);
    for (int i = 0; i < frames; ++i) {
      const auto v = static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * hz * i / wav.sampleRate));
      for (int c = 0; c < channels; ++c) wav.samples.push_back(v);
    }
    std::string error;
    ASSERT_TRUE(WriteWavFile(Path(name), wav, error)) << error;
  }

  fs::path dir_;
};

TEST(AudioSilentTest, HandsOutClipsWithoutReadingAndPlaysNothing) {
  Debug::Clear();
  auto audio = MakeSilentAudio();
  const ClipId a = audio->LoadClip("/no/such/file.wav");
  const ClipId b = audio->LoadClip("/no/such/other.wav");
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Ids belong to paths: the same path gives the same id, even though no such file exists.
  EXPECT_EQ(audio->LoadClip("/no/such/file.wav"), a);
  audio->PlayOneShot(0, a);
  audio->PlayLoop(1, b);
  audio->StopChannel(1);
  audio->Update();
  // The paths do not exist, so an attempt to open them could have left a warning here.
  EXPECT_TRUE(Debug::Warnings().empty());
}

// What the current OpenAL context holds: sources are numbered from 1 by OpenAL Soft.
struct SourceInfo {
  ALuint id = 0;
  ALint state = 0, looping = 0, buffer = 0, offset = 0;
};
// Lists the sources by probing ids 1 to 255 and skipping those not in use. The calls act on the
// current context, so a backend with an open device must exist.
std::vector<SourceInfo> Sources() {
  std::vector<SourceInfo> out;
  for (ALuint id = 1; id < 256; ++id) {
    if (!alIsSource(id)) continue;
    SourceInfo s;
    s.id = id;
    alGetSourcei(id, AL_SOURCE_STATE, &s.state);
    alGetSourcei(id, AL_LOOPING, &s.looping);
    alGetSourcei(id, AL_BUFFER, &s.buffer);
    alGetSourcei(id, AL_SAMPLE_OFFSET, &s.offset);
    out.push_back(s);
  }
  return out;
}
// A snapshot: a short clip can end between two calls, so tests that compare sources keep one
// result and reuse it.
std::vector<SourceInfo> Playing() {
  std::vector<SourceInfo> out;
  for (const SourceInfo& s : Sources()) {
    if (s.state == AL_PLAYING) out.push_back(s);
  }
  return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The OpenAL backend on the null device, which plays in real time and is heard by nobody.
class AudioOpenALTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a driver already set in the environment. This runs before the
  // suite's first test, because OpenAL Soft reads the variable when it first sets up its drivers.
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }

  void SetUp() override {
    // Must come before the backend is made, so that the check after it sees warnings from opening
    // the device and nothing older.
    Debug::Clear();
    audio_ = MakeOpenALAudio();
    // The message after << is evaluated only on failure, so Warnings()[0] is not read from an
    // empty list.
    ASSERT_TRUE(Debug::Warnings().empty()) << "the null device did not open: " << Debug::Warnings()[0];
    tone_ = audio_->LoadClip(files_.Path("tone.wav"));
    blip_ = audio_->LoadClip(files_.Path("blip.wav"));
    ASSERT_NE(tone_, 0u);
    ASSERT_NE(blip_, 0u);
  }
  // Applies to each test of this fixture, so one that provokes warnings on purpose has to clear
  // them before it ends.
  void TearDown() override {
    // No OpenAL error went by unnoticed.
    EXPECT_TRUE(Debug::Warnings().empty()) << Debug::Warnings()[0];
  }

  // Declared before audio_, so the backend is destroyed before the folder with its clips is
  // removed.
  ClipFiles files_;
  std::unique_ptr<AudioBackend> audio_;
  ClipId tone_ = 0, blip_ = 0;
};

TEST_F(AudioOpenALTest, LoadsEachPathOnceAndWarnsOnceForEachBadFile) {
  const ClipId stereo = audio_->LoadClip(files_.Path("stereo.wav"));
  EXPECT_NE(stereo, 0u);
  EXPECT_NE(stereo, tone_);
  EXPECT_EQ(audio_->LoadClip(files_.Path("tone.wav")), tone_);

  const ClipId ogg = audio_->LoadClip(files_.Path("stereo.ogg"));
  EXPECT_NE(ogg, 0u);
  EXPECT_NE(ogg, stereo);

  EXPECT_EQ(audio_->LoadClip(files_.Path("missing.wav")), 0u);
  EXPECT_EQ(audio_->LoadClip(files_.Path("garbage.wav")), 0u);
  EXPECT_EQ(audio_->LoadClip(files_.Path("garbage.ogg")), 0u);
  // Exactly one warning for each refused file, in the order of loading. The good files before them
  // added none.
  ASSERT_EQ(Debug::Warnings().size(), 3u);
  EXPECT_THAT(Debug::Warnings()[0], HasSubstr("missing.wav"));
  EXPECT_THAT(Debug::Warnings()[1], HasSubstr("garbage.wav"));
  EXPECT_THAT(Debug::Warnings()[2], HasSubstr("garbage.ogg: cut short"));
  // The three warnings were expected. Left in place, they would fail the check in TearDown.
  Debug::Clear();

  audio_->PlayOneShot(0, stereo);
  audio_->PlayOneShot(0, ogg);
  // Both formats must give something that really plays, not just an id other than 0.
  EXPECT_EQ(Playing().size(), 2u);
}

TEST_F(AudioOpenALTest, OneShotsOverlapUpToEightVoicesAChannel) {
  for (int i = 0; i < 3; ++i) audio_->PlayOneShot(0, tone_);
  EXPECT_EQ(Playing().size(), 3u);
  // Twelve requests have now been made on channel 0, but it stops at eight voices.
  for (int i = 0; i < 9; ++i) audio_->PlayOneShot(0, tone_);
  EXPECT_EQ(Playing().size(), 8u);
  for (int i = 0; i < 2; ++i) audio_->PlayOneShot(5, blip_);
  EXPECT_EQ(Playing().size(), 10u);
  // The four requests over the limit took over existing voices, so no sources were created beyond
  // the 8 + 2 in use. Channel 5 has its own allowance.
  EXPECT_EQ(Sources().size(), 10u);
}

TEST_F(AudioOpenALTest, AFullChannelRestartsItsOldestVoice) {
  for (int i = 0; i < 8; ++i) {
    audio_->PlayOneShot(0, tone_);
    // The pauses spread the starts, so each voice has a different offset. Eight of them take about
    // 0.4 s, well within the 2 s tone, so no voice has ended by itself.
    Sleep(50);  // longer than a mixing period of the null device
  }
  std::vector<SourceInfo> before = Playing();
  ASSERT_EQ(before.size(), 8u);
  // All voices play the same clip from its start, so the largest offset belongs to the one started
  // first.
  const auto oldest = std::max_element(before.begin(), before.end(),
                                       [](const SourceInfo& a, const SourceInfo& b) { return a.offset < b.offset; });
  ASSERT_GT(oldest->offset, 0) << "the null device did not advance";
  audio_->PlayOneShot(0, blip_);
  // Sources are matched by id, because a restarted voice keeps its source while its clip and
  // offset change.
  for (const SourceInfo& s : Playing()) {
    if (s.id == oldest->id) {
      EXPECT_LT(s.offset, oldest->offset);
      EXPECT_NE(s.buffer, oldest->buffer);  // it plays the new clip
    } else {
      EXPECT_EQ(s.buffer, oldest->buffer);  // the others go on with the tone
    }
  }
  EXPECT_EQ(Playing().size(), 8u);
}

TEST_F(AudioOpenALTest, FinishedVoicesAreReusedNotMultiplied) {
  for (int i = 0; i < 3; ++i) audio_->PlayOneShot(0, blip_);
  // Polls in steps of 20 ms up to a limit, so a slow machine gets more time and a fast one does
  // not wait for nothing.
  for (int waited = 0; !Playing().empty() && waited < 3000; waited += 20) Sleep(20);
  ASSERT_TRUE(Playing().empty()) << "40 ms clips still playing after 3 s";
  // Has to run before the check below: this is the call expected to detach clips from voices that
  // have finished.
  audio_->Update();
  for (const SourceInfo& s : Sources()) EXPECT_EQ(s.buffer, 0) << "a finished voice still holds its clip";
  for (int i = 0; i < 3; ++i) audio_->PlayOneShot(0, tone_);
  EXPECT_EQ(Playing().size(), 3u);
  // Three sources and not six: the second round used the finished voices again.
  EXPECT_EQ(Sources().size(), 3u);
}

TEST_F(AudioOpenALTest, ANewLoopReplacesTheOldOneAndStopSilencesOnlyItsChannel) {
  audio_->PlayLoop(1, tone_);
  audio_->PlayLoop(2, tone_);
  std::vector<SourceInfo> playing = Playing();
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_TRUE(playing[0].looping && playing[1].looping);
  // Both channels loop the tone at this point, so either source gives its buffer id.
  const ALint toneBuffer = playing[0].buffer;

  audio_->PlayLoop(1, blip_);
  playing = Playing();
  ASSERT_EQ(playing.size(), 2u);
  // Exactly one of the two loops has changed clip, which shows that channel 1 was replaced and
  // channel 2 left alone.
  EXPECT_EQ(std::count_if(playing.begin(), playing.end(), [&](const SourceInfo& s) { return s.buffer != toneBuffer; }),
            1);
  EXPECT_TRUE(playing[0].looping && playing[1].looping);

  // Channel 1 now holds a loop and two one-shots, and the single stop must end all three.
  audio_->PlayOneShot(1, tone_);
  audio_->PlayOneShot(1, tone_);
  audio_->StopChannel(1);
  playing = Playing();
  ASSERT_EQ(playing.size(), 1u);  // channel 2's loop
  EXPECT_EQ(playing[0].buffer, toneBuffer);
  // Stopped sources stay around for reuse. One that kept its looping flag could repeat a later
  // one-shot.
  for (const SourceInfo& s : Sources()) {
    if (s.id != playing[0].id) {
      EXPECT_FALSE(s.looping) << "a stopped loop keeps looping";
    }
  }
  audio_->StopChannel(2);
  EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioOpenALTest, ClipZeroAndUnknownClipsAreSilent) {
  audio_->PlayOneShot(0, 0);
  // An id that was never handed out must be ignored quietly, as the check in TearDown also fails
  // on any warning.
  audio_->PlayOneShot(0, 999);
  audio_->PlayLoop(1, 0);
  EXPECT_TRUE(Playing().empty());
  audio_->PlayLoop(1, tone_);
  audio_->PlayLoop(1, 0);  // replaces the loop with nothing
  EXPECT_TRUE(Playing().empty());
  audio_->StopChannel(42);  // a channel never used
  audio_->Update();
}

// The statement runs in a fresh copy of the test program, so OpenAL Soft reads the settings the
// statement gives it instead of the ones this process started with.
class AudioOpenALDeviceTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the program again instead of only forking, so the child does not
  // inherit OpenAL state. GoogleTest restores its flags after each test, so this is set every
  // time.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  ClipFiles files_;
};

TEST_F(AudioOpenALDeviceTest, NoDeviceGivesOneWarningThenSilence) {
  // The child reports through its exit code: 0 means exactly one warning, a usable clip id and no
  // current OpenAL context. The pattern is matched against the child's stderr, so the warning must
  // be printed there too.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        Debug::Clear();
        auto audio = MakeOpenALAudio();
        const ClipId clip = audio->LoadClip(files_.Path("tone.wav"));
        audio->PlayOneShot(0, clip);
        audio->PlayLoop(1, clip);
        audio->StopChannel(1);
        audio->Update();
        const bool oneWarning =
            Debug::Warnings().size() == 1 && Debug::Warnings()[0].find("no sound device") != std::string::npos;
        std::exit(oneWarning && clip != 0 && alcGetCurrentContext() == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "warning: audio: no sound device");
}

// OpenAL Soft's wave device writes what it mixes to a file: mono 16-bit at 22050 Hz here.
TEST_F(AudioOpenALDeviceTest, TheWaveDeviceHearsTheLoopUntilItIsStopped) {
  const std::string heard = files_.Path("heard.wav");
  const std::string config = files_.Path("alsoft.conf");
  // The temporary stream closes at the end of the statement, so the settings are on disk before
  // the child starts. The format matches the clip, which avoids resampling, and dither is off
  // because the final check needs silence to be exactly zero.
  std::ofstream(config) << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
                        << "dither = false\n"
                        << "[wave]\nfile = " << heard << "\n";
  // ALSOFT_DRIVERS is removed because the child inherits the null driver if another suite set it,
  // and it would override the drivers line of the file. The loop runs for about ten rounds of 40
  // ms. The backend is reset by hand, since std::exit does not destroy local variables and the
  // recording would stay unfinished.
  EXPECT_EXIT(
      {
        unsetenv("ALSOFT_DRIVERS");
        setenv("ALSOFT_CONF", config.c_str(), 1);
        Debug::Clear();
        auto audio = MakeOpenALAudio();
        audio->PlayLoop(0, audio->LoadClip(files_.Path("blip.wav")));  // 40 ms, looped
        Sleep(400);
        audio->StopChannel(0);
        Sleep(300);
        audio.reset();  // closes the device, which finishes the file
        std::exit(Debug::Warnings().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");

  std::string error;
  const auto wav = ReadWavFile(heard, error);
  ASSERT_TRUE(wav) << error;
  ASSERT_EQ(wav->channels, 1);
  ASSERT_EQ(wav->sampleRate, 22050);
  const std::vector<int16_t>& s = wav->samples;
  // About 0.7 s was recorded, and at least half a second is required. This also keeps the start
  // index of the last loop from going below zero.
  ASSERT_GT(s.size(), 22050u / 2);
  // The loudest stretch is the blip looping on and on at its own pitch; the last 0.1 s is silent.
  size_t first = s.size(), last = 0, crossings = 0;
  int peak = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    // The threshold of 1000 marks where the sound begins and ends, far below the peak of 16000.
    if (std::abs(static_cast<int>(s[i])) > 1000) {
      first = std::min(first, i);
      last = i;
    }
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  }
  ASSERT_LT(first, last) << "nothing was heard";
  // Counts steps from negative to non-negative, which a sine makes once in each cycle. The
  // comparison adds 1 or 0.
  for (size_t i = first + 1; i <= last; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
  const double seconds = static_cast<double>(last - first) / 22050;
  // Leaves slack below the nominal 0.4 s, because the sleep and the device's mixing do not line up
  // exactly.
  EXPECT_GT(seconds, 0.25) << "the loop stopped early";
  // A round of the blip holds 0.04 * 880 = 35.2 cycles. The seam cuts the last one off while it is
  // positive, so a round gives 35 crossings, or 875 a second, which the tolerance of 30 allows
  // for.
  EXPECT_NEAR(crossings / seconds, 880, 30);
  EXPECT_NEAR(peak, 16000, 800);
  // 2205 samples are the last 0.1 s. The child slept 0.3 s after the stop, so this stretch lies
  // well past it.
  for (size_t i = s.size() - 2205; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << "still sounding after the stop";
}

}  // namespace
}  // namespace tl
