// The synthesiser: band-limited oscillators, an ADSR envelope, a state-variable filter, repeats,
// echo and the loop joining described in synth.h. Works in doubles, hands out floats.
#include "tools/sfxgen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/sfxgen/clip_ops.h"

namespace tl::sfx {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kOneShotEdge = 0.003;  // s of fade at both ends of a one-shot
constexpr double kFilterTail = 0.05;    // s a play is kept after its end so a filter can ring out
constexpr double kQuietWindow = 0.01;   // s either side of a loop start candidate that should be quiet

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Signed() { return static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }  // -1..1

 private:
  uint64_t state_;
};

uint64_t Mix(uint64_t a, uint64_t b) { return Random(a * 0x100000001B3ull ^ (b + 0x51ED27ull)).Next(); }

double SweepAt(const Sweep& s, double t, double dur) {
  if (s.from == s.to) return s.from;
  const double span = s.over > 0 ? s.over : dur;
  const double x = span > 0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
  return s.linear ? s.from + (s.to - s.from) * x : s.from * std::pow(s.to / s.from, x);
}

double EnvelopeAt(const Envelope& e, double t, double dur) {
  auto ads = [&e](double u) {
    if (u < e.attack) return u / e.attack;
    if (u < e.attack + e.decay) {
      const double x = 1 - (u - e.attack) / e.decay;
      return e.sustain + (1 - e.sustain) * x * x;
    }
    return e.sustain;
  };
  const double releaseAt = dur - e.release;
  if (t >= dur) return 0.0;
  if (t < releaseAt) return ads(t);
  const double x = (dur - t) / e.release;
  return ads(std::max(releaseAt, 0.0)) * x * x;
}

// Smooths the jump of a naive saw or square at phase 0 (PolyBLEP); dt is the phase step.
double Blep(double phase, double dt) {
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1;
  }
  if (phase > 1 - dt) {
    const double x = (phase - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

double Oscillator(Wave wave, double phase, double dt, double duty, Random& noise) {
  switch (wave) {
    case Wave::kSine:
      return std::sin(kTwoPi * phase);
    case Wave::kTriangle:
      return 1 - 4 * std::fabs(Wrap(phase + 0.25) - 0.5);  // 0 at phase 0, rising
    case Wave::kSaw: {
      const double p = Wrap(phase + 0.5);  // 0 at phase 0, rising
      return 2 * p - 1 - Blep(p, dt);
    }
    case Wave::kSquare: {
      double v = phase < duty ? 1 : -1;
      v += Blep(phase, dt);
      v -= Blep(Wrap(phase - duty), dt);
      return v;
    }
    case Wave::kNoise:
      return noise.Signed();
  }
  return 0;
}

// Topology-preserving state-variable filter (two integrators, trapezoidal), stable under sweeps.
class SvFilter {
 public:
  explicit SvFilter(const Filter& f) : f_(f) {}
  double Process(double in, double cutoffHz, int sampleRate) {
    const double fc = std::min(cutoffHz, 0.45 * sampleRate);
    const double g = std::tan(std::numbers::pi * fc / sampleRate);
    const double k = 1 / f_.q;
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = in - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (f_.mode) {
      case FilterMode::kLowpass:
        return v2;
      case FilterMode::kHighpass:
        return in - k * v1 - v2;
      case FilterMode::kBandpass:
        return k * v1;  // unity gain at the centre frequency
    }
    return v2;
  }

 private:
  Filter f_;
  double ic1_ = 0, ic2_ = 0;
};

struct Play {
  double start = 0;  // s
  double level = 1;
  double semitones = 0;  // pitch offset of this play
  uint64_t seed = 0;
};

// One play of a voice: `dur` seconds of sound plus `tail` seconds for its filters to ring out.
std::vector<double> RenderPlay(const Voice& v, const Play& play, double dur, double tail, int rate) {
  const size_t soundN = static_cast<size_t>(std::lround(dur * rate));
  const size_t n = soundN + static_cast<size_t>(std::lround(tail * rate));
  std::vector<double> out(n, 0.0);
  Random noise(play.seed);
  const double shift = std::pow(2.0, play.semitones / 12);
  double phase = 0;
  for (size_t i = 0; i < soundN; ++i) {
    const double t = static_cast<double>(i) / rate;
    double f = SweepAt(v.freq, t, dur) * shift;
    if (v.vibratoDepth > 0) f *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12);
    const double dt = std::min(f / rate, 0.5);
    double s = Oscillator(v.wave, phase, dt, v.duty, noise);
    phase = Wrap(phase + dt);
    if (v.tremoloDepth > 0) s *= 1 - v.tremoloDepth * 0.5 * (1 - std::cos(kTwoPi * v.tremoloRate * t));
    out[i] = s * EnvelopeAt(v.env, t, dur) * v.gain * play.level;
  }
  for (const Filter& filter : v.filters) {
    SvFilter svf(filter);
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(std::min(i, soundN)) / rate;
      out[i] = svf.Process(out[i], SweepAt(filter.cutoff, t, dur), rate);
    }
  }
  if (n > soundN) {
    // Whatever still rings at the very end of the tail is faded, so the play ends at 0.
    const size_t fade = std::min<size_t>(n - soundN, static_cast<size_t>(0.005 * rate) + 1);
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<double>(i) / fade;
  }
  return out;
}

// The random draws of the plays come from the recipe seed alone, so layered voices with the same
// repeat statement stay together; each voice's noise has a stream of its own.
std::vector<Play> PlaysOf(const Voice& v, uint64_t seed, size_t voiceIndex) {
  Random random(Mix(seed, 0x9'1A75ull));
  std::vector<Play> plays;
  double level = 1;
  for (int k = 0; k < v.repeat.count; ++k) {
    Play p;
    p.start = v.at + k * v.repeat.every + v.repeat.jitter * random.Signed();
    p.semitones = k * v.repeat.step + v.repeat.detune * random.Signed();
    p.level = level * (1 + v.repeat.vary * random.Signed());
    p.seed = Mix(Mix(seed, voiceIndex), static_cast<uint64_t>(k) + 1);
    plays.push_back(p);
    level *= v.repeat.decay;
  }
  return plays;
}

double WholeCycles(double hz, double loopSeconds) { return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds; }

// Adds a voice that fills a loop: rendered `crossfade` longer, the overhang faded into the start.
void AddLoopBed(Voice v, const Recipe& r, size_t voiceIndex, int rate, std::vector<double>& mix) {
  const size_t n = mix.size();
  if (v.freq.from == v.freq.to) v.freq.from = v.freq.to = WholeCycles(v.freq.from, r.length);
  if (v.vibratoDepth > 0) v.vibratoRate = WholeCycles(v.vibratoRate, r.length);
  if (v.tremoloDepth > 0) v.tremoloRate = WholeCycles(v.tremoloRate, r.length);
  const size_t fade = static_cast<size_t>(std::lround(r.crossfade * rate));
  const double dur = static_cast<double>(n + fade) / rate;
  Play play = PlaysOf(v, r.seed, voiceIndex).front();
  play.start = 0;
  const std::vector<double> bed = RenderPlay(v, play, dur, 0, rate);
  for (size_t i = 0; i < n; ++i) {
    double s = i < bed.size() ? bed[i] : 0;
    if (i < fade) {
      // At i = 0 the start is all overhang, so the loop's last sample leads into it. Noise is
      // unlike itself a moment later, so its weights keep the power even; a tone's keep the sum.
      const double x = static_cast<double>(i + 1) / (fade + 1);
      const double in =
          v.wave == Wave::kNoise ? std::sin(0.5 * std::numbers::pi * x) : 0.5 - 0.5 * std::cos(std::numbers::pi * x);
      const double out = v.wave == Wave::kNoise ? std::cos(0.5 * std::numbers::pi * x) : 1 - in;
      s = s * in + bed[n + i] * out;
    }
    mix[i] += s;
  }
}

void AddPlays(const Voice& v, const Recipe& r, size_t voiceIndex, int rate, std::vector<double>& mix) {
  const size_t n = mix.size();
  const double dur = v.dur.value_or(r.length - v.at);
  for (const Play& play : PlaysOf(v, r.seed, voiceIndex)) {
    const std::vector<double> sound = RenderPlay(v, play, dur, kFilterTail, rate);
    const auto start = static_cast<long long>(std::lround(play.start * rate));
    for (size_t i = 0; i < sound.size(); ++i) {
      long long at = start + static_cast<long long>(i);
      if (r.loop) {
        at %= static_cast<long long>(n);
        if (at < 0) at += static_cast<long long>(n);
      } else if (at < 0 || at >= static_cast<long long>(n)) {
        continue;
      }
      mix[static_cast<size_t>(at)] += sound[i];
    }
  }
}

void ApplyEcho(const Echo& echo, bool loop, int rate, std::vector<double>& mix) {
  if (echo.count <= 0 || echo.gain <= 0) return;
  const std::vector<double> dry = mix;
  const long long n = static_cast<long long>(mix.size());
  double gain = 1;
  for (int k = 1; k <= echo.count; ++k) {
    gain *= echo.gain;
    const long long delay = std::lround(k * echo.delay * rate);
    for (long long i = 0; i < n; ++i) {
      long long from = i - delay;
      if (loop) {
        from %= n;
        if (from < 0) from += n;
      } else if (from < 0) {
        continue;
      }
      mix[static_cast<size_t>(i)] += gain * dry[static_cast<size_t>(from)];
    }
  }
}

void ApplyMixFilters(const Recipe& r, int rate, std::vector<double>& mix) {
  for (const Filter& filter : r.filters) {
    SvFilter svf(filter);
    const double dur = static_cast<double>(mix.size()) / rate;
    if (r.loop) {
      // One pass to settle the filter on the loop, so its state at the start is that of the end.
      for (double s : mix) svf.Process(s, filter.cutoff.from, rate);
    }
    for (size_t i = 0; i < mix.size(); ++i) {
      mix[i] = svf.Process(mix[i], SweepAt(filter.cutoff, static_cast<double>(i) / rate, dur), rate);
    }
  }
}

// Turns a loop to start at the upward zero crossing (or silent sample) with the quietest
// surroundings.
void RotateToQuietCrossing(int rate, std::vector<double>& mix) {
  const size_t n = mix.size();
  if (n < 4) return;
  const size_t w = std::clamp<size_t>(static_cast<size_t>(kQuietWindow * rate), 1, n / 2);
  std::vector<double> prefix(3 * n + 1, 0.0);  // running sums of |x| over the loop laid out thrice
  for (size_t i = 0; i < 3 * n; ++i) prefix[i + 1] = prefix[i] + std::fabs(mix[i % n]);
  size_t best = 0;
  double bestScore = INFINITY;
  for (size_t i = 0; i < n; ++i) {
    const double before = mix[(i + n - 1) % n];
    // An upward crossing, or a sample in a stretch where nothing sounds at all.
    if (!((before < 0 && mix[i] >= 0) || (before == 0 && mix[i] == 0))) continue;
    const size_t from = i + n - w;  // window centred on i, in the middle copy
    const size_t to = i + n + w + 1;
    const double score = (prefix[to] - prefix[from]) + mix[i] - before;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  std::rotate(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(best), mix.end());
}

}  // namespace

std::vector<float> Render(const Recipe& recipe, int sampleRate) {
  const size_t n = static_cast<size_t>(std::lround(recipe.length * sampleRate));
  std::vector<double> mix(n, 0.0);
  for (size_t i = 0; i < recipe.voices.size(); ++i) {
    const Voice& v = recipe.voices[i];
    if (recipe.loop && !v.dur) {
      AddLoopBed(v, recipe, i, sampleRate, mix);
    } else {
      AddPlays(v, recipe, i, sampleRate, mix);
    }
  }
  ApplyEcho(recipe.echo, recipe.loop, sampleRate, mix);
  ApplyMixFilters(recipe, sampleRate, mix);
  if (recipe.loop) RotateToQuietCrossing(sampleRate, mix);

  std::vector<float> out(mix.begin(), mix.end());
  if (!recipe.loop) FadeEdges(out, sampleRate, kOneShotEdge);
  Normalize(out, recipe.peakDb);
  return out;
}

}  // namespace tl::sfx
