// Ogg Vorbis clips, the form the game's sounds ship in, decoded whole to 16-bit PCM with
// stb_vorbis. Standard library only, no logging: callers report.
//
// A looping clip may carry a wrapped tail: the build encodes the loop followed by a copy of its
// first frames and names their count in the Vorbis comment LOOPTAIL=N. The codec then sees the
// loop's end run on into its start, as it will when played; the decoder blends the first half of
// that tail into the clip's start and drops the tail, so the decoded loop has exactly its source's
// length and its last frame leads into its first as smoothly as any two frames inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/wav.h"

namespace tl {

// At most this many seconds a clip, at most this rate: a longer or faster stream is damaged or not
// one of ours (ours are 22050 Hz and a few seconds long), and would cost a phone too much memory.
constexpr int kMaxClipSeconds = 120;
constexpr int kMaxClipRate = 48000;

// Decodes an Ogg Vorbis image of 1 or 2 channels, one logical stream. Every Ogg page must be whole
// with its checksum right and the last one must end the stream: a damaged, cut-short or foreign
// stream, one without samples, longer than kMaxClipSeconds, faster than kMaxClipRate, or with a
// LOOPTAIL that does not fit yields nothing and a one-line reason in `error`.
std::optional<WavData> DecodeOgg(std::span<const uint8_t> bytes, std::string& error);
// Rewrites the checksum of each whole page from the start, so that changed bytes reach the Vorbis
// decoder instead of failing the page check (the fuzz target uses it).
void RepairOggChecksums(std::span<uint8_t> bytes);
// DecodeOgg of a whole file; a file that cannot be opened is an error too.
std::optional<WavData> ReadOggFile(const std::string& path, std::string& error);

// Reads a clip by its file's extension: .ogg with DecodeOgg, anything else as WAV.
std::optional<WavData> ReadClipFile(const std::string& path, std::string& error);

}  // namespace tl
