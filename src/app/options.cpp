// Option parsing: every option is checked, and a wrong one is named in the error.
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/core/seeded_random.h"
#include "platform/text/texts.h"

namespace tl {
namespace {
// Succeeds only if the whole string is one decimal number within lo..hi, ends included: "12x"
// stops the parse at the x and is refused. out is written on success alone, so a caller's default
// survives a bad value.
bool ToInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno but never clears it, so an old error left there would
  // make a good number fail.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end || errno || v < lo || v > hi) return false;
  out = v;
  return true;
}
// Unlike ToInt this writes out even when it returns false, so the result counts only on success.
// The range test also turns away what strtod accepts by name: "nan" fails out >= 0 and "inf" fails
// out < 1e9.
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return !*end && !errno && out >= 0 && out < 1e9;
}
}  // namespace

// The ranges, defaults and language codes in this text are typed by hand; a change to the checks
// in ParseOptions or the defaults in Options has to be repeated here.
const char* UsageText() {
  return "usage: tinkerlab [options]\n"
         "  --scene N          start in scene N (0 loading, 1 menu, 2 selection, 3-12 experiments)\n"
         "  --windowed         play in a window (the default)\n"
         "  --fullscreen       play full screen\n"
         "  --size WxH         window size in pixels (default 1350x900)\n"
         "  --headless         run without a window or sound device, at fixed 60 Hz steps\n"
         "  --frames N         stop after N frames\n"
         "  --seconds S        stop after S seconds of play (this clock runs on while the game is paused)\n"
         "  --input FILE       play a timed input script (world coordinates):\n"
         "                       0.50 press -2.1 1.0 | 0.60 move -1.0 0.5 | 0.70 release | 1.00 back\n"
         "  --state FILE       on exit, write the scene, objects, script fields, call log and settings as JSON\n"
         "  --screenshot FILE  on exit, write the last frame as PNG (not with --headless)\n"
         "  --settings FILE    keep the stored settings in FILE\n"
         "  --offline          behave as if there were no network\n"
         "  --seed N           draw the run's random numbers from seed N (default: a fixed seed for\n"
         "                     headless, scripted and bounded runs, a fresh one for a player's run)\n"
         "  --check-scenes     load every scene of the build list, check it, and exit\n"
         "  --assets DIR       read scene files and presets from DIR\n"
         "  --lang CODE        play this run in one language: en, es, fr, de, pt, it or ru (not stored)\n"
         "  --write-english FILE  load every scene, write the English text table to FILE, and exit\n"
         "  --verbose          print the game's diagnostic log\n"
         "  --stats            at exit, print frames, update and render CPU time, draw calls, triangles,\n"
         "                     overdraw, texture memory, peak live objects and the first frame's time\n"
         "  --help             show this text\n";
}

// Options not given keep whatever o already holds, and a repeated option takes its last value.
// After a failure o may be partly filled. Rules that involve two options wait until the loop is
// done, so the order on the command line doesn't matter.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  // Windowed is already the default, so this is kept only to detect a clash with --fullscreen or
  // --headless.
  bool windowed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it, so the loop doesn't read the value as an
    // option. Whatever follows is taken, dashes included: in "--scene -1" the -1 gets as far as
    // the range check and is refused there.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + ": needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--scene") {
      int64_t n;
      if (!value(v)) return false;
      if (!ToInt(v, 0, 12, n)) return error = "--scene: expected a scene number from 0 to 12, got '" + v + "'", false;
      o.scene = static_cast<int>(n);
    } else if (a == "--windowed") {
      windowed = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      const size_t x = v.find('x');
      int64_t w, h;
      // Without the npos test, x + 1 would wrap to 0 and "900" would pass as 900 by 900. The split
      // is at the first x, so "1350x900x2" leaves "900x2", which ToInt refuses.
      if (x == std::string::npos || !ToInt(v.substr(0, x), 64, 16384, w) || !ToInt(v.substr(x + 1), 64, 16384, h))
        return error = "--size: expected WxH in pixels (64 to 16384), got '" + v + "'", false;
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ToInt(v, 0, 1000000000, o.frames))
        return error = "--frames: expected a whole number, got '" + v + "'", false;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      if (!ToDouble(v, o.seconds)) return error = "--seconds: expected a number of seconds, got '" + v + "'", false;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--state") {
      if (!value(o.stateFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return false;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--assets") {
      if (!value(o.assetDir)) return false;
    } else if (a == "--lang") {
      if (!value(v)) return false;
      if (LanguageIndex(v) < 0)
        return error = "--lang: expected one of en, es, fr, de, pt, it, ru, got '" + v + "'", false;
      o.language = v;
    } else if (a == "--write-english") {
      if (!value(o.englishTable)) return false;
    } else if (a == "--seed") {
      int64_t n;
      if (!value(v)) return false;
      // The limit is the signed maximum because ToInt works in int64_t; seeds in the upper half of
      // uint64_t can't be given.
      if (!ToInt(v, 0, std::numeric_limits<int64_t>::max(), n))
        return error = "--seed: expected a whole number from 0, got '" + v + "'", false;
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--check-scenes") {
      o.checkScenes = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = a + ": unknown option (see --help)";
      return false;
    }
  }
  if (windowed && o.fullscreen) return error = "--windowed and --fullscreen: choose one", false;
  if (o.headless && (windowed || o.fullscreen)) return error = "--headless: has no window to size", false;
  if (o.headless && !o.screenshotFile.empty()) return error = "--screenshot: needs a window (drop --headless)", false;
  // Both limits use a negative value for "not given", so a limit of 0 counts as given here.
  if (o.frames >= 0 && o.seconds >= 0) return error = "--frames and --seconds: choose one", false;
  // A headless run has no window to close, so it must carry its own end. Checking scenes and
  // writing the English table are exempt because RunProgram returns from them before it starts a
  // host.
  if (o.headless && o.frames < 0 && o.seconds < 0 && !o.checkScenes && o.englishTable.empty())
    return error = "--headless: needs --frames or --seconds", false;
  return true;
}

uint64_t RandomSeedFor(const Options& o) {
  // Tests whether a seed was given, not its value, so --seed 0 is honoured.
  if (o.seed) return *o.seed;
  const bool replays = o.headless || !o.inputFile.empty() || o.frames >= 0 || o.seconds >= 0;
  return replays ? SeededRandom::kDefaultSeed : SeededRandom::UnpredictableSeed();
}

}  // namespace tl
