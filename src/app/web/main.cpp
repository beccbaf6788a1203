// The browser build's program: the game on the web host, its first files from the preloaded file
// system and each experiment's from its own package, its settings in localStorage, and a
// read-only probe that the page's test hook calls.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/game.h"
#include "app/web/web_packages.h"
#include "platform/ads/ads.h"
#include "platform/core/log.h"
#include "platform/core/seeded_random.h"
#include "platform/engine/frame_stats_pump.h"
#include "platform/host/web/web_host.h"
#include "platform/host/web/web_speech.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/device_voice.h"
#include "shell/scenes.h"

namespace tl {
namespace {

// Once the menu or the selection has stood this long untouched, the experiments' packages are
// fetched in the background, so that the whole game plays offline after a first visit.
constexpr double kIdleSecondsBeforePrefetch = 2.0;

class WebApp final : public HostApp {
 public:
  WebApp(Game& game, WebPackages* packages, FrameStatsPump::Clock::time_point started)
      : game_(game), packages_(packages), pump_(started) {}

  // The same figures as the desktop program's --stats, for the page's test hook.
  const FrameStats& stats() const { return pump_.stats(); }

  bool Frame(double dt, const std::vector<InputEvent>& events) override {
    pump_.FrameBegins();
    // Asked every frame: a phone walks in and out of its network while the game runs.
    game_.engine().SetReachable(BrowserOnline());
    pump_.UpdateBegins();
    game_.Frame(events, dt);
    pump_.UpdateEnds(game_.engine().AllObjects().size());
    WatchForIdleMenu(dt, !events.empty());
    return !game_.engine().quitRequested();
  }

  void Render(RenderBackend& backend, const Viewport& viewport) override {
    pump_.Render(&backend, viewport, [this](RenderBackend& b, const Viewport& v) { game_.Render(b, v); });
  }

  void Resize(int w, int h) override {
    pump_.HostReady();
    game_.engine().SetScreenSize(w, h);
  }

 private:
  void WatchForIdleMenu(double dt, bool input) {
    if (!packages_ || prefetched_) return;
    const Engine& e = game_.engine();
    const int scene = e.ActiveSceneIndex();
    if ((scene != kMenuScene && scene != kSelectionScene) || input || e.PointerHeld()) {
      idle_ = 0;
      return;
    }
    idle_ += dt;
    if (idle_ < kIdleSecondsBeforePrefetch) return;
    prefetched_ = true;
    packages_->PrefetchAll();
  }

  Game& game_;
  WebPackages* packages_;
  FrameStatsPump pump_;
  double idle_ = 0;
  bool prefetched_ = false;
};

// Lives as long as the page: the browser keeps calling the host after main returns.
std::unique_ptr<Game> theGame;
std::unique_ptr<WebApp> theApp;
WebPackages thePackages;

// The build's list of packages, in the preloaded file system. Without it (a build that packed
// everything into the first package) every scene counts as there.
bool LoadPackageList() {
  const char* file = "/packages.json";
  std::ifstream in(file);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (thePackages.Load(text.str(), file, &error)) return true;
  Debug::Warn(error);
  return false;
}

nlohmann::json ScreenPoint(Vec2 world) {
  const Vec2 px = theGame->engine().WorldToScreen(world);
  return {{"world", {world.x, world.y}}, {"screen", {px.x, px.y}}};
}

// What the page's test hook asks for:
//   "state"             scene, frame, game time, whether the ad card holds the screen, the
//                       primary pointer (held, world point) and the stored settings
//   "object ID"         the object with that scene id: shown, touchable (an enabled collider),
//                       world and drawable-pixel position
//   "point X Y"         a world point in drawable pixels
//   "path P"            the object at that path (names from the scene's root, "/" between), as
//                       "object ID"
//   "scene N"           whether scene N's packages are there: "ready", "fetching" or "failed"
//   "stats"             the run's frame figures so far (frames, update and render CPU time, draw
//                       calls, triangles, overdraw, picture memory, live objects), as --stats
//   "random SEED N"     the first N draws (N up to 64) of Range(0, 1000) from a fresh source on
//                       SEED, to compare with the desktop's; the game's own source is not touched
nlohmann::json Probe(const std::string& request) {
  using json = nlohmann::json;
  Engine& e = theGame->engine();
  if (request == "state") {
    json settings = json::object();
    for (auto& [k, v] : theGame->settings().All()) settings[k] = v;
    const Vec3 at = e.ScreenToWorld(e.PointerScreen());
    return {{"scene", e.ActiveSceneIndex()},
            {"frame", e.FrameCount()},
            {"time", e.gameTime()},
            {"adCard", e.ads() && e.ads()->CatchesInput()},
            {"pointer", {{"held", e.PointerHeld()}, {"world", {at.x, at.y}}}},
            {"settings", settings}};
  }
  const bool byId = request.rfind("object ", 0) == 0;
  if (byId || request.rfind("path ", 0) == 0) {
    GameObject* o = byId ? e.FindById(request.substr(7)) : e.FindByPath(request.substr(5));
    if (!o) return {{"found", false}};
    json j = ScreenPoint(o->position().xy());
    j["found"] = true;
    j["shown"] = o->activeInHierarchy();
    j["touchable"] = o->collider() && o->collider()->enabled && o->activeInHierarchy();
    if (const Sprite* s = o->sprite()) j["size"] = {s->size.x, s->size.y};
    return j;
  }
  if (request == "stats") return theApp ? theApp->stats().ToJson() : json::object();
  int scene = 0;
  if (std::sscanf(request.c_str(), "scene %d", &scene) == 1) {
    static const char* const kStates[] = {"ready", "fetching", "failed"};
    return {{"scene", scene},
            {"packages", kStates[static_cast<int>(ScenePackages::State(scene))]},
            {"received", ScenePackages::Received(scene)}};
  }
  unsigned long long seed = 0;
  int count = 0;
  if (std::sscanf(request.c_str(), "random %llu %d", &seed, &count) == 2) {
    SeededRandom random(seed);
    json draws = json::array();
    for (int i = 0; i < std::min(count, 64); ++i) draws.push_back(random.Range(0, 1000));
    return {{"seed", seed}, {"draws", draws}};
  }
  float x = 0, y = 0;
  if (std::sscanf(request.c_str(), "point %f %f", &x, &y) == 2) return ScreenPoint({x, y});
  return {{"error", "unknown request: " + request}};
}

}  // namespace
}  // namespace tl

// Exported to the page by the link options (cmake/web.cmake).
extern "C" const char* tl_probe(const char* request) {
  static std::string answer;
  answer = tl::theGame ? tl::Probe(request).dump() : "{\"error\":\"the game has not started\"}";
  return answer.c_str();
}

int main() {
  using namespace tl;
  const FrameStatsPump::Clock::time_point started = FrameStatsPump::Clock::now();
  GameSetup setup;  // scenes and pictures from the preloaded file system (see cmake/web.cmake)
  setup.headless = false;
  setup.seed = SeededRandom::UnpredictableSeed();  // a player's run: the gate asks anew each visit
  setup.storage = MakeLocalStorage("tinkerlab.settings");
  setup.deviceLocale = BrowserLanguage();  // the first launch speaks the browser's language
  SetDeviceVoice(SpeakInBrowser);          // a local voice of the language reads the lines
  const bool packaged = LoadPackageList();
  if (packaged) ScenePackages::SetSource(&thePackages);
  try {
    theGame = std::make_unique<Game>(std::move(setup));
    theGame->engine().SetUrlOpener(OpenInBrowser);
    theGame->engine().SetReachable(BrowserOnline());
    theGame->Start(0);
  } catch (const SceneError& err) {
    // The page checked every byte of the first download, so this is the build's own fault: the
    // detail goes to the console, the family is told in plain words.
    theGame.reset();
    Debug::Warn(std::string("the game's data is faulty: ") + err.what());
    ShowStartFailure("Something went wrong while starting the game. Tap to try again.");
    return 1;
  }
  theApp = std::make_unique<WebApp>(*theGame, packaged ? &thePackages : nullptr, started);
  return RunWebHost(WebOptions{}, *theApp) ? 0 : 1;
}
