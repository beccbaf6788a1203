// The Ogg Vorbis reader on arbitrary bytes: a clip, or a one-line reason. Each input is tried as
// it is (the page layer's checks) and with its page checksums made right, so that changed bytes
// also reach the Vorbis decoder behind those checks.
#include <span>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "platform/audio/ogg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  tl::DecodeOgg(std::span<const uint8_t>(data, size), error);
  std::vector<uint8_t> repaired(data, data + size);
  tl::RepairOggChecksums(repaired);
  tl::DecodeOgg(repaired, error);
  return 0;
}
