// The PNG reader on arbitrary bytes: a picture, or a one-line reason.
#include <span>
#include <string>

#include "fuzz_target.h"
#include "platform/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tl::Image image;
  std::string error;
  tl::DecodePng(std::span<const uint8_t>(data, size), "fuzz.png", image, &error);
  return 0;
}
