// main()'s work: parse the options, choose the host, pump frames, replay an input script,
// write the state and the screenshot at the end.
#include "app/program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>

#include "app/game.h"
#include "app/input_script.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "platform/engine/frame_stats_pump.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/host.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/texts.h"

extern char** environ;

namespace tl {
namespace {
// The desktop's language, as the C library's locale variables name it.
std::string DesktopLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}


// Opens web links with the desktop's handler, with no shell in between; other schemes (the
// store's market:// links) have no handler on a desktop and are only logged.
void OpenWithDesktop(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Debug::Warn("no handler for " + url);
    return;
  }
  pid_t pid;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, WNOHANG);
  }
}

using StatsClock = FrameStatsPump::Clock;

// The game and the frames the host asks for. A windowed run makes its game (settings, sound
// device, first scene, its pictures) while the host opens the window and its GL context, so
// neither waits for the other; a headless run makes it at the host's first call.
class ProgramApp : public HostApp {
 public:
  ProgramApp(GameSetup setup, const Options& o, std::vector<ScriptedEvent> script, StatsClock::time_point started)
      : setup_(std::move(setup)), options_(o), script_(std::move(script)), pump_(started) {}

  const FrameStats& stats() const { return pump_.stats(); }

  // The game, waiting for it to be made (or making it); a fault in a scene file throws here.
  Game& game() {
    if (!game_) game_ = making_.valid() ? making_.get() : Make();
    return *game_;
  }

  void Opening() override {
    if (!game_ && !making_.valid()) making_ = std::async(std::launch::async, [this] { return Make(); });
  }

  bool Frame(double dt, const std::vector<InputEvent>& hostEvents) override {
    Game& game = this->game();
    if (options_.stats) pump_.FrameBegins();
    if (LimitReached()) return false;  // a limit of 0 runs no frame at all
    std::vector<InputEvent> events = hostEvents;
    elapsed_ += dt;
    while (next_ < script_.size() && script_[next_].time <= elapsed_ + 1e-9) {
      const ScriptedEvent& s = script_[next_++];
      InputEvent e;
      e.type = s.type;
      e.pointer = 0;
      e.screen = game.engine().WorldToScreen(s.world);
      events.push_back(e);
    }
    if (options_.stats) pump_.UpdateBegins();
    game.Frame(events, dt);
    ++frames_;
    if (options_.stats) {
      pump_.UpdateEnds(game.engine().AllObjects().size());
      // No device: the draw list is still built, so what a frame would draw can be counted.
      if (options_.headless) pump_.Render(nullptr, game.engine().viewport(), Draw());
    }
    if (game.engine().quitRequested()) return false;
    return !LimitReached();
  }

  void Render(RenderBackend& backend, const Viewport& viewport) override {
    if (options_.stats)
      pump_.Render(&backend, viewport, Draw());
    else
      game().Render(backend, viewport);
  }

  void Resize(int w, int h) override {
    Game& game = this->game();
    if (options_.stats) pump_.HostReady();
    game.engine().SetScreenSize(w, h);
  }

 private:
  std::unique_ptr<Game> Make() {
    auto game = std::make_unique<Game>(std::move(setup_));
    if (!options_.headless) game->engine().SetUrlOpener(OpenWithDesktop);
    game->Start(options_.scene);
    // The first frame's pictures decode while the window is still opening.
    if (!options_.headless) game->PrefetchPictures();
    return game;
  }
  std::function<void(RenderBackend&, const Viewport&)> Draw() {
    return [this](RenderBackend& b, const Viewport& v) { game().Render(b, v); };
  }
  bool LimitReached() const {
    return (options_.frames >= 0 && frames_ >= options_.frames) ||
           (options_.seconds >= 0 && elapsed_ + 1e-9 >= options_.seconds);
  }

  GameSetup setup_;
  const Options& options_;
  std::vector<ScriptedEvent> script_;
  size_t next_ = 0;
  double elapsed_ = 0;
  int64_t frames_ = 0;
  FrameStatsPump pump_;  // with --stats every frame is drawn through its counter
  std::unique_ptr<Game> game_;
  std::future<std::unique_ptr<Game>> making_;  // last: its thread uses the members above
};

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  const StatsClock::time_point started = StatsClock::now();
  Options o;
  std::string error;
  if (!ParseOptions(args, o, error)) {
    std::cerr << "tinkerlab: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << UsageText();
    return 0;
  }
  Debug::SetVerbose(o.verbose);
  GameSetup setup;
  if (!o.assetDir.empty()) setup.assetDir = o.assetDir;
  if (!o.englishTable.empty()) return WriteEnglishTable(setup, o.englishTable);
  if (o.checkScenes) {
    const int bad = CheckScenes(setup);
    if (bad == 0) std::cout << "tinkerlab: every scene of the build list loads and checks out\n";
    return bad == 0 ? 0 : 1;
  }
  std::vector<ScriptedEvent> script;
  if (!o.inputFile.empty() && !LoadInputScript(o.inputFile, script, error)) {
    std::cerr << "tinkerlab: " << error << "\n";
    return 2;
  }
  setup.headless = o.headless;
  setup.offline = o.offline;
  setup.seed = RandomSeedFor(o);
  // Only the state dump reads the records of calls, sounds and log lines: a run without one
  // keeps none, so a long play holds the same memory in its tenth hour as in its first.
  setup.keepRecords = !o.stateFile.empty();
  setup.settingsFile = o.settingsFile;
  setup.language = o.language;
  // A player's run starts in the desktop's language; scripted and headless runs in English, so
  // that they replay the same on every machine.
  if (!o.headless && o.inputFile.empty() && o.frames < 0 && o.seconds < 0) setup.deviceLocale = DesktopLocale();
  if (setup.settingsFile.empty() && !o.headless) setup.settingsFile = Settings::DefaultPath();

  int code = 0;
  try {
    ProgramApp app(std::move(setup), o, std::move(script), started);
    if (o.headless) {
      code = RunHeadlessHost(HeadlessOptions{}, app);
    } else {
      DesktopOptions d;
      d.width = o.width;
      d.height = o.height;
      d.fullscreen = o.fullscreen;
      d.screenshotPath = o.screenshotFile;
      // A bounded run replays exactly: fixed steps, whatever the display's rate.
      if (o.frames >= 0 || o.seconds >= 0 || !o.inputFile.empty()) d.fixedDt = 1.0 / 60.0;
      code = RunDesktopHost(d, app);
    }
    if (o.stats) std::cout << app.stats().Report() << std::flush;
    if (!o.stateFile.empty()) {
      std::ofstream out(o.stateFile);
      out << app.game().State().dump(1) << "\n";
      if (!out) {
        std::cerr << "tinkerlab: " << o.stateFile << ": cannot write the state file\n";
        code = code ? code : 1;
      }
    }
  } catch (const SceneError& e) {
    std::cerr << "tinkerlab: " << e.what() << "\n";
    return 1;
  } catch (const TextError& e) {
    std::cerr << "tinkerlab: " << e.what() << "\n";
    return 1;
  }
  return code;
}

}  // namespace tl
