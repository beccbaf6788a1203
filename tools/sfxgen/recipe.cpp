// Recipe parser: statement by statement, each checked for arity, number syntax and range, so
// that a mistyped recipe stops the build with its file and line instead of making a bad clip.
#include "tools/sfxgen/recipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tl::sfx {
namespace {

// Parses recipe text one line at a time: the comment is cut off, the rest is split into words, and
// the words are wrapped in a Statement that hands them out from left to right. A voice line
// appends a new Voice; until the first one, lines go to ClipStatement, afterwards to
// VoiceStatement with the latest voice. Each reader must take its words in order and finish with
// End, which refuses leftovers. Errors travel as Problem, gain their name and line on the way up,
// and leave ParseRecipe as a result without a recipe. CheckRecipe runs last, because its rules
// compare values that may come from different lines.
constexpr double kMaxFrequency = 11000;  // just under Nyquist at the clip rate
constexpr double kMaxLength = 30;

// A statement's problem; the parser adds the name and line.
struct Problem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The words are views into the caller's text, so that text must outlive them. Counting '\r' as a
// blank lets files with CRLF line ends parse the same, and trailing blanks leave j equal to i, so
// no empty word is added.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The words of one statement, read left to right.
class Statement {
 public:
  explicit Statement(std::vector<std::string_view> words) : words_(std::move(words)) {}

  // Needs at least one word; ParseRecipe skips blank lines before it builds a Statement.
  std::string_view Key() const { return words_[0]; }
  bool AtEnd() const { return next_ >= words_.size(); }
  std::string_view Peek() const { return AtEnd() ? std::string_view() : words_[next_]; }

  std::string_view Word(const char* what) {
    if (AtEnd()) throw Problem(std::string(Key()) + ": missing " + what);
    return words_[next_++];
  }
  double Number(const char* what, double min, double max) {
    std::string_view w = Word(what);
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character it cannot use, so '12x' is caught only by comparing
    // end. It also accepts 'inf' and 'nan', and a NaN would slip through both range comparisons
    // below.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) {
      throw Problem(std::string(Key()) + ": " + what + " '" + std::string(w) + "' is not a number");
    }
    if (v < min || v > max) {
      throw Problem(std::string(Key()) + ": " + what + " " + std::string(w) + " is outside " + Text(min) + ".." +
                    Text(max));
    }
    return v;
  }
  int Integer(const char* what, int min, int max) {
    // The range check comes first, so the cast below cannot overflow an int. '4.0' passes as 4,
    // while '2.5' is refused.
    const double v = Number(what, min, max);
    if (v != std::floor(v)) throw Problem(std::string(Key()) + ": " + what + " must be a whole number");
    return static_cast<int>(v);
  }
  // Moves on only when the word matches, so optional parts can be tried in turn without losing a
  // word.
  bool Accept(std::string_view word) {
    if (Peek() != word) return false;
    ++next_;
    return true;
  }
  void End() const {
    if (!AtEnd()) throw Problem(std::string(Key()) + ": unexpected '" + std::string(words_[next_]) + "'");
  }

 private:
  static std::string Text(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
  }

  std::vector<std::string_view> words_;
  // Starts at 1 because word 0 is the key.
  size_t next_ = 1;
};

// 'freq 200 -> 800 in 0.5' gives from 200, to 800 and over 0.5; a lone number sets both ends
// alike. Callers pass a min above 0, which the exponential sweep in synth.cpp relies on when it
// divides to by from.
Sweep ReadSweep(Statement& s, const char* what, double min, double max) {
  Sweep sweep;
  sweep.from = sweep.to = s.Number(what, min, max);
  if (s.Accept("->")) {
    sweep.to = s.Number(what, min, max);
    if (s.Accept("in")) sweep.over = s.Number("sweep time", 0.001, kMaxLength);
  }
  return sweep;
}

Filter ReadFilter(Statement& s) {
  Filter f;
  const std::string_view key = s.Key();
  f.mode = key == "lowpass" ? FilterMode::kLowpass : key == "highpass" ? FilterMode::kHighpass : FilterMode::kBandpass;
  f.q = f.mode == FilterMode::kBandpass ? 1.0 : 0.707;
  f.cutoff = ReadSweep(s, "cutoff", 20, kMaxFrequency);
  if (s.Accept("q")) f.q = s.Number("q", 0.3, 20);
  // Ends the statement itself, which is why the filter branches of both callers return early.
  s.End();
  return f;
}

Wave ReadWave(Statement& s) {
  const std::string_view w = s.Word("wave");
  if (w == "sine") return Wave::kSine;
  if (w == "square") return Wave::kSquare;
  if (w == "triangle") return Wave::kTriangle;
  if (w == "saw") return Wave::kSaw;
  if (w == "noise") return Wave::kNoise;
  throw Problem("unknown wave '" + std::string(w) + "' (sine, square, triangle, saw, noise)");
}

void ClipStatement(Statement& s, Recipe& r) {
  const std::string_view key = s.Key();
  if (key == "length") {
    r.length = s.Number("length", 0.01, kMaxLength);
  } else if (key == "peak") {
    r.peakDb = s.Number("peak", -40, 0);
  } else if (key == "loop") {
    const std::string_view v = s.Word("on or off");
    if (v != "on" && v != "off") throw Problem("loop: expected on or off, not '" + std::string(v) + "'");
    r.loop = v == "on";
  } else if (key == "crossfade") {
    r.crossfade = s.Number("crossfade", 0, 2);
  } else if (key == "seed") {
    r.seed = static_cast<uint64_t>(s.Number("seed", 0, 4294967295.0));
  } else if (key == "echo") {
    r.echo.delay = s.Number("delay", 0.01, 2);
    r.echo.gain = s.Number("gain", 0, 0.95);
    // Without an echo statement the count stays 0 and ApplyEcho does nothing; the default of 3
    // applies only once the statement is given.
    r.echo.count = s.AtEnd() ? 3 : s.Integer("count", 1, 16);
  } else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
    // Filters add up and run in the order written, whereas a repeated length or peak replaces the
    // earlier value.
    r.filters.push_back(ReadFilter(s));
    return;
  } else if (key == "voice") {
    throw Problem("internal: voice");  // handled by the caller
  } else {
    throw Problem("unknown clip statement '" + std::string(key) + "'");
  }
  s.End();
}

void VoiceStatement(Statement& s, Voice& v) {
  const std::string_view key = s.Key();
  if (key == "at") {
    v.at = s.Number("time", 0, kMaxLength);
  } else if (key == "dur") {
    v.dur = s.Number("duration", 0.002, kMaxLength);
  } else if (key == "gain") {
    v.gain = s.Number("gain", 0, 4);
  } else if (key == "freq") {
    // The wave is already known here, since the voice line sets it before any other statement of
    // that voice is read.
    if (v.wave == Wave::kNoise) throw Problem("freq: noise has no pitch; shape it with a filter");
    v.freq = ReadSweep(s, "frequency", 1, kMaxFrequency);
    // Must follow ReadSweep, which returns a whole new Sweep and would reset the flag.
    v.freq.linear = s.Accept("lin");
  } else if (key == "duty") {
    if (v.wave != Wave::kSquare) throw Problem("duty: only a square voice has a duty cycle");
    v.duty = s.Number("duty", 0.05, 0.95);
  } else if (key == "adsr") {
    v.env.attack = s.Number("attack", 0, kMaxLength);
    v.env.decay = s.Number("decay", 0, kMaxLength);
    v.env.sustain = s.Number("sustain", 0, 1);
    v.env.release = s.Number("release", 0, kMaxLength);
  } else if (key == "vibrato") {
    v.vibratoRate = s.Number("rate", 0.01, 100);
    v.vibratoDepth = s.Number("depth", 0, 12);
  } else if (key == "tremolo") {
    v.tremoloRate = s.Number("rate", 0.01, 200);
    v.tremoloDepth = s.Number("depth", 0, 1);
  } else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
    v.filters.push_back(ReadFilter(s));
    return;
  } else if (key == "repeat") {
    Repeat& r = v.repeat;
    r.count = s.Integer("count", 1, 256);
    if (!s.Accept("every")) throw Problem("repeat: expected 'every' after the count");
    r.every = s.Number("interval", 0.001, kMaxLength);
    // Options may come in any order, and one given twice keeps its last value.
    while (!s.AtEnd()) {
      const std::string_view opt = s.Word("option");
      if (opt == "decay")
        r.decay = s.Number("decay", 0, 2);
      else if (opt == "step")
        r.step = s.Number("step", -24, 24);
      else if (opt == "jitter")
        r.jitter = s.Number("jitter", 0, 1);
      else if (opt == "detune")
        r.detune = s.Number("detune", 0, 12);
      else if (opt == "vary")
        r.vary = s.Number("vary", 0, 1);
      else
        throw Problem("repeat: unknown option '" + std::string(opt) + "' (decay, step, jitter, detune, vary)");
    }
  } else if (key == "length" || key == "peak" || key == "loop" || key == "crossfade" || key == "seed" ||
             key == "echo") {
    throw Problem("'" + std::string(key) + "' describes the clip: put it before the first voice");
  } else {
    throw Problem("unknown voice statement '" + std::string(key) + "'");
  }
  s.End();
}

// Checks that need the whole recipe; `line` of each voice points at the problem.
void CheckRecipe(const Recipe& r, std::string_view name, int lastLine) {
  // Adds the name and line itself, because these checks run outside the per-line catch in
  // ParseRecipe.
  auto fail = [&](int line, const std::string& what) {
    throw Problem(std::string(name) + ":" + std::to_string(line) + ": " + what);
  };
  // A length statement cannot set less than 0.01, so 0 means that none was read.
  if (r.length <= 0) fail(lastLine, "the clip has no length statement");
  if (r.voices.empty()) fail(lastLine, "the clip has no voice");
  // The default crossfade counts too: a loop of 0.15 s fails with 0.1 against 0.075 unless it sets
  // a shorter one.
  if (r.loop && r.crossfade > r.length / 2) fail(lastLine, "crossfade is longer than half the loop");
  if (r.loop) {
    for (const Filter& f : r.filters) {
      // The settling pass in ApplyMixFilters uses only cutoff.from, and a sweep would end the loop
      // on a different cutoff than it starts with.
      if (f.cutoff.from != f.cutoff.to) fail(lastLine, "a loop's mix filter cannot sweep (sweep a voice's)");
    }
  }
  for (const Voice& v : r.voices) {
    if (v.at >= r.length) fail(v.line, "voice starts at or after the end of the clip");
    const double dur = v.dur.value_or(r.length - v.at);
    // In a loop, a voice without a dur is rendered from its first play alone, so its repeats would
    // be lost.
    if (v.repeat.count > 1 && !v.dur) fail(v.line, "repeat needs a dur for the voice");
    if (r.loop && dur > r.length) fail(v.line, "voice is longer than the loop");
    if (r.loop && !v.dur && v.at > 0) fail(v.line, "a voice that fills a loop starts at 0 (or give it a dur)");
    // The small margin absorbs binary rounding: 0.1 + 0.2 comes out slightly above 0.3 and would
    // otherwise fail a voice of 0.3 s.
    if (v.env.attack + v.env.decay + v.env.release > dur + 1e-9) {
      fail(v.line, "adsr attack + decay + release is longer than the voice");
    }
  }
}

}  // namespace

ParseResult ParseRecipe(std::string_view text, std::string_view name) {
  Recipe recipe;
  int lineNumber = 0;
  size_t pos = 0;
  try {
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      // Steps past the newline. On a last line without one, pos lands beyond the text and ends the
      // loop.
      pos = end + 1;
      ++lineNumber;
      if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
      std::vector<std::string_view> words = Words(line);
      if (words.empty()) continue;
      Statement s(std::move(words));
      try {
        if (s.Key() == "voice") {
          Voice v;
          v.wave = ReadWave(s);
          // Kept so that CheckRecipe can point at this voice after all lines are read.
          v.line = lineNumber;
          s.End();
          recipe.voices.push_back(v);
        } else if (recipe.voices.empty()) {
          ClipStatement(s, recipe);
        } else {
          VoiceStatement(s, recipe.voices.back());
        }
      } catch (const Problem& p) {
        throw Problem(std::string(name) + ":" + std::to_string(lineNumber) + ": " + p.what());
      }
    }
    CheckRecipe(recipe, name, std::max(lineNumber, 1));
  } catch (const Problem& p) {
    return {std::nullopt, p.what()};
  }
  return {std::move(recipe), {}};
}

}  // namespace tl::sfx
