// WAV files: 16-bit PCM, mono or stereo. The sound backends read clips with it; the build tools
// (sfxgen) read and write clips with it. Standard library only, no logging: callers report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tl {

struct WavData {
  int sampleRate = 0;            // frames per second (Hz)
  int channels = 0;              // 1 (mono) or 2 (stereo)
  std::vector<int16_t> samples;  // interleaved, channels * frames values

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads a RIFF/WAVE image. Accepts PCM (format 1) and WAVE_FORMAT_EXTENSIBLE with a PCM
// subformat, 16 bits, 1 or 2 channels, at least one frame; skips chunks it does not know (LIST,
// fact, ...). Anything else, a header or data chunk cut short included, yields nothing and a
// one-line reason in `error`.
std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string& error);
// DecodeWav of a whole file; a file that cannot be opened is an error too.
std::optional<WavData> ReadWavFile(const std::string& path, std::string& error);

// A canonical 44-byte-header PCM image of `wav` (channels 1 or 2, sampleRate > 0).
std::vector<uint8_t> EncodeWav(const WavData& wav);
// Writes EncodeWav(wav) to `path`; false and a reason in `error` when the file cannot be written.
bool WriteWavFile(const std::string& path, const WavData& wav, std::string& error);

}  // namespace tl
