// sfxgen: recipe errors with file and line, what the synthesiser plays (pitch, sweeps, filters,
// envelopes, repeats, echo, seeds), seamless loops, speech clean-up, and the game's own clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav.h"
#include "tools/sfxgen/clip_ops.h"
#include "tools/sfxgen/recipe.h"
#include "tools/sfxgen/synth.h"

namespace tl::sfx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int kRate = kSampleRate;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a parse
// error the test is marked as failed and goes on with a default Recipe.
Recipe Parse(const std::string& text) {
  ParseResult parsed = ParseRecipe(text, "test.txt");
  EXPECT_TRUE(parsed.recipe.has_value()) << parsed.error;
  return parsed.recipe.value_or(Recipe{});
}

std::vector<float> RenderText(const std::string& text) { return Render(Parse(text)); }

// Cuts off the fraction: At(0.25) is 5512, though a rendered clip of that length has 5513 samples.
// The result may lie past the end of a clip, so the helpers below clamp their upper bound to its
// size.
size_t At(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Frequency from the upward zero crossings in [from, to) seconds.
double PitchHz(const std::vector<float>& s, double from, double to) {
  std::vector<double> crossings;
  // Starts at 1 or later, because each step looks back one sample.
  for (size_t i = std::max<size_t>(At(from), 1); i < std::min(At(to), s.size()); ++i) {
    // Places the crossing between two samples by a straight line: from -0.1 to 0.3 it lies 0.25 of
    // the way. The divisor cannot be zero, since one sample is below zero and the other is not.
    if (s[i - 1] < 0 && s[i] >= 0) crossings.push_back(i - 1 + s[i - 1] / (s[i - 1] - s[i]));
  }
  // One crossing gives no period. The 0 returned then fails the pitch checks.
  if (crossings.size() < 2) return 0;
  // Counts periods, one fewer than crossings: five crossings spread over 200 samples give 4 *
  // 22050 / 200 = 441 Hz.
  return (crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
}

// Amplitude of the component at `hz` in [from, to) seconds (Goertzel).
double ToneLevel(const std::vector<float>& s, double hz, double from = 0, double to = 1e9) {
  // The angle the tone turns through in one sample.
  const double w = 2 * std::numbers::pi * hz / kRate;
  const size_t begin = At(from), end = std::min(At(to), s.size());
  double s1 = 0, s2 = 0;
  for (size_t i = begin; i < end; ++i) {
    const double s0 = s[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The root is the size of the component summed over the window, about half the number of samples
  // for a sine of amplitude 1. Doubling it and dividing by the count turns it back into an
  // amplitude. The window must hold at least one sample.
  return 2 * std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / static_cast<double>(end - begin);
}

// Gives 0 when the window is empty or starts past the end of the clip.
double Peak(const std::vector<float>& s, double from, double to) {
  float peak = 0;
  for (size_t i = At(from); i < std::min(At(to), s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

// Decibels relative to an amplitude of 1: 0.5 gives about -6, and 0 gives minus infinity.
double Db(double level) { return 20 * std::log10(level); }

// --- recipe errors ------------------------------------------------------------------------

struct BadRecipe {
  // Becomes part of the test name, so it must be unique and made of letters and digits only.
  const char* label;
  const char* text;
  int line;
  const char* message;
};

class SfxRecipeErrorTest : public ::testing::TestWithParam<BadRecipe> {};

// The error must open with name, line and a colon, as in "fx/99.txt:3: ". The name is just the one
// passed in along with the text.
TEST_P(SfxRecipeErrorTest, NamesTheFileAndLine) {
  const BadRecipe& bad = GetParam();
  const ParseResult parsed = ParseRecipe(bad.text, "fx/99.txt");
  ASSERT_FALSE(parsed.recipe.has_value());
  EXPECT_THAT(parsed.error, StartsWith("fx/99.txt:" + std::to_string(bad.line) + ": "));
  EXPECT_THAT(parsed.error, HasSubstr(bad.message));
}

INSTANTIATE_TEST_SUITE_P(
    Sfx, SfxRecipeErrorTest,
    ::testing::Values(
        BadRecipe{"UnknownWave", "length 1\nvoice sinus\n", 2, "unknown wave 'sinus'"},
        BadRecipe{"NotANumber", "length 1\nvoice sine\nfreq 44O\n", 3, "'44O' is not a number"},
        BadRecipe{"OutOfRange", "length 1\nvoice sine\nfreq 20000\n", 3, "outside"},
        BadRecipe{"MissingValue", "length 1\nvoice sine\nadsr 0.1 0.1 0.5\n", 3, "missing release"},
        BadRecipe{"ExtraWord", "length 1 2\nvoice sine\n", 1, "unexpected '2'"},
        BadRecipe{"UnknownStatement", "length 1\nvoice sine\nvolume 3\n", 3, "unknown voice statement 'volume'"},
        BadRecipe{"ClipStatementInVoice", "length 1\nvoice sine\nloop on\n", 3, "before the first voice"},
        BadRecipe{"CommentsAndBlanksCount", "# what it is\n\nlength 1 # s\nvoice noise\nfreq 300\n", 5,
                  "noise has no pitch"},
        BadRecipe{"WindowsLineEnds", "length 1\r\nvoice sine\r\nfreq x\r\n", 3, "'x' is not a number"},
        BadRecipe{"RepeatOption", "length 1\nvoice sine\ndur 0.1\nrepeat 3 every 0.2 fade 2\n", 4,
                  "unknown option 'fade'"},
        BadRecipe{"NoLength", "voice sine\nfreq 300\n", 2, "no length"},
        BadRecipe{"NoVoice", "length 1\npeak -3\n", 2, "no voice"},
        BadRecipe{"EnvelopeLongerThanVoice", "length 1\nvoice sine\ndur 0.1\nadsr 0.05 0.05 0.5 0.05\n", 2,
                  "longer than the voice"},
        BadRecipe{"RepeatWithoutDur", "length 1\nvoice sine\nrepeat 3 every 0.1\n", 2, "repeat needs a dur"},
        BadRecipe{"VoiceLongerThanLoop", "length 1\nloop on\nvoice sine\ndur 1.5\n", 3, "longer than the loop"},
        BadRecipe{"LateBedInLoop", "length 1\nloop on\nvoice sine\nat 0.5\n", 3, "fills a loop starts at 0"},
        BadRecipe{"SweptMixFilterInLoop", "length 1\nloop on\nlowpass 500 -> 900\nvoice noise\n", 4, "cannot sweep"}),
    [](const auto& info) { return std::string(info.param.label); });

// The values within each statement differ, so two fields filled the wrong way round, such as
// attack and decay, would show.
TEST(SfxRecipeTest, ReadsEveryStatementIntoItsField) {
  const Recipe r = Parse(
      "# all of it\n"
      "length 1.5\npeak -6\nloop on\ncrossfade 0.2\nseed 7\necho 0.25 0.4\nhighpass 80\n"
      "voice square   # lead\n"
      "at 0.1\ndur 0.5\ngain 0.7\nfreq 200 -> 400 in 0.05 lin\nduty 0.25\nadsr 0.01 0.02 0.6 0.03\n"
      "vibrato 5 0.5\ntremolo 8 0.3\nbandpass 900 -> 1200 q 3\n"
      "repeat 4 every 0.3 decay 0.5 step 2 jitter 0.01 detune 0.2 vary 0.1\n"
      "voice noise\n");
  EXPECT_DOUBLE_EQ(r.length, 1.5);
  EXPECT_DOUBLE_EQ(r.peakDb, -6);
  EXPECT_TRUE(r.loop);
  EXPECT_DOUBLE_EQ(r.crossfade, 0.2);
  EXPECT_EQ(r.seed, 7u);
  EXPECT_DOUBLE_EQ(r.echo.delay, 0.25);
  EXPECT_DOUBLE_EQ(r.echo.gain, 0.4);
  // The echo statement gives only a delay and a gain, so this is the default count.
  EXPECT_EQ(r.echo.count, 3);
  // The same kind of statement lands in two places: a filter before the first voice belongs to the
  // whole mix, one after it to that voice.
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].mode, FilterMode::kHighpass);
  ASSERT_EQ(r.voices.size(), 2u);
  const Voice& v = r.voices[0];
  EXPECT_EQ(v.wave, Wave::kSquare);
  // Counts the opening comment line. The parser's errors about a whole voice name this line.
  EXPECT_EQ(v.line, 9);
  EXPECT_DOUBLE_EQ(v.at, 0.1);
  EXPECT_DOUBLE_EQ(v.dur.value_or(0), 0.5);
  EXPECT_DOUBLE_EQ(v.gain, 0.7);
  EXPECT_DOUBLE_EQ(v.freq.from, 200);
  EXPECT_DOUBLE_EQ(v.freq.to, 400);
  EXPECT_DOUBLE_EQ(v.freq.over, 0.05);
  EXPECT_TRUE(v.freq.linear);
  EXPECT_DOUBLE_EQ(v.duty, 0.25);
  EXPECT_DOUBLE_EQ(v.env.attack, 0.01);
  EXPECT_DOUBLE_EQ(v.env.decay, 0.02);
  EXPECT_DOUBLE_EQ(v.env.sustain, 0.6);
  EXPECT_DOUBLE_EQ(v.env.release, 0.03);
  EXPECT_DOUBLE_EQ(v.vibratoRate, 5);
  EXPECT_DOUBLE_EQ(v.vibratoDepth, 0.5);
  EXPECT_DOUBLE_EQ(v.tremoloRate, 8);
  EXPECT_DOUBLE_EQ(v.tremoloDepth, 0.3);
  ASSERT_EQ(v.filters.size(), 1u);
  EXPECT_EQ(v.filters[0].mode, FilterMode::kBandpass);
  EXPECT_DOUBLE_EQ(v.filters[0].cutoff.to, 1200);
  EXPECT_DOUBLE_EQ(v.filters[0].q, 3);
  EXPECT_EQ(v.repeat.count, 4);
  EXPECT_DOUBLE_EQ(v.repeat.every, 0.3);
  EXPECT_DOUBLE_EQ(v.repeat.decay, 0.5);
  EXPECT_DOUBLE_EQ(v.repeat.step, 2);
  EXPECT_DOUBLE_EQ(v.repeat.jitter, 0.01);
  EXPECT_DOUBLE_EQ(v.repeat.detune, 0.2);
  EXPECT_DOUBLE_EQ(v.repeat.vary, 0.1);
  // A voice with no dur keeps it unset instead of getting a number, so "not given" can be told
  // from any length.
  EXPECT_FALSE(r.voices[1].dur.has_value());
}

// --- what the synthesiser plays -------------------------------------------------------------

TEST(SfxSynthTest, OneShotHasItsLengthAndPeakAndStartsAndEndsAtZero) {
  const std::vector<float> s = RenderText("length 0.25\npeak -6\nvoice saw\nfreq 300\n");
  EXPECT_EQ(s.size(), 5513u);  // 0.25 s at 22050 Hz, rounded
  EXPECT_NEAR(Db(Peak(s, 0, 1)), -6, 0.01);
  // Both ends must be exactly zero, because a clip that starts or stops at another level clicks.
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
}

class SfxWaveTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SfxWaveTest, SoundsAtItsFrequency) {
  const std::vector<float> s = RenderText(std::string("length 0.5\nvoice ") + GetParam() + "\nfreq 440\n");
  // Leaves out 50 ms at each end, so that any fade there cannot disturb the crossings.
  EXPECT_NEAR(PitchHz(s, 0.05, 0.45), 440, 4);
  // The fundamental carries the sound, and nothing aliases into the range below it.
  EXPECT_GT(ToneLevel(s, 440), 0.3);
  // Half a second holds 220 whole cycles of 440 Hz and 110 of 220 Hz, so the strong tone hardly
  // leaks into this reading.
  EXPECT_LT(ToneLevel(s, 220), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sfx, SfxWaveTest, ::testing::Values("sine", "square", "triangle", "saw"));

// An exponential sweep from 300 to 1200 is 300 * 4^t, which gives about 317 Hz at 0.04 s, 600 at
// 0.5 and 1135 at 0.96. The linear one passes 750 in the middle. With "in 0.1" the sweep is over
// after 0.1 s and the pitch then holds at 600. Each window is centred on the time being checked.
TEST(SfxSynthTest, PitchSweepsExponentiallyLinearlyOrInAGivenTime) {
  const std::vector<float> expo = RenderText("length 1\nvoice sine\nfreq 300 -> 1200\n");
  EXPECT_NEAR(PitchHz(expo, 0.02, 0.06), 300 * std::pow(4.0, 0.04), 8);
  EXPECT_NEAR(PitchHz(expo, 0.48, 0.52), 600, 8);  // halfway in time is halfway in pitch
  EXPECT_NEAR(PitchHz(expo, 0.94, 0.98), 300 * std::pow(4.0, 0.96), 20);
  const std::vector<float> lin = RenderText("length 1\nvoice sine\nfreq 300 -> 1200 lin\n");
  EXPECT_NEAR(PitchHz(lin, 0.48, 0.52), 750, 8);
  const std::vector<float> quick = RenderText("length 1\nvoice sine\nfreq 300 -> 600 in 0.1\n");
  EXPECT_NEAR(PitchHz(quick, 0.2, 0.9), 600, 3);
}

struct FilterCase {
  const char* label;
  const char* filter;
  double passes;            // Hz of the tone that should come through
  double blocked;           // Hz of a tone that should be at least 20 dB down
  double from = 0, to = 1;  // s: where to listen
};

class SfxFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SfxFilterTest, PassesItsBandAndCutsTheRest) {
  const FilterCase& c = GetParam();
  // The filter line comes before the voices, so it acts on the mix of all three tones.
  std::ostringstream recipe;
  recipe << "length 1\n" << c.filter << "\n";
  // The tones go in at equal gain, so any difference in level at the end comes from the filter.
  // Scaling the clip to its peak moves them all alike and cancels out in the comparison.
  for (double hz : {200.0, 1000.0, 5000.0}) recipe << "voice sine\nfreq " << hz << "\ngain 0.3\n";
  const std::vector<float> s = RenderText(recipe.str());
  EXPECT_GT(Db(ToneLevel(s, c.passes, c.from, c.to)) - Db(ToneLevel(s, c.blocked, c.from, c.to)), 20) << c.filter;
}

// The swept case listens only to the last 0.2 s, because at the start its cutoff of 8000 Hz still
// lets the 5000 Hz tone through.
INSTANTIATE_TEST_SUITE_P(Sfx, SfxFilterTest,
                         ::testing::Values(FilterCase{"Lowpass", "lowpass 400", 200, 5000},
                                           FilterCase{"Highpass", "highpass 2500", 5000, 200},
                                           FilterCase{"BandpassLow", "bandpass 1000 q 4", 1000, 200},
                                           FilterCase{"BandpassHigh", "bandpass 1000 q 4", 1000, 5000},
                                           FilterCase{"SweptLowpassEndsLow", "lowpass 8000 -> 300", 200, 5000, 0.8,
                                                      1.0}),
                         [](const auto& info) { return std::string(info.param.label); });

// With peak 0 the top of the attack is scaled to 1, so levels can be read off directly. The voice
// lasts the whole second, which puts the release from 0.8 to 1.0 s. It falls as the square of the
// time left: at 0.99 s a twentieth is left, giving 0.5 * 0.05^2 = 0.00125, just under the last
// limit.
TEST(SfxSynthTest, EnvelopeRisesDecaysToSustainAndReleasesToSilence) {
  const std::vector<float> s = RenderText("length 1\npeak 0\nvoice sine\nfreq 500\nadsr 0.1 0.1 0.5 0.2\n");
  // Each window is one period of the tone.
  EXPECT_NEAR(Peak(s, 0.049, 0.051), 0.5, 0.02);  // half way up the attack
  EXPECT_NEAR(Peak(s, 0.099, 0.101), 1.0, 0.02);
  EXPECT_NEAR(Peak(s, 0.4, 0.7), 0.5, 0.02);        // sustain
  EXPECT_NEAR(Peak(s, 0.899, 0.901), 0.125, 0.01);  // half way through the release: 0.5 * 0.5^2
  EXPECT_LT(Peak(s, 0.99, 1.0), 0.002);
}

// The plays start at 0, 0.3 and 0.6 s. A step of 12 semitones doubles the pitch each time, and a
// decay of 0.5 halves the level. The pitch windows keep 20 ms clear of both ends of a play.
TEST(SfxSynthTest, RepeatsStepInPitchAndDecayInLevel) {
  const std::vector<float> s =
      RenderText("length 1\npeak 0\nvoice sine\nfreq 400\ndur 0.15\nrepeat 3 every 0.3 step 12 decay 0.5\n");
  EXPECT_NEAR(PitchHz(s, 0.02, 0.13), 400, 4);
  EXPECT_NEAR(PitchHz(s, 0.32, 0.43), 800, 8);
  EXPECT_NEAR(PitchHz(s, 0.62, 0.73), 1600, 16);
  EXPECT_NEAR(Peak(s, 0.3, 0.45) / Peak(s, 0, 0.15), 0.5, 0.02);
  EXPECT_NEAR(Peak(s, 0.6, 0.75) / Peak(s, 0, 0.15), 0.25, 0.02);
  EXPECT_LT(Peak(s, 0.2, 0.29), 1e-3);  // quiet between plays
  EXPECT_LT(Peak(s, 0.8, 1.0), 1e-3);   // and after the third
}

// The tone ends at 0.1 s, and its two echoes start at 0.25 and 0.5 s at half and a quarter of its
// level. A third would start at 0.75 s with 0.125, so the last check also holds the count to two.
TEST(SfxSynthTest, EchoesRepeatTheMixFainterEachTime) {
  const std::vector<float> s = RenderText("length 1\npeak 0\necho 0.25 0.5 2\nvoice sine\nfreq 600\ndur 0.1\n");
  EXPECT_NEAR(Peak(s, 0.25, 0.35), 0.5, 0.02);
  EXPECT_NEAR(Peak(s, 0.5, 0.6), 0.25, 0.02);
  EXPECT_LT(Peak(s, 0.75, 1.0), 1e-3);
}

TEST(SfxSynthTest, TheSeedDecidesNoiseAndJitterAndNothingElseDoes) {
  const std::string recipe =
      "length 0.5\nvoice noise\ndur 0.05\nrepeat 5 every 0.09 jitter 0.02 vary 0.3\nbandpass 2000\n"
      "voice sine\nfreq 300\ndur 0.05\nrepeat 5 every 0.09 jitter 0.02 detune 2\n";
  const std::vector<float> first = RenderText(recipe);
  // Compares every sample exactly, so no random state may carry over from one render to the next.
  EXPECT_EQ(RenderText(recipe), first);
  // The first recipe names no seed, so this also needs the default seed to be something other than
  // 2.
  EXPECT_NE(RenderText("seed 2\n" + recipe), first);
}

// --- loops ----------------------------------------------------------------------------------

// How much rougher than anything inside a loop its join may be: a step at a zero crossing can
// fall a little more evenly about zero than any crossing inside.
constexpr double kSeamSlack = 1.1;

// The largest first and second differences inside a clip, not across its ends.
struct Smoothness {
  // A large step is a jump in level, a large curve a sudden bend in the slope. The samples 0, 0.1,
  // 0.3 have a step of 0.2 and a curve of 0.1.
  double step = 0, curve = 0;
};
Smoothness Inner(const std::vector<float>& s) {
  Smoothness m;
  // Starts at 2 because the second difference reaches back two samples.
  for (size_t i = 2; i < s.size(); ++i) {
    m.step = std::max<double>(m.step, std::fabs(s[i] - s[i - 1]));
    m.curve = std::max<double>(m.curve, std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
  }
  return m;
}

struct LoopCase {
  const char* label;
  // Also rendered without "loop on" for comparison, so it has to be a valid one-shot recipe as
  // well.
  const char* body;  // after "length 1\nloop on\n"
};

class SfxLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(SfxLoopTest, TheEndFlowsIntoTheStart) {
  const std::string body = GetParam().body;
  const std::vector<float> s = RenderText("length 1\nloop on\n" + body);
  // However the ends are blended, a loop keeps exactly the length asked for.
  ASSERT_EQ(s.size(), static_cast<size_t>(kRate));
  const size_t n = s.size();
  const Smoothness inner = Inner(s);
  // Played twice in a row, the join is no rougher than the roughest spot inside...
  EXPECT_LE(std::fabs(s[0] - s[n - 1]), kSeamSlack * inner.step);
  // The two second differences that span the join: one is centred on the last sample, the next on
  // the first.
  EXPECT_LE(std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]), kSeamSlack * inner.curve);
  EXPECT_LE(std::fabs(s[1] - 2 * s[0] + s[n - 1]), kSeamSlack * inner.curve);
  // ...and nothing inside is rougher than the same sound as a one-shot, which has no join to
  // hide: a join that was not smoothed would show up here, wherever the loop starts.
  const Smoothness oneShot = Inner(RenderText("length 1\n" + body));
  EXPECT_LE(inner.step, kSeamSlack * oneShot.step);
  // It starts on an upward zero crossing, or in silence.
  EXPECT_GE(s[0], 0.0f);
  EXPECT_LE(s[n - 1], 0.0f);
  // Together with the signs above, this puts the zero crossing right at the join, with the first
  // sample at most one ordinary step above zero.
  EXPECT_LE(s[0], inner.step);
}

INSTANTIATE_TEST_SUITE_P(
    Sfx, SfxLoopTest,
    ::testing::Values(LoopCase{"ToneOffTheLoopGrid", "voice sine\nfreq 441.37\n"},
                      LoopCase{"SweptSawBed", "voice saw\nfreq 200 -> 330\nlowpass 3000\n"},
                      LoopCase{"WobblingBed", "voice triangle\nfreq 97\nvibrato 3.3 1\ntremolo 7.7 0.8\n"},
                      LoopCase{"NoiseBedWithMixFilter", "lowpass 200\nvoice noise\n"},
                      LoopCase{"PlayRunningPastTheEnd",
                               "voice sine\nat 0.9\ndur 0.3\nfreq 500\nadsr 0.01 0.1 0.5 0.05\n"},
                      LoopCase{"EchoesWrapping", "echo 0.3 0.6 3\nvoice triangle\nat 0.8\ndur 0.1\nfreq 700\n"},
                      LoopCase{"BedAndTicks",
                               "voice noise\nbandpass 700\ngain 0.3\nvoice sine\ndur 0.03\nfreq 1500\n"
                               "repeat 10 every 0.1 jitter 0.02\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// The level in windows of `window` seconds, every window / 4, round the loop and across its join.
std::vector<double> LevelsRoundTheLoop(const std::vector<float>& s, double window, bool rms) {
  std::vector<double> levels;
  // The window must span at least four samples, or w / 4 is 0 and the loop below never moves on.
  // At 2.5 ms it is 55 samples, advancing by 13.
  const size_t w = At(window);
  for (size_t start = 0; start < s.size(); start += w / 4) {
    double level = 0;
    for (size_t i = start; i < start + w; ++i) {
      // The remainder carries windows near the end on into the start, so the join is measured like
      // any other spot.
      const double x = s[i % s.size()];
      // One variable serves both modes: a running sum of squares for rms, otherwise the largest
      // value so far.
      level = rms ? level + x * x : std::max(level, std::fabs(x));
    }
    levels.push_back(rms ? std::sqrt(level / w) : level);
  }
  return levels;
}

TEST(SfxLoopTest, BedsKeepTheirLevelAcrossTheJoin) {
  // A steady tone: the peak of every 2.5 ms (just over a period) is the same, with no dip where
  // the voice's own start and end were joined.
  const std::vector<double> tone =
      LevelsRoundTheLoop(RenderText("length 1\nloop on\nvoice sine\nfreq 441.37\n"), 0.0025, false);
  const auto [toneMin, toneMax] = std::minmax_element(tone.begin(), tone.end());
  // At about 50 samples to a cycle, a crest is missed by at most half a sample, which lowers the
  // measured peak by some 0.2%. The 2% allowed is therefore enough for a steady tone but not for a
  // dip.
  EXPECT_GT(*toneMin / *toneMax, 0.98);
  // White noise: the power of every 100 ms stays within 0.7 dB of the mean.
  const std::vector<double> noise = LevelsRoundTheLoop(RenderText("length 1\nloop on\nvoice noise\n"), 0.1, true);
  double mean = 0;
  for (double l : noise) mean += l / static_cast<double>(noise.size());
  for (double l : noise) EXPECT_NEAR(Db(l / mean), 0, 0.7);
}

TEST(SfxLoopTest, PlaysAndEchoesPastTheEndGoOnAtTheStart) {
  // The same sound, cut by the end of a one-shot and wrapped round in a loop.
  auto soundingSeconds = [](const std::vector<float>& s) {
    // Counts samples rather than finding a start and an end, so a sound split by the join still
    // adds up to its full length.
    return std::count_if(s.begin(), s.end(), [](float x) { return std::fabs(x) > 0.05f; }) / double(kRate);
  };
  // The envelope is almost a rectangle, with 1 ms edges and full sustain, so nearly the whole play
  // counts as sounding.
  const std::string longPlay = "voice sine\nat 0.9\ndur 0.3\nfreq 500\nadsr 0.001 0 1 0.001\n";
  // The one-shot keeps only the 0.1 s between 0.9 and 1.0, the loop all 0.3 s. The factor 0.9
  // allows for samples near the zero crossings, which fall below 0.05 even while the tone plays.
  EXPECT_NEAR(soundingSeconds(RenderText("length 1\n" + longPlay)), 0.1 * 0.9, 0.02);
  EXPECT_NEAR(soundingSeconds(RenderText("length 1\nloop on\n" + longPlay)), 0.3 * 0.9, 0.02);
  const std::string echoed = "echo 0.3 0.7 2\nvoice sine\nat 0.8\ndur 0.1\nfreq 500\nadsr 0.001 0 1 0.001\n";
  EXPECT_NEAR(soundingSeconds(RenderText("length 1\n" + echoed)), 0.1 * 0.9, 0.02);
  // The play and its two echoes, 0.1 s each. The echoes start at 1.1 and 1.4 s, so the one-shot
  // above has neither and the loop has them at 0.1 and 0.4 s.
  EXPECT_NEAR(soundingSeconds(RenderText("length 1\nloop on\n" + echoed)), 3 * 0.1 * 0.9, 0.03);
}

// --- speech clean-up ------------------------------------------------------------------------

TEST(SfxPostTest, TrimsSilenceNormalisesAndFadesTheEnds) {
  // 0.5 s of faint hiss, 0.3 s of a tone at 0.2, 0.4 s of faint hiss.
  std::vector<float> s;
  for (size_t i = 0; i < At(1.2); ++i) {
    const bool tone = i >= At(0.5) && i < At(0.8);
    // The hiss is a fixed pattern, so every run sees the same input. It stays within 6e-5, about
    // -84 dB, far below the -40 dB used for trimming.
    s.push_back(tone ? 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * 300 * i / kRate))
                     : (static_cast<int>(i * 7919 % 13) - 6) * 1e-5f);
  }
  TrimSilence(s, kRate, -40, 0.02);
  // The tone plus the 20 ms of padding kept on each side.
  EXPECT_NEAR(s.size() / double(kRate), 0.3 + 2 * 0.02, 0.002);
  Normalize(s, -3);
  EXPECT_NEAR(Db(Peak(s, 0, 1)), -3, 0.01);
  // Fading comes last and takes 5 ms, well inside the 20 ms of padding, so it brings the ends to
  // zero without reaching the tone.
  FadeEdges(s, kRate, 0.005);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
  EXPECT_NEAR(Db(Peak(s, 0.02, 0.1)), -3, 0.05);  // the tone itself is untouched

  // In pure silence there is no sound to trim to and no peak to scale by. The clip must come back
  // as it was, neither emptied nor filled with the results of dividing by zero.
  std::vector<float> silence(1000, 0.0f);
  TrimSilence(silence, kRate, -40, 0.02);
  Normalize(silence, -3);
  EXPECT_EQ(silence, std::vector<float>(1000, 0.0f));
}

// --- the game's clips -------------------------------------------------------------------------

// Effect indices the game plays on a loop channel.
const std::set<int> kLoopClips = {1, 6, 11, 20, 23, 27};

// Builds the clip file names: 3 becomes "03" and 12 stays "12".
std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// A file that cannot be read fails the test here and gives an empty clip. The callers then stop at
// their check for an empty clip, before measuring anything.
std::vector<float> ReadClip(const std::string& path) {
  std::string error;
  std::optional<WavData> wav = ReadWavFile(path, error);
  EXPECT_TRUE(wav.has_value()) << path << ": " << error;
  if (!wav) return {};
  EXPECT_EQ(wav->sampleRate, kRate);
  EXPECT_EQ(wav->channels, 1);
  return FromPcm16(wav->samples, wav->channels);
}

// Only prints; the limits are checked by the tests that call it.
void PrintStats(const std::string& name, const std::vector<float>& s) {
  const ClipStats st = Measure(s, kRate);
  std::printf("%s: %.3f s, peak %.1f dBFS, rms %.1f dBFS, seam %.4f (max step %.4f)\n", name.c_str(), st.seconds,
              st.peakDb, st.rmsDb, st.seamJump, st.stepMax);
}

class SfxGameEffectTest : public ::testing::TestWithParam<int> {};

TEST_P(SfxGameEffectTest, IsGentleShortAndLoopsWhereTheGameLoopsIt) {
  const std::string nn = TwoDigits(GetParam());
  // The recipe is read from the source assets and the WAV from the generated ones, so the clips
  // must have been built before this test runs.
  const std::string recipePath = std::string(TL_SOURCE_ASSETS) + "/audio/fx/" + nn + ".txt";
  std::ifstream in(recipePath);
  ASSERT_TRUE(in) << recipePath;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), StartsWith("# " + nn + ": ")) << "the first line says what the clip is for";
  const ParseResult parsed = ParseRecipe(text.str(), recipePath);
  ASSERT_TRUE(parsed.recipe.has_value()) << parsed.error;
  const bool loop = kLoopClips.count(GetParam()) > 0;
  // Checked in both directions: a recipe that loops but is not in kLoopClips fails just like one
  // in the set that does not. Changing how an effect plays means changing both.
  EXPECT_EQ(parsed.recipe->loop, loop);

  const std::vector<float> s = ReadClip(std::string(TL_GENERATED_ASSETS) + "/audio/fx/" + nn + ".wav");
  ASSERT_FALSE(s.empty());
  PrintStats("fx/" + nn, s);
  const ClipStats st = Measure(s, kRate);
  EXPECT_LE(st.peakDb, -2.9);
  EXPECT_GE(st.peakDb, -10.0);
  if (loop) {
    EXPECT_GE(st.seconds, 1.0);
    EXPECT_LE(st.seconds, 3.0);
    // The same measure as for freshly rendered loops, now on the 16-bit samples read back from the
    // file.
    EXPECT_LE(st.seamJump, kSeamSlack * Inner(s).step);
    EXPECT_LE(std::fabs(st.first), Inner(s).step);
  } else {
    EXPECT_GE(st.seconds, 0.1);
    EXPECT_LE(st.seconds, 1.5);
    EXPECT_EQ(st.first, 0.0f);
    EXPECT_EQ(st.last, 0.0f);
  }
}

// The upper bound is left out, so this covers effects 0 to 27. A new effect needs the range
// extended.
INSTANTIATE_TEST_SUITE_P(Sfx, SfxGameEffectTest, ::testing::Range(0, 28));

class SfxGameTaskTest : public ::testing::TestWithParam<int> {};

TEST_P(SfxGameTaskTest, IsTrimmedNormalisedAndFaded) {
  const std::string nn = TwoDigits(GetParam());
  const std::vector<float> s = ReadClip(std::string(TL_GENERATED_ASSETS) + "/audio/task/" + nn + ".wav");
  ASSERT_FALSE(s.empty());
  PrintStats("task/" + nn, s);
  const ClipStats st = Measure(s, kRate);
  EXPECT_NEAR(st.peakDb, -3, 0.1);
  EXPECT_GE(st.seconds, 0.3);
  EXPECT_LE(st.seconds, 3.0);
  EXPECT_EQ(st.first, 0.0f);
  EXPECT_EQ(st.last, 0.0f);
  // The voice reaches -40 dB under its peak within the kept 20 ms of padding at both ends.
  const double floor = std::pow(10.0, (-3 - 40) / 20.0);
  // Looks 5 ms beyond the padding, where the voice must already have reached the trimming level; a
  // clip with more silence left at either end fails. The 0.99 leaves a little room for rounding.
  EXPECT_GE(Peak(s, 0, 0.025), 0.99 * floor);
  EXPECT_GE(Peak(s, st.seconds - 0.025, st.seconds), 0.99 * floor);
}

INSTANTIATE_TEST_SUITE_P(Sfx, SfxGameTaskTest, ::testing::Range(0, 15));

}  // namespace
}  // namespace tl::sfx
