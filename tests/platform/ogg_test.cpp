// Ogg Vorbis clips: the decoder on small fixtures (tests/data/engine/audio, remade by its
// make_fixtures.sh) and on damaged copies of them, and every clip the build ships against the WAV
// it was encoded from.
#include "platform/audio/ogg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/wav.h"
#include "shell/cues.h"
#include "support/engine_fixture.h"
#include "tools/sfxgen/clip_ops.h"

namespace tl {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Decodes Ogg Vorbis clips and checks lengths, pitch, loop joins and refusals. The small helpers
// load fixture bytes and measure samples; the broken-stream table builds each bad input from the
// good stereo fixture or a special one and expects a reason in the error text. The last suite
// pairs each built .ogg with the .wav beside it and compares length, level and, for loops, the
// join. Loop checks work on the codec's error, the decoded samples minus the intended ones, so the
// sound's own movement does not hide a click.
std::string Fixture(const std::string& name) { return EngineCaseDir("audio") + "/" + name; }

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int UpwardCrossings(const WavData& clip, int channel) {
  int n = 0;
  // Samples are interleaved, so channel c of frame f sits at f * channels + c. Counting starts at
  // frame 1 because each test needs the frame before; a wave that begins at zero has no crossing
  // counted there.
  for (size_t f = 1; f < clip.Frames(); ++f) {
    const int16_t a = clip.samples[(f - 1) * clip.channels + channel], b = clip.samples[f * clip.channels + channel];
    n += a < 0 && b >= 0;
  }
  return n;
}

// The int16_t operands are promoted to int before the subtraction, so even a swing of 65535 does
// not overflow.
int Step(const std::vector<int16_t>& s, size_t from, size_t to) { return std::abs(s[to] - s[from]); }

// What the codec added, frame by frame (mono).
std::vector<double> CodingError(const std::vector<int16_t>& heard, const std::vector<double>& made) {
  // The made signal must have at least as many samples as the heard one, since heard's size drives
  // the index. Neighbouring entries are neighbouring frames only when the clip has one channel.
  std::vector<double> e(heard.size());
  for (size_t i = 0; i < heard.size(); ++i) e[i] = heard[i] - made[i];
  return e;
}

// The codec's error changes slowly from frame to frame inside a clip; a loop encoded as a plain
// stream starts and ends on unrelated errors, and the jump between them is the click. Returns
// the error's step at the join and its largest step inside.
std::pair<double, double> ErrorSteps(const std::vector<double>& e) {
  // Needs at least one entry, as front and back are read unconditionally. For errors 2, 3, 5, 4
  // the inner steps are 1, 2, 1, so the result is a join of |2 - 4| = 2 and a largest inner step
  // of 2.
  double inside = 0;
  for (size_t i = 1; i < e.size(); ++i) inside = std::max(inside, std::fabs(e[i] - e[i - 1]));
  return {std::fabs(e.front() - e.back()), inside};
}

TEST(OggDecodeTest, DecodesStereoWithItsChannelsApart) {
  std::string error;
  const auto clip = ReadOggFile(Fixture("stereo.ogg"), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->Frames(), 2205u);               // 0.1 s, exactly: no encoder padding left on
  // 440 cycles a second for 0.1 s give 44 crossings; one either way allows for a crossing that
  // falls at the clip's start or end. Channels swapped or mixed up would miss these counts.
  EXPECT_NEAR(UpwardCrossings(*clip, 0), 44, 1);  // 440 Hz
  EXPECT_NEAR(UpwardCrossings(*clip, 1), 88, 1);  // 880 Hz
}

// A 100 Hz sine of 50 whole cycles, encoded with its first 2048 frames again after its end.
TEST(OggDecodeTest, AWrappedLoopComesBackAtItsLengthAndJoinsLikeItsInside) {
  std::string error;
  const auto clip = ReadOggFile(Fixture("loop_sine.ogg"), error);
  ASSERT_TRUE(clip) << error;
  const std::vector<int16_t>& s = clip->samples;
  // 50 cycles of 220.5 frames are 11025, so the 2048 repeated frames must be gone. This is an
  // ASSERT because the code below reads the last sample and the first 2048 errors.
  ASSERT_EQ(s.size(), 11025u);
  int largestInside = 0;
  for (size_t i = 1; i < s.size(); ++i) largestInside = std::max(largestInside, Step(s, i - 1, i));
  // Played in a loop, the last sample is followed by the first, so that step is held to the same
  // limit as the steps inside.
  EXPECT_LE(Step(s, s.size() - 1, 0), largestInside);
  std::vector<double> sine(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    sine[i] = std::round(12000 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / 220.5));
  // The sine itself moves by up to about 342 a frame (12000 * 2π / 220.5), enough to cover a small
  // click in the check above. Subtracting it leaves only the codec's share.
  const std::vector<double> e = CodingError(s, sine);
  const auto [join, inside] = ErrorSteps(e);
  EXPECT_LE(join, inside);
  // Where the tail was blended in, the start still is the sine that was encoded.
  EXPECT_LT(*std::max_element(e.begin(), e.begin() + 2048), 600);
}

TEST(OggDecodeTest, ReadsAClipByItsExtension) {
  const fs::path dir = fs::path(testing::TempDir()) / "tl_ogg_by_extension";
  fs::create_directories(dir);
  // The same Ogg bytes go under both names, so only the extension can make the two reads differ.
  // Overwriting lets the test run again over files left by an interrupted run.
  fs::copy_file(Fixture("stereo.ogg"), dir / "clip.ogg", fs::copy_options::overwrite_existing);
  fs::copy_file(Fixture("stereo.ogg"), dir / "clip.wav", fs::copy_options::overwrite_existing);
  std::string error;
  EXPECT_TRUE(ReadClipFile((dir / "clip.ogg").string(), error)) << error;
  // The .wav name sends the Ogg bytes to the WAV reader, whose own message must come back.
  EXPECT_FALSE(ReadClipFile((dir / "clip.wav").string(), error));
  EXPECT_THAT(error, HasSubstr("not a RIFF/WAVE"));
  EXPECT_FALSE(ReadOggFile((dir / "missing.ogg").string(), error));
  EXPECT_THAT(error, HasSubstr("cannot open"));
  fs::remove_all(dir);
}

// The maker is a plain function pointer, which the table's lambdas convert to because they capture
// nothing. It is called inside the test body, so fixtures are read when the case runs and not
// while the table is built.
struct BrokenOgg {
  const char* label;
  std::vector<uint8_t> (*make)();
  const char* reason;
};

std::vector<uint8_t> Good() { return Bytes(Fixture("stereo.ogg")); }
std::vector<uint8_t> Cut(size_t fromEnd) {
  std::vector<uint8_t> b = Good();
  // fromEnd must not exceed the file's size, or the unsigned subtraction wraps to a huge length.
  // Cut(size - 40) keeps the first 40 bytes, which end inside the first page.
  b.resize(b.size() - fromEnd);
  return b;
}

class OggBrokenTest : public ::testing::TestWithParam<BrokenOgg> {};

TEST_P(OggBrokenTest, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(DecodeOgg(GetParam().make(), error).has_value());
  EXPECT_THAT(error, HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    Ogg, OggBrokenTest,
    ::testing::Values(BrokenOgg{"Empty", [] { return std::vector<uint8_t>{}; }, "not an Ogg Vorbis stream"},
                      BrokenOgg{"Text", [] { return std::vector<uint8_t>{'O', 'g', 'g', ' ', 'n', 'o', 't'}; },
                                "not an Ogg Vorbis stream"},
                      BrokenOgg{"Wav",
                                [] {
                                  return EncodeWav(WavData{22050, 1, {1, 2, 3}});
                                },
                                "not an Ogg Vorbis stream"},
                      BrokenOgg{"FirstPageCut", [] { return Cut(Good().size() - 40); }, "cut short in page 1"},
                      BrokenOgg{"LastPageCut", [] { return Cut(1); }, "cut short in page"},
                      BrokenOgg{"LastPageMissing",
                                [] {
                                  // Whole pages up to the last one: the stream never ends.
                                  std::vector<uint8_t> b = Good();
                                  // Starts four bytes from the end so that b[last + 3] stays in
                                  // range, then walks back to the nearest "OggS", the mark that
                                  // opens a page. The stream's first page opens with it too, which
                                  // bounds the walk.
                                  size_t last = b.size() - 4;
                                  while (!(b[last] == 'O' && b[last + 1] == 'g' && b[last + 2] == 'g' &&
                                           b[last + 3] == 'S'))
                                    --last;
                                  // Cuts exactly at the page's start, so what remains is whole
                                  // pages and the cut-short error does not apply.
                                  b.resize(last);
                                  return b;
                                },
                                "no end-of-stream page"},
                      BrokenOgg{"ByteChanged",
                                [] {
                                  std::vector<uint8_t> b = Good();
                                  // Flips one bit and leaves the stored checksum as it was, so the
                                  // page no longer matches it.
                                  b[b.size() / 2] ^= 0x10;
                                  return b;
                                },
                                "fails its checksum"},
                      BrokenOgg{"BytesAfterTheEnd",
                                [] {
                                  std::vector<uint8_t> b = Good();
                                  b.insert(b.end(), {'j', 'u', 'n', 'k'});
                                  return b;
                                },
                                "after the end of the stream"},
                      BrokenOgg{"HeaderDamagedUnderAGoodChecksum",
                                [] {
                                  std::vector<uint8_t> b = Good();
                                  b[29] = 'X';  // "\x01vorbis" of the identification header, first page
                                  // Without new checksums the page would be refused for its
                                  // checksum and the header's own check would not be reached.
                                  RepairOggChecksums(b);
                                  return b;
                                },
                                "not an Ogg Vorbis stream"},
                      BrokenOgg{"CommentLongerThanItsPacket",
                                [] {
                                  // The vendor string's length, first field of the comment header that opens page 2.
                                  std::vector<uint8_t> b = Good();
                                  // Byte 26 of a page is its segment count and the segment lengths
                                  // follow from byte 27. The header is thus 27 + count bytes and
                                  // the body is the sum of the lengths: one segment of 30 bytes
                                  // puts page 2 at 27 + 1 + 30 = 58.
                                  size_t page2 = 27 + b[26];
                                  for (size_t i = 0; i < b[26]; ++i) page2 += b[27 + i];
                                  // Skips page 2's header and segment table, then the 7 bytes of
                                  // packet type and "vorbis".
                                  const size_t vendorLength = page2 + 27 + b[page2 + 26] + 7;
                                  // The length is a little-endian 32-bit number, so its fourth
                                  // byte is the highest: 0x7F there makes it more than two
                                  // billion, far past the packet, yet still positive if read as
                                  // signed.
                                  b[vendorLength + 3] = 0x7F;
                                  RepairOggChecksums(b);
                                  return b;
                                },
                                "damaged Vorbis comment header"},
                      BrokenOgg{"ThreeChannels", [] { return Bytes(Fixture("three_channels.ogg")); }, "3 channels"},
                      BrokenOgg{"LoopTailNotANumber", [] { return Bytes(Fixture("looptail_word.ogg")); },
                                "LOOPTAIL is not a whole number"},
                      BrokenOgg{"LoopTailLongerThanTheClip", [] { return Bytes(Fixture("looptail_too_long.ogg")); },
                                "leaves no frames"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- the clips the build makes -----------------------------------------------------------------

struct BuiltClip {
  std::string name;  // "fx/06"
  // Turns on the checks of the join between the clip's end and its start.
  bool loop;
};
void PrintTo(const BuiltClip& c, std::ostream* os) { *os << c.name; }

std::vector<BuiltClip> BuiltClips() {
  // These cues are indices into the fx clips, matched against i below; task clips are all listed
  // as not looping.
  const std::vector<int> loops = {loop::Scissors, loop::DroneWhirr, loop::Pouring,
                                  loop::Drill,    loop::Typing,     loop::EnginePurr};
  std::vector<BuiltClip> out;
  // Pads to two digits as in the file names: 6 gives "06" and 12 gives "12".
  auto nn = [](int i) { return std::string(i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 0; i < sfx::kCount; ++i)
    out.push_back({"fx/" + nn(i), std::find(loops.begin(), loops.end(), i) != loops.end()});
  for (int i = 0; i < task::kCount; ++i) out.push_back({"task/" + nn(i), false});
  return out;
}

class OggBuiltClipTest : public ::testing::TestWithParam<BuiltClip> {};

TEST_P(OggBuiltClipTest, DecodesToItsSourceLengthAndLevel) {
  const std::string base = std::string(TL_GENERATED_ASSETS) + "/audio/" + GetParam().name;
  std::string error;
  const auto source = ReadWavFile(base + ".wav", error);
  // Both reads are ASSERTs because the comparisons below dereference the clips.
  ASSERT_TRUE(source) << error;
  const auto clip = ReadOggFile(base + ".ogg", error);
  ASSERT_TRUE(clip) << base << ".ogg: " << error;
  EXPECT_EQ(clip->sampleRate, source->sampleRate);
  EXPECT_EQ(clip->channels, source->channels);
  EXPECT_EQ(clip->Frames(), source->Frames());
  // Both sides go through the same conversion and measurement, so a difference comes from the
  // encoding and not from the way of measuring.
  const sfx::ClipStats heard = sfx::Measure(sfx::FromPcm16(clip->samples, clip->channels), clip->sampleRate);
  const sfx::ClipStats made = sfx::Measure(sfx::FromPcm16(source->samples, source->channels), source->sampleRate);
  EXPECT_NEAR(heard.rmsDb, made.rmsDb, 1.0);  // the codec's noise lifts sparse noise a little
  EXPECT_NEAR(heard.peakDb, made.peakDb, 1.5);
  if (GetParam().loop) {
    // A click is a step out of line with the clip's own: the join stays inside their usual range.
    EXPECT_LE(heard.seamJump, heard.stepP99);
    // The source as plain samples, hiding the outer statistics of the same name. Here the WAV
    // plays the part that the computed sine has in the fixture test.
    std::vector<double> made(source->samples.begin(), source->samples.end());
    const auto [join, inside] = ErrorSteps(CodingError(clip->samples, made));
    EXPECT_LE(join, inside);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "fx/06" becomes
// "fx_06".
INSTANTIATE_TEST_SUITE_P(Ogg, OggBuiltClipTest, ::testing::ValuesIn(BuiltClips()), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
});

}  // namespace
}  // namespace tl
