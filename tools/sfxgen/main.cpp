// sfxgen: the build's sound tool. Synthesises effect clips from recipes, cleans up recorded
// clips (trim, normalise, fade), prints the numbers that judge a clip, and wraps a loop's start
// onto its end before it is encoded. Standard library only.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav.h"
#include "tools/sfxgen/clip_ops.h"
#include "tools/sfxgen/recipe.h"
#include "tools/sfxgen/synth.h"

namespace {

// Runs one command per call and returns its exit code, 0 or 1. Each handler loads its input, works
// on the samples in memory, and writes a WAV file or, for check, prints to stdout; errors go to
// stderr. post and check mix their input to mono floats, while loop-tail copies 16-bit samples as
// they are and keeps the channels. main checks the argument count for all commands but post, so
// Render and LoopTail rely on it for the arguments they use.
constexpr const char* kUsage =
    "usage:\n"
    "  sfxgen render RECIPE OUT.wav   synthesise a clip from a recipe\n"
    "  sfxgen post IN.wav OUT.wav [--peak DB] [--floor DB] [--pad S] [--fade S]\n"
    "                                 trim silence (quieter than --floor below the peak, keeping\n"
    "                                 --pad), normalise to --peak dBFS, fade the ends; mono out\n"
    "  sfxgen check WAV...            print length, peak, RMS and seam of each clip\n"
    "  sfxgen loop-tail IN.wav OUT.wav FRAMES\n"
    "                                 the loop followed by its first FRAMES frames again, for the\n"
    "                                 encoder to see its end run on into its start\n";

// Returns the exit code, so that a handler can report an error and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "sfxgen: %s\n", message.c_str());
  return 1;
}

// ToPcm16 clips samples beyond full scale, so callers may pass levels above 1.
bool WriteMono(const std::string& path, const std::vector<float>& samples, int rate, std::string& error) {
  tl::WavData wav;
  wav.sampleRate = rate;
  wav.channels = 1;
  wav.samples = tl::sfx::ToPcm16(samples);
  return tl::WriteWavFile(path, wav, error);
}

int Render(const std::string& recipePath, const std::string& outPath) {
  std::ifstream in(recipePath, std::ios::binary);
  if (!in) return Fail(recipePath + ": cannot open");
  std::stringstream text;
  text << in.rdbuf();
  const tl::sfx::ParseResult parsed = tl::sfx::ParseRecipe(text.str(), recipePath);
  // The path went to ParseRecipe with the text, so it is not put in front of the message here as
  // it is for the other errors.
  if (!parsed.recipe) return Fail(parsed.error);
  const std::vector<float> samples = tl::sfx::Render(*parsed.recipe);
  std::string error;
  if (!WriteMono(outPath, samples, tl::sfx::kSampleRate, error)) return Fail(outPath + ": " + error);
  return 0;
}

int Post(const std::vector<std::string>& args) {
  if (args.size() < 2) return Fail(std::string("post needs IN.wav and OUT.wav\n") + kUsage);
  // Levels are in dB, pad and fade in seconds. A floor of -40 puts the limit for silence at a
  // hundredth of the peak.
  double peakDb = -3, floorDb = -40, pad = 0.02, fade = 0.005;
  // Options are name and value pairs after the two paths. The value is taken by position, so the
  // -3 in "--peak -3" is not mistaken for an option.
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("post: " + args[i] + " needs a value");
    char* end = nullptr;
    const double v = std::strtod(args[i + 1].c_str(), &end);
    // strtod stops at the first character it cannot use, so both an empty value and one with text
    // left over, such as 3dB, are refused.
    if (end == args[i + 1].c_str() || *end != '\0')
      return Fail("post: " + args[i] + " '" + args[i + 1] + "' is not a number");
    if (args[i] == "--peak")
      peakDb = v;
    else if (args[i] == "--floor")
      floorDb = v;
    else if (args[i] == "--pad")
      pad = v;
    else if (args[i] == "--fade")
      fade = v;
    else
      return Fail("post: unknown option " + args[i]);
  }
  std::string error;
  std::optional<tl::WavData> wav = tl::ReadWavFile(args[0], error);
  if (!wav) return Fail(args[0] + ": " + error);
  std::vector<float> samples = tl::sfx::FromPcm16(wav->samples, wav->channels);
  // Trimming has to come before fading, because it decides which samples are the ends that the
  // fade brings to 0. As the fade comes last, a peak that lies inside a faded edge ends up below
  // --peak.
  tl::sfx::TrimSilence(samples, wav->sampleRate, floorDb, pad);
  tl::sfx::Normalize(samples, peakDb);
  tl::sfx::FadeEdges(samples, wav->sampleRate, fade);
  if (!WriteMono(args[1], samples, wav->sampleRate, error)) return Fail(args[1] + ": " + error);
  return 0;
}

int Check(const std::vector<std::string>& paths) {
  int failures = 0;
  for (const std::string& path : paths) {
    std::string error;
    std::optional<tl::WavData> wav = tl::ReadWavFile(path, error);
    if (!wav) {
      std::fprintf(stderr, "sfxgen: %s: %s\n", path.c_str(), error.c_str());
      // Counts the failure and goes on, so one unreadable clip does not hide the figures of the
      // others; the exit code is still 1.
      ++failures;
      continue;
    }
    const tl::sfx::ClipStats s = tl::sfx::Measure(tl::sfx::FromPcm16(wav->samples, wav->channels), wav->sampleRate);
    // The seam stands beside the steps for comparison: a seam no larger than p99 is no bigger a
    // jump than the clip already makes between neighbouring samples.
    std::printf(
        "%s: %.3f s, peak %.1f dBFS, rms %.1f dBFS, first %+.4f, last %+.4f, seam %.4f (steps p99 %.4f, max %.4f)\n",
        path.c_str(), s.seconds, s.peakDb, s.rmsDb, s.first, s.last, s.seamJump, s.stepP99, s.stepMax);
  }
  return failures == 0 ? 0 : 1;
}

int LoopTail(const std::vector<std::string>& args) {
  char* end = nullptr;
  const long frames = std::strtol(args[2].c_str(), &end, 10);
  // Refuses text without digits, text left over after the number, zero and negative counts.
  if (end == args[2].c_str() || *end != '\0' || frames < 1)
    return Fail("loop-tail: FRAMES '" + args[2] + "' is not a whole number above 0");
  std::string error;
  std::optional<tl::WavData> wav = tl::ReadWavFile(args[0], error);
  if (!wav) return Fail(args[0] + ": " + error);
  const size_t ch = static_cast<size_t>(wav->channels);
  const size_t n = wav->Frames();
  for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
    // i % n wraps around, so a tail longer than the loop repeats it: with 3 frames and FRAMES 5,
    // frames 0, 1, 2, 0, 1 are appended. n is taken before the loop, so only original frames are
    // copied.
    for (size_t c = 0; c < ch; ++c) wav->samples.push_back(wav->samples[(i % n) * ch + c]);
  }
  if (!tl::WriteWavFile(args[1], *wav, error)) return Fail(args[1] + ": " + error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Fail(std::string("no command\n") + kUsage);
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // A known command with the wrong number of arguments matches none of these tests and ends in the
  // usage text. post is let through with any number, because it counts them itself.
  if (command == "render" && rest.size() == 2) return Render(rest[0], rest[1]);
  if (command == "post") return Post(rest);
  if (command == "check" && !rest.empty()) return Check(rest);
  if (command == "loop-tail" && rest.size() == 3) return LoopTail(rest);
  return Fail("bad command line\n" + std::string(kUsage));
}
