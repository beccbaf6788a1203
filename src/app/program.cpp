// main()'s work: parse the options, choose the host, pump frames, replay an input script,
// write the state and the screenshot at the end.
#include "app/program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iostream>

#include "app/game.h"
#include "app/input_script.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "platform/engine/frame_stats.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/host.h"
#include "platform/render/counting_backend.h"
#include "platform/scene/scene_loader.h"

extern char** environ;

namespace tl {
namespace {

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

using StatsClock = std::chrono::steady_clock;

double MsSince(StatsClock::time_point t) {
  return std::chrono::duration<double, std::milli>(StatsClock::now() - t).count();
}

class ProgramApp : public HostApp {
 public:
  ProgramApp(Game& game, const Options& o, std::vector<ScriptedEvent> script, StatsClock::time_point started)
      : game_(game), options_(o), script_(std::move(script)), started_(started) {
    counting_.onDraw = [this](const DrawList& list, const Viewport& viewport) {
      pendingList_ = &list;
      pendingView_ = viewport.VisibleWorld();
    };
  }

  const FrameStats& stats() const { return stats_; }

  bool Frame(double dt, const std::vector<InputEvent>& hostEvents) override {
    // The host shows a frame between its Render and the next Frame.
    if (options_.stats) {
      const StatsClock::time_point now = StatsClock::now();
      if (stats_.firstFrameMs < 0 && stats_.renderMs.count > 0) stats_.firstFrameMs = MsSince(started_);
      if (stats_.frames > 0)
        stats_.AddFrameInterval(std::chrono::duration<double, std::milli>(now - frameStart_).count());
      frameStart_ = now;
    }
    if (LimitReached()) return false;  // a limit of 0 runs no frame at all
    std::vector<InputEvent> events = hostEvents;
    elapsed_ += dt;
    while (next_ < script_.size() && script_[next_].time <= elapsed_ + 1e-9) {
      const ScriptedEvent& s = script_[next_++];
      InputEvent e;
      e.type = s.type;
      e.pointer = 0;
      e.screen = game_.engine().WorldToScreen(s.world);
      events.push_back(e);
    }
    const StatsClock::time_point updateStart = StatsClock::now();
    game_.Frame(events, dt);
    ++frames_;
    if (options_.stats) {
      stats_.AddUpdate(MsSince(updateStart), game_.engine().AllObjects().size());
      if (options_.headless) {
        // No device: the draw list is still built, so what a frame would draw can be counted.
        Render(counting_, game_.engine().viewport());
        if (stats_.firstFrameMs < 0) stats_.firstFrameMs = MsSince(started_);
      }
    }
    if (game_.engine().quitRequested()) return false;
    return !LimitReached();
  }

  void Render(RenderBackend& backend, const Viewport& viewport) override {
    if (!options_.stats) {
      game_.Render(backend, viewport);
      return;
    }
    if (&backend != &counting_) counting_.SetInner(&backend);
    pendingList_ = nullptr;
    const StatsClock::time_point start = StatsClock::now();
    game_.Render(counting_, viewport);
    const double ms = MsSince(start);
    if (pendingList_) stats_.AddRender(ms, *pendingList_, pendingView_, counting_.TextureBytes());
  }

  void Resize(int w, int h) override {
    if (options_.stats && stats_.hostReadyMs < 0) stats_.hostReadyMs = MsSince(started_);
    game_.engine().SetScreenSize(w, h);
  }

 private:
  bool LimitReached() const {
    return (options_.frames >= 0 && frames_ >= options_.frames) ||
           (options_.seconds >= 0 && elapsed_ + 1e-9 >= options_.seconds);
  }

  Game& game_;
  const Options& options_;
  std::vector<ScriptedEvent> script_;
  size_t next_ = 0;
  double elapsed_ = 0;
  int64_t frames_ = 0;
  StatsClock::time_point started_;
  StatsClock::time_point frameStart_;  // when the last frame began
  FrameStats stats_;
  // With --stats every frame is drawn through it; it forwards to the host's device, if any.
  CountingBackend counting_;
  const DrawList* pendingList_ = nullptr;
  Rect pendingView_;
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
  // Only the state dump reads the records of calls, sounds and log lines: a run without one
  // keeps none, so a long play holds the same memory in its tenth hour as in its first.
  setup.keepRecords = !o.stateFile.empty();
  setup.settingsFile = o.settingsFile;
  if (setup.settingsFile.empty() && !o.headless) setup.settingsFile = Settings::DefaultPath();

  int code = 0;
  try {
    Game game(std::move(setup));
    if (!o.headless) game.engine().SetUrlOpener(OpenWithDesktop);
    game.Start(o.scene);
    ProgramApp app(game, o, std::move(script), started);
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
      out << game.State().dump(1) << "\n";
      if (!out) {
        std::cerr << "tinkerlab: " << o.stateFile << ": cannot write the state file\n";
        code = code ? code : 1;
      }
    }
  } catch (const SceneError& e) {
    std::cerr << "tinkerlab: " << e.what() << "\n";
    return 1;
  }
  return code;
}

}  // namespace tl
