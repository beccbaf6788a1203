// The input-script parser on arbitrary text: it reads the events or names the line it refuses.
#include <string>
#include <vector>

#include "app/input_script.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<tl::ScriptedEvent> events;
  std::string error;
  tl::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.input", events, error);
  return 0;
}
