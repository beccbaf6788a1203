// WAV reading and writing: a RIFF chunk walk that trusts no size field, and a canonical writer.
// Multi-byte fields are little-endian in the file; they are assembled byte by byte.
#include "platform/audio/wav.h"

#include <fstream>
#include <iterator>

namespace tl {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The fields ParseFmt reads from a plain header end at byte 16: the bit depth takes bytes 14 and
// 15.
constexpr size_t kFmtMinSize = 16;
constexpr size_t kFmtExtensibleSize = 40;

// No bounds check here: the caller must know that at + 1 lies inside the span. Bytes 34 12 (hex)
// give 0x1234.
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  // Each byte is widened to unsigned before its shift; as a plain int, a high byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) {
  return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}
// Writes only the low 16 bits of v, low byte first; higher bits are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// On refusal `error` holds the reason and no Format comes back. A Format that is returned has 16
// bits, one or two channels and a positive rate, and DecodeWav relies on this without checking
// again.
std::optional<Format> ParseFmt(std::span<const uint8_t> body, std::string& error) {
  if (body.size() < kFmtMinSize) {
    error = "fmt chunk too short";
    return std::nullopt;
  }
  Format f;
  f.tag = U16(body, 0);
  f.channels = U16(body, 2);
  // Dropping the top bit keeps the int from going negative, so 0 is the only rate left for the
  // consistency check to refuse.
  f.sampleRate = static_cast<int>(U32(body, 4) & 0x7FFFFFFF);
  f.blockAlign = U16(body, 12);
  f.bits = U16(body, 14);
  if (f.tag == kFormatExtensible) {
    // The subformat GUID starts with the plain format tag (PCM: 01 00 00 00 ...).
    if (body.size() < kFmtExtensibleSize || U16(body, 24) != kFormatPcm) {
      error = "extensible format is not PCM";
      return std::nullopt;
    }
  } else if (f.tag != kFormatPcm) {
    error = "format " + std::to_string(f.tag) + " is not PCM";
    return std::nullopt;
  }
  if (f.bits != 16) {
    error = std::to_string(f.bits) + "-bit samples (16-bit needed)";
    return std::nullopt;
  }
  if (f.channels != 1 && f.channels != 2) {
    error = std::to_string(f.channels) + " channels (mono or stereo needed)";
    return std::nullopt;
  }
  // A frame must be exactly one 16-bit sample per channel: 2 bytes for mono, 4 for stereo.
  // DecodeWav divides by blockAlign and sizes its samples from the result, so a zero or a smaller
  // value must not get through.
  if (f.sampleRate <= 0 || f.blockAlign != f.channels * 2) {
    error = "inconsistent fmt chunk";
    return std::nullopt;
  }
  return f;
}

}  // namespace

std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
  // The size test comes first because Tag reads without checking. The RIFF size at bytes 4 to 7 is
  // not consulted; the span's own length bounds the walk.
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  std::optional<Format> format;
  size_t at = 12;
  // A chunk header takes 8 bytes, so a shorter tail ends the walk without an error of its own.
  while (at + 8 <= bytes.size()) {
    const uint32_t size = U32(bytes, at + 4);
    const size_t body = at + 8;
    // Compared with what is left, not as body + size, which could wrap where size_t has 32 bits.
    // The loop condition keeps body within the span, so the subtraction cannot wrap.
    if (size > bytes.size() - body) {
      error = "chunk '" + std::string(reinterpret_cast<const char*>(&bytes[at]), 4) + "' cut short";
      return std::nullopt;
    }
    auto content = bytes.subspan(body, size);
    if (Tag(bytes, at, "fmt ")) {
      format = ParseFmt(content, error);
      if (!format) return std::nullopt;
    } else if (Tag(bytes, at, "data")) {
      // The samples cannot be split into frames before the format is known, so the order of the
      // two chunks matters.
      if (!format) {
        error = "data chunk before fmt chunk";
        return std::nullopt;
      }
      // Rounds down to whole frames: 10 bytes of stereo make 2 frames, hence 4 samples, and the
      // last 2 bytes are ignored.
      const size_t frames = size / static_cast<size_t>(format->blockAlign);
      if (frames == 0) {
        error = "no samples";
        return std::nullopt;
      }
      WavData wav;
      wav.sampleRate = format->sampleRate;
      wav.channels = format->channels;
      wav.samples.resize(frames * static_cast<size_t>(format->channels));
      for (size_t i = 0; i < wav.samples.size(); ++i) {
        wav.samples[i] = static_cast<int16_t>(U16(content, i * 2));
      }
      // The first data chunk ends the walk; chunks after it are not looked at.
      return wav;
    }
    // With a chunk at 12 of size 5, the body starts at 20 and the next chunk at 20 + 5 + 1 = 26.
    // If the final pad byte is absent, `at` lands one past the end and the loop stops.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  error = format ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

std::optional<WavData> ReadWavFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators take the bytes raw, with no whitespace skipped.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return std::nullopt;
  }
  return DecodeWav(bytes, error);
}

std::vector<uint8_t> EncodeWav(const WavData& wav) {
  const uint32_t dataSize = static_cast<uint32_t>(wav.samples.size() * 2);
  const uint32_t blockAlign = static_cast<uint32_t>(wav.channels) * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, so it is 44 - 8 = 36 plus the data. Three
  // mono samples give 6 data bytes, a RIFF size of 42 and a 50-byte image. The data size is always
  // even, so no pad byte is needed.
  Put32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, static_cast<uint32_t>(wav.channels));
  Put32(out, static_cast<uint32_t>(wav.sampleRate));
  // Bytes per second: 22050 Hz mono gives 22050 * 2 = 44100.
  Put32(out, static_cast<uint32_t>(wav.sampleRate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataSize);
  for (int16_t s : wav.samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteWavFile(const std::string& path, const WavData& wav, std::string& error) {
  const std::vector<uint8_t> bytes = EncodeWav(wav);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested once, after close, because buffered bytes may only reach the file then. A failed open
  // ends here too, since writing to a failed stream does nothing.
  if (!out) {
    error = "cannot write file";
    return false;
  }
  return true;
}

}  // namespace tl
