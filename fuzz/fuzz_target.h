// Fuzz targets: each file of this folder defines LLVMFuzzerTestOneInput for one of the readers of
// outside data (scene files, input scripts, the settings text, WAV and Ogg Vorbis clips, PNG pictures). A reader
// may refuse its input with its own clean error; anything else (a crash, an uncaught exception, a
// sanitizer report, a hang) is a fault.
//
// Built two ways: with clang's libFuzzer (`scripts/fuzz`, the `fuzz` preset) for coverage-guided
// runs, and in every other build with replay_main.cpp, which feeds each file of a seed corpus
// through the target once; ctest runs those replays (fuzz_* tests) over our own assets.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
