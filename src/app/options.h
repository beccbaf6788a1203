// Command-line options of the tinkerlab program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tl {

struct Options {
  int scene = 0;
  bool fullscreen = false;
  int width = 1350, height = 900;
  bool headless = false;
  int64_t frames = -1;  // stop after this many frames (-1: no limit)
  double seconds = -1;  // stop after this much game time (-1: no limit)
  std::string inputFile, stateFile, screenshotFile, settingsFile;
  bool offline = false;
  bool checkScenes = false;
  bool help = false;
  bool verbose = false;
  bool stats = false;            // print the run's frame figures at exit
  std::string assetDir;          // scene files and presets; default: the source tree's assets
  std::string language;          // --lang: one of the seven codes; empty: the stored or device's
  std::string englishTable;      // --write-english: where to write the English text table
  std::optional<uint64_t> seed;  // the random source's seed; none: see RandomSeedFor
};

// Parses argv. On a bad option returns false with a one-line message naming it.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
// Which seed a run draws its random numbers from: the one given, else a fixed one for a run that
// replays (headless, an input script, a frame or time bound), else a fresh one for each real
// player's run, so that the grown-up gate asks differently at every launch.
uint64_t RandomSeedFor(const Options& options);

}  // namespace tl
