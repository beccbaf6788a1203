// Effect-clip recipes: the small text format sfxgen reads, and its parsed form.
// A recipe is a few layered voices over a clip of fixed length; Render (synth.h) plays it.
//
// Format: one statement a line, words separated by blanks, '#' starts a comment. Statements
// before the first `voice` line describe the clip; the ones after a `voice` line describe that
// voice. Times are seconds, frequencies Hz, pitch offsets semitones, levels linear (1 = full).
//
//   Clip:   length S             clip length (required); a loop clip is exactly this long
//           peak DB              peak level after normalising, dBFS (default -3)
//           loop on|off          on: the end flows into the start (see synth.h)
//           crossfade S          loop only: overlap used to join voices that fill the clip (0.1)
//           seed N               noise and jitter seed (default 1)
//           echo S G [N]         N echoes (default 3), S apart, each G times the one before
//           lowpass F [-> F2]    a filter on the mix; also highpass, bandpass (see voice)
//   Voice:  voice WAVE           starts a voice: sine, square, triangle, saw or noise
//           at S                 start time (default 0)
//           dur S                sounding time; without it the voice fills the clip from `at`
//           gain G               level (default 1)
//           freq F [-> F2 [in S]] [lin]   pitch, swept to F2 over the voice (or over S seconds),
//                                exponentially unless `lin`; not for noise
//           duty D               square only: high fraction of the period, 0.05..0.95 (0.5)
//           adsr A D S R         attack, decay, sustain level 0..1, release (0.005 0 1 0.005)
//           vibrato RATE ST      pitch wobble of +-ST semitones at RATE Hz
//           tremolo RATE DEPTH   level wobble, DEPTH 0..1, at RATE Hz
//           lowpass F [-> F2] [q Q]   12 dB/octave filter, cutoff swept over the voice;
//           highpass ...         also highpass and bandpass (Q default 0.707; bandpass 1)
//           repeat N every S [decay G] [step ST] [jitter S] [detune ST] [vary G]
//                                N plays in all, S apart; each G times the level of the one
//                                before, ST semitones higher; random +-jitter seconds,
//                                +-detune semitones and +-vary level per play, drawn from
//                                the recipe's seed: voices with the same repeat stay in step
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::sfx {

enum class Wave { kSine, kSquare, kTriangle, kSaw, kNoise };
enum class FilterMode { kLowpass, kHighpass, kBandpass };

struct Sweep {
  double from = 0;
  double to = 0;        // equal to `from` when not swept
  double over = 0;      // seconds the sweep takes; 0: the whole voice
  bool linear = false;  // false: exponential (even steps in pitch)
};

struct Filter {
  FilterMode mode = FilterMode::kLowpass;
  Sweep cutoff;  // Hz
  double q = 0.707;
};

struct Envelope {
  double attack = 0.005;   // s
  double decay = 0;        // s
  double sustain = 1;      // level 0..1
  double release = 0.005;  // s, ends at the end of the voice
};

struct Repeat {
  int count = 1;
  double every = 0;   // s between plays
  double decay = 1;   // level factor per play
  double step = 0;    // semitones per play
  double jitter = 0;  // s, random +- per play
  double detune = 0;  // semitones, random +- per play
  double vary = 0;    // level, random +- fraction per play
};

struct Voice {
  Wave wave = Wave::kSine;
  int line = 0;               // recipe line of its `voice` statement
  double at = 0;              // s
  std::optional<double> dur;  // s; none: fills the clip from `at`
  double gain = 1;
  Sweep freq{440, 440, 0, false};
  double duty = 0.5;
  Envelope env;
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
  std::vector<Filter> filters;
  Repeat repeat;
};

struct Echo {
  double delay = 0;  // s
  double gain = 0;   // factor per echo
  int count = 0;
};

struct Recipe {
  double length = 0;  // s
  double peakDb = -3;
  bool loop = false;
  double crossfade = 0.1;  // s
  uint64_t seed = 1;
  Echo echo;
  std::vector<Filter> filters;  // on the mix
  std::vector<Voice> voices;
};

struct ParseResult {
  std::optional<Recipe> recipe;
  std::string error;  // "<name>:<line>: <what is wrong>" when recipe is empty
};

// Parses recipe text. `name` (usually the file path) starts every error message.
ParseResult ParseRecipe(std::string_view text, std::string_view name);

}  // namespace tl::sfx
