// Clip clean-up and measurements shared by sfxgen's post and check modes and the synthesiser.
// Levels are in dBFS against full scale 1.
#include "tools/sfxgen/clip_ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tl::sfx {
namespace {

// Edits and measures clips held as float samples, with no state kept between calls. TrimSilence
// and Normalize first look for the peak, from which they derive their threshold and gain, and so
// leave a silent or empty clip alone. The two PCM conversions share the factor 32767 between float
// and 16-bit samples.
float PeakOf(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Zero has no logarithm, so it gets -120, the value ClipStats starts with. A level of 0.5 gives
// about -6.02.
double Db(double level) { return level > 0 ? 20 * std::log10(level) : -120; }

}  // namespace

void TrimSilence(std::vector<float>& samples, int sampleRate, double floorDb, double padSeconds) {
  const float peak = PeakOf(samples);
  if (peak <= 0) return;
  // With floorDb at -40 the factor is 0.01, so for a peak of 0.5 samples below 0.005 count as
  // silence.
  const float floor = peak * static_cast<float>(std::pow(10.0, floorDb / 20));
  auto loud = [floor](float s) { return std::fabs(s) >= floor; };
  const auto firstLoud = std::find_if(samples.begin(), samples.end(), loud);
  // base() turns the reverse iterator into one just past the last loud sample, as the half-open
  // range below needs.
  const auto lastLoud = std::find_if(samples.rbegin(), samples.rend(), loud).base();
  const auto pad = static_cast<std::ptrdiff_t>(std::lround(padSeconds * sampleRate));
  // The pad is cut to the samples available on this side.
  const auto begin = firstLoud - std::min(pad, firstLoud - samples.begin());
  const auto end = lastLoud + std::min(pad, samples.end() - lastLoud);
  samples = std::vector<float>(begin, end);
}

void Normalize(std::vector<float>& samples, double peakDb) {
  const float peak = PeakOf(samples);
  if (peak <= 0) return;
  const float scale = static_cast<float>(std::pow(10.0, peakDb / 20)) / peak;
  for (float& s : samples) s *= scale;
}

void FadeEdges(std::vector<float>& samples, int sampleRate, double seconds) {
  const size_t n = samples.size();
  if (n == 0) return;
  // At least 1, so the edge samples become 0 even when `seconds` is 0, and at most half the clip,
  // rounded up. Five samples allow a fade of 3, and the middle one is then scaled from both sides.
  const size_t fade = std::clamp<size_t>(static_cast<size_t>(seconds * sampleRate), 1, (n + 1) / 2);
  for (size_t i = 0; i < fade; ++i) {
    // Gain 0 on the edge sample itself, rising to just under 1 at the fade's inner end.
    const float g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade));
    samples[i] *= g;
    samples[n - 1 - i] *= g;
  }
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping first keeps the result within int16_t; -1 becomes -32767.
    const float v = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

std::vector<float> FromPcm16(const std::vector<int16_t>& samples, int channels) {
  const size_t c = static_cast<size_t>(std::max(channels, 1));
  std::vector<float> out(samples.size() / c);
  for (size_t f = 0; f < out.size(); ++f) {
    float sum = 0;
    for (size_t k = 0; k < c; ++k) sum += samples[f * c + k];
    // Averages the channels: a stereo frame of 32767 and 0 gives 0.5.
    out[f] = sum / (32767.0f * static_cast<float>(c));
  }
  return out;
}

ClipStats Measure(const std::vector<float>& samples, int sampleRate) {
  ClipStats stats;
  if (samples.empty()) return stats;
  stats.seconds = static_cast<double>(samples.size()) / sampleRate;
  stats.peakDb = Db(PeakOf(samples));
  double sumSquares = 0;
  for (float s : samples) sumSquares += static_cast<double>(s) * s;
  stats.rmsDb = Db(std::sqrt(sumSquares / static_cast<double>(samples.size())));
  stats.first = samples.front();
  stats.last = samples.back();
  stats.seamJump = std::fabs(static_cast<double>(stats.first) - stats.last);
  std::vector<float> steps;
  steps.reserve(samples.size());
  for (size_t i = 1; i < samples.size(); ++i) steps.push_back(std::fabs(samples[i] - samples[i - 1]));
  // A clip of one sample has no steps and keeps the zeros.
  if (!steps.empty()) {
    stats.stepMax = *std::max_element(steps.begin(), steps.end());
    const size_t k = steps.size() * 99 / 100;
    // Puts at k the value a full sort would put there, without ordering the rest. For 200 steps k
    // is 198.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    stats.stepP99 = steps[k];
  }
  return stats;
}

}  // namespace tl::sfx
