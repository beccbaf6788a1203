// Operations on finished mono clips (floats, full scale 1): clean-up of recorded speech, sample
// conversion, and the numbers that judge a clip without listening (length, peak, RMS, seam).
#pragma once

#include <cstdint>
#include <vector>

namespace tl::sfx {

// Removes leading and trailing samples quieter than `floorDb` below the clip's peak, keeping
// `padSeconds` before the first and after the last loud sample. An all-silent clip is unchanged.
void TrimSilence(std::vector<float>& samples, int sampleRate, double floorDb, double padSeconds);
// Scales so the largest magnitude is `peakDb` dBFS. A silent clip is unchanged.
void Normalize(std::vector<float>& samples, double peakDb);
// Fades `seconds` in at the start and out at the end (raised cosine); the first and last sample
// become 0.
void FadeEdges(std::vector<float>& samples, int sampleRate, double seconds);

std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
std::vector<float> FromPcm16(const std::vector<int16_t>& samples, int channels);  // mixes to mono

struct ClipStats {
  double seconds = 0;
  double peakDb = -120;  // dBFS of the largest magnitude
  double rmsDb = -120;   // dBFS of the root mean square
  float first = 0, last = 0;
  double seamJump = 0;  // |first - last|: the step a loop takes from its end to its start
  double stepP99 = 0;   // 99th percentile of |x[i+1] - x[i]| inside the clip
  double stepMax = 0;   // largest such step
};
ClipStats Measure(const std::vector<float>& samples, int sampleRate);

}  // namespace tl::sfx
