// Ogg Vorbis decoding over stb_vorbis: the pages are checked, the stream is opened from memory in
// an arena of fixed size, checked against what a clip may be and read in blocks up to a cap, so
// no header field decides how much is allocated.
#include "platform/audio/ogg.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace tl {
namespace {

constexpr int kBlockFrames = 4096;
// Our clips need about 180 KB of decoder memory (its tables for the stream's codebooks).
constexpr size_t kDecoderMemory = 1 << 20;
constexpr std::string_view kLoopTailTag = "LOOPTAIL=";

std::string Reason(int code) {
  switch (code) {
    case VORBIS_outofmem:
      return "not enough memory to decode it";
    case VORBIS_feature_not_supported:
      return "an old Vorbis stream (floor 0) that is not supported";
    case VORBIS_too_many_channels:
      return "too many channels";
    case VORBIS_unexpected_eof:
      return "cut short";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
      return "not an Ogg Vorbis stream";
    case VORBIS_ogg_skeleton_not_supported:
      return "an Ogg stream with a skeleton track, not a plain Vorbis clip";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
      return "damaged Vorbis headers";
    default:
      return "damaged Ogg Vorbis data (decoder error " + std::to_string(code) + ")";
  }
}

// --- the Ogg page layer, checked before the decoder sees the bytes --------------------------
// stb_vorbis reads pages without checking their checksums and stops quietly at a cut, so a
// damaged or cut file would play as noise or end early; this walk turns both into errors.

constexpr size_t kPageHeader = 27;  // "OggS", version, flags, granule, serial, sequence, CRC, segments
constexpr uint8_t kEndOfStream = 0x04;

// The Ogg checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, initial value 0.
uint32_t OggCrc(std::span<const uint8_t> page) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum field counts as zero
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

uint32_t StoredCrc(std::span<const uint8_t> page) {
  return static_cast<uint32_t>(page[22]) | (static_cast<uint32_t>(page[23]) << 8) |
         (static_cast<uint32_t>(page[24]) << 16) | (static_cast<uint32_t>(page[25]) << 24);
}

// The length of the page at `at`, or 0 when its header or body runs past the end of the bytes.
size_t PageLength(std::span<const uint8_t> b, size_t at) {
  if (b.size() - at < kPageHeader) return 0;
  const size_t segments = b[at + 26];
  if (b.size() - at - kPageHeader < segments) return 0;
  size_t length = kPageHeader + segments;
  for (size_t i = 0; i < segments; ++i) length += b[at + kPageHeader + i];
  return length <= b.size() - at ? length : 0;
}

bool IsPageStart(std::span<const uint8_t> b, size_t at) {
  return b.size() - at >= 4 && b[at] == 'O' && b[at + 1] == 'g' && b[at + 2] == 'g' && b[at + 3] == 'S';
}

// Every page whole, in sequence, its checksum right, the last one marked as the stream's end and
// nothing after it.
bool CheckPages(std::span<const uint8_t> b, std::string& error) {
  if (!IsPageStart(b, 0)) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  size_t at = 0;
  for (int page = 1;; ++page) {
    if (!IsPageStart(b, at)) {
      error =
          "damaged: page " + std::to_string(page) + " does not start where page " + std::to_string(page - 1) + " ends";
      return false;
    }
    const size_t length = PageLength(b, at);
    if (length == 0) {
      error = "cut short in page " + std::to_string(page);
      return false;
    }
    const std::span<const uint8_t> bytes = b.subspan(at, length);
    if (OggCrc(bytes) != StoredCrc(bytes)) {
      error = "damaged: page " + std::to_string(page) + " fails its checksum";
      return false;
    }
    at += length;
    if (bytes[5] & kEndOfStream) {
      if (at != b.size()) {
        error = "data after the end of the stream (page " + std::to_string(page) + ")";
        return false;
      }
      return true;
    }
    if (at == b.size()) {
      error = "cut short after page " + std::to_string(page) + " (no end-of-stream page)";
      return false;
    }
  }
}

struct Closer {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// The stream's second packet, its comment header, put together from the segments of the pages
// (CheckPages has seen them whole). Empty when the stream ends before it does.
std::vector<uint8_t> CommentPacket(std::span<const uint8_t> b) {
  std::vector<uint8_t> packet;
  int done = 0;  // packets finished so far
  for (size_t at = 0; at < b.size();) {
    const size_t segments = b[at + 26];
    size_t body = at + kPageHeader + segments;
    for (size_t i = 0; i < segments; ++i) {
      const size_t lacing = b[at + kPageHeader + i];
      if (done == 1) packet.insert(packet.end(), b.begin() + body, b.begin() + body + lacing);
      body += lacing;
      if (lacing < 255 && ++done == 2) return packet;
    }
    at = body;
  }
  return {};
}

uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Reads the comment header: the vendor string and the user comments, each a length and its bytes,
// every length within the packet. stb_vorbis trusts these lengths, so a header that breaks them
// never reaches it.
bool ReadComments(std::span<const uint8_t> p, std::vector<std::string_view>& comments, std::string& error) {
  static constexpr uint8_t kHeader[7] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
  error = "damaged Vorbis comment header";
  if (p.size() < sizeof kHeader + 8 || !std::equal(std::begin(kHeader), std::end(kHeader), p.begin())) return false;
  size_t at = sizeof kHeader;
  const uint32_t vendor = U32(p, at);
  at += 4;
  if (vendor > p.size() - at - 4) return false;
  at += vendor;
  const uint32_t count = U32(p, at);
  at += 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (p.size() - at < 4) return false;
    const uint32_t length = U32(p, at);
    at += 4;
    if (length > p.size() - at) return false;
    comments.emplace_back(reinterpret_cast<const char*>(p.data() + at), length);
    at += length;
  }
  if (at >= p.size() || !(p[at] & 1)) return false;  // the framing bit
  error.clear();
  return true;
}

// The LOOPTAIL=N comment (tag names are case-blind in Vorbis comments): 0 when absent, -1 when
// its value is not a whole number.
long LoopTail(const std::vector<std::string_view>& comments) {
  for (const std::string_view c : comments) {
    if (c.size() < kLoopTailTag.size() ||
        !std::equal(kLoopTailTag.begin(), kLoopTailTag.end(), c.begin(),
                    [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); }))
      continue;
    const std::string_view value = c.substr(kLoopTailTag.size());
    if (value.empty() || value.size() > 9 ||
        !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return -1;
    return std::stol(std::string(value));
  }
  return 0;
}

// Blends the first half of the wrapped tail into the start (from the tail's frames to the clip's
// own), then drops the tail: the start then continues from the end exactly as the tail did.
void FoldLoopTail(WavData& clip, size_t tailFrames) {
  const size_t ch = static_cast<size_t>(clip.channels);
  const size_t frames = clip.Frames() - tailFrames;
  const size_t blend = std::clamp<size_t>(tailFrames / 2, 1, frames);
  for (size_t i = 0; i < blend; ++i) {
    const double own = static_cast<double>(i) / static_cast<double>(blend);
    for (size_t c = 0; c < ch; ++c) {
      const double tail = clip.samples[(frames + i) * ch + c];
      const double start = clip.samples[i * ch + c];
      clip.samples[i * ch + c] = static_cast<int16_t>(std::lround(tail + (start - tail) * own));
    }
  }
  clip.samples.resize(frames * ch);
}

}  // namespace

std::optional<WavData> DecodeOgg(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "empty, not an Ogg Vorbis stream";
    return std::nullopt;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "too large for a clip";
    return std::nullopt;
  }
  if (!CheckPages(bytes, error)) return std::nullopt;
  const std::vector<uint8_t> commentPacket = CommentPacket(bytes);
  std::vector<std::string_view> comments;
  if (!ReadComments(commentPacket, comments, error)) return std::nullopt;
  const long tail = LoopTail(comments);
  if (tail < 0) {
    error = "LOOPTAIL is not a whole number of frames";
    return std::nullopt;
  }
  // All the decoder's memory comes from this arena instead of malloc and alloca: a damaged header
  // can then ask for no more than it holds (a clean "not enough memory"), neither overflow the
  // stack nor leak what stb_vorbis forgets to free when it gives up half-way through its setup.
  std::vector<char> arena(kDecoderMemory);
  stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
  int code = 0;
  std::unique_ptr<stb_vorbis, Closer> v(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc));
  if (!v) {
    error = Reason(code);
    return std::nullopt;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels < 1 || info.channels > 2) {
    error = std::to_string(info.channels) + " channels (1 or 2 expected)";
    return std::nullopt;
  }
  if (info.sample_rate < 1 || info.sample_rate > static_cast<unsigned>(kMaxClipRate)) {
    error = "sample rate " + std::to_string(info.sample_rate) + " Hz out of range";
    return std::nullopt;
  }

  WavData clip;
  clip.sampleRate = static_cast<int>(info.sample_rate);
  clip.channels = info.channels;
  const size_t maxFrames = static_cast<size_t>(kMaxClipSeconds) * info.sample_rate + static_cast<size_t>(tail);
  std::vector<short> block(static_cast<size_t>(kBlockFrames * info.channels));
  for (;;) {
    const int got =
        stb_vorbis_get_samples_short_interleaved(v.get(), info.channels, block.data(), static_cast<int>(block.size()));
    if (got <= 0) break;
    clip.samples.insert(clip.samples.end(), block.begin(), block.begin() + got * info.channels);
    if (clip.Frames() > maxFrames) {
      error = "longer than " + std::to_string(kMaxClipSeconds) + " s";
      return std::nullopt;
    }
  }
  if (const int late = stb_vorbis_get_error(v.get()); late != VORBIS__no_error && late != VORBIS_need_more_data) {
    error = Reason(late);
    return std::nullopt;
  }
  if (clip.Frames() <= static_cast<size_t>(tail)) {
    error = tail > 0
                ? "LOOPTAIL=" + std::to_string(tail) + " leaves no frames of a clip of " + std::to_string(clip.Frames())
                : std::string("no samples");
    return std::nullopt;
  }
  if (tail > 0) FoldLoopTail(clip, static_cast<size_t>(tail));
  return clip;
}

void RepairOggChecksums(std::span<uint8_t> bytes) {
  for (size_t at = 0; IsPageStart(bytes, at);) {
    const size_t length = PageLength(bytes, at);
    if (length == 0) return;
    const uint32_t crc = OggCrc(bytes.subspan(at, length));
    for (int i = 0; i < 4; ++i) bytes[at + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    at += length;
  }
}

std::optional<WavData> ReadOggFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeOgg(bytes, error);
}

std::optional<WavData> ReadClipFile(const std::string& path, std::string& error) {
  const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  return ogg ? ReadOggFile(path, error) : ReadWavFile(path, error);
}

}  // namespace tl
