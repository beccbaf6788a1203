// The WAV reader on arbitrary bytes: a clip, or a one-line reason.
#include <span>
#include <string>

#include "fuzz_target.h"
#include "platform/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  tl::DecodeWav(std::span<const uint8_t>(data, size), error);
  return 0;
}
