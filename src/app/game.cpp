// Assembly of the game's pieces, and the state dump.
#include "app/game.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "experiments/experiments.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/render/picture_prefetch.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/text_check.h"
#include "platform/text/texts.h"
#include "shell/experiment_table.h"
#include "shell/language.h"
#include "shell/scene_flow.h"
#include "shell/scenes.h"

namespace tl {

// Shell, framework and experiment scripts each register through one call here. A script type left
// out of all three would be unknown to any engine built on this registry.
ScriptRegistry MakeScriptRegistry() {
  ScriptRegistry r;
  RegisterShellScripts(r);
  RegisterFrameworkScripts(r);
  RegisterExperimentScripts(r);
  return r;
}

// Builds the services in the order they need each other: settings first, then the language read
// from them, then sound, the engine over all of these, and last the ads, which call back into the
// engine. The setup comes by value because its storage is moved out of it.
Game::Game(GameSetup setup) : registry_(MakeScriptRegistry()) {
  std::unique_ptr<SettingsStorage> storage = std::move(setup.storage);
  // A storage handed in wins over settingsFile. Without either, the settings live in memory and
  // end with this Game.
  if (!storage) storage = setup.settingsFile.empty() ? MakeMemoryStorage() : MakeFileStorage(setup.settingsFile);
  settings_ = std::make_unique<Settings>(std::move(storage));
  settings_->Load();
  // The texts of the scenes about to load are already in the player's language.
  LanguageChoice::SetTextDir(setup.assetDir + "/text");
  // AtLaunch is given the settings, so this has to follow Load().
  Texts::Use(LanguageChoice::TextDir(), LanguageChoice::AtLaunch(*settings_, setup.language, setup.deviceLocale));
  if (setup.headless) {
    auto recording = std::make_unique<RecordingAudio>();
    // The bare pointer is taken before ownership moves to audio_, which keeps the device alive as
    // long as this Game. With the real device it stays null, and State() then leaves out the
    // loops.
    recording_ = recording.get();
    recording->SetKeeping(setup.keepRecords);
    audio_ = std::move(recording);
  } else {
    audio_ = MakeOpenALAudio();
  }
  EngineConfig config;
  config.sceneDir = setup.assetDir + "/scenes";
  config.particleDir = setup.assetDir + "/particles";
  config.generatedDir = setup.generatedDir;
  config.loadAudio = true;  // the recording device of headless runs reads no files
  config.checkFiles = setup.checkFiles;
  engine_ = std::make_unique<Engine>(config, registry_, *settings_, *audio_);
  engine_->SetReachable(!setup.offline);
  engine_->SeedRandom(setup.seed);
  engine_->callLog().SetKeeping(setup.keepRecords);
  Debug::SetKeepLines(setup.keepRecords);
  // The callbacks below hold this bare pointer, so they may run only while engine_ exists. They
  // ask the engine at each call, so a later change of reachability is seen by the ads too.
  Engine* e = engine_.get();
  auto reachable = [e] { return e->reachable(); };
  ads_ = setup.headless ? MakeRecordingAds(*settings_, e->callLog(), reachable)
                        : MakeHouseAds(*settings_, e->callLog(), reachable);
  ads_->SetLinkOpener([e](const std::string& url) { e->OpenURL(url); });  // logged like any link
  ads_->SetRandom([e](int lo, int hi) { return e->RandomRange(lo, hi); });
  engine_->SetAds(ads_.get());
  Experiments();  // a faulty experiment table stops the start, naming the file and the row
}

Game::~Game() {
  // Left to themselves, members would go in reverse order of declaration, with ads_ before
  // engine_; the explicit resets let the engine go while ads, sound and settings still stand. The
  // backend given to Render() must outlive this object.
  canvas_.reset();  // textures go while the drawing device is still there
  engine_.reset();  // scripts go before the services they use
}

void Game::Start(int scene) {
  // Must come before the load, so that the scene's scripts do not start with flags left by an
  // earlier run in the same process.
  RunState::ResetAll();  // every class-wide flag of the shell and the framework
  engine_->LoadSceneNow(scene);
}

void Game::Frame(const std::vector<InputEvent>& events, double dt) { engine_->Frame(dt, events); }

namespace {
std::string ArtDir() { return std::string(TL_GENERATED_ASSETS) + "/art"; }
}  // namespace

void Game::PrefetchPictures() {
  // Call it after Start(), since it asks the engine for the pictures of the scene now open. Once
  // the canvas exists the call does nothing.
  if (!canvas_) prefetch_ = std::make_unique<PicturePrefetch>(ArtDir(), engine_->PicturesShown(), TL_FONT_PATH);
}

void Game::Render(RenderBackend& backend, const Viewport& viewport) {
  // The canvas is made once and stays tied to the first backend it gets, so each later call has to
  // pass that same one. Without an earlier PrefetchPictures() the pointer moved in is null.
  if (!canvas_) {
    canvas_ = std::make_unique<Canvas>(&backend, ArtDir(), TL_FONT_PATH);
    canvas_->UsePrefetch(std::move(prefetch_));
  }
  engine_->Draw(*canvas_);
  backend.Draw(canvas_->List(), viewport);
}

void Game::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void Game::Seconds(double s) {
  // Rounds to the nearest whole frame: 0.51 s is 30.6 frames, plus 0.5 gives 31.1, cut to 31.
  // Below half a frame, such as 0.005 s, no frame runs.
  const int n = static_cast<int>(s / kDt + 0.5);
  Frames(n);
}

InputEvent Game::PointerEvent(InputEvent::Type type, Vec2 world) const {
  InputEvent e;
  e.type = type;
  e.pointer = 0;
  // Converted with the engine's view at this moment, so the same world point can give another
  // screen point after the view changes.
  e.screen = engine_->WorldToScreen(world);
  return e;
}

void Game::Press(float x, float y) {
  // Remembered because Release() takes no point: the pointer goes up where the last Press() or
  // Move() left it.
  pointer_ = {x, y};
  Frame({PointerEvent(InputEvent::Type::PointerDown, pointer_)});
}
void Game::Move(float x, float y) {
  pointer_ = {x, y};
  Frame({PointerEvent(InputEvent::Type::PointerMove, pointer_)});
}
void Game::Release() { Frame({PointerEvent(InputEvent::Type::PointerUp, pointer_)}); }
void Game::Back() {
  InputEvent e;
  e.type = InputEvent::Type::Back;
  Frame({e});
}
void Game::Tap(float x, float y) {
  // Down and up arrive in separate frames, so scripts get a frame with the pointer held.
  Press(x, y);
  Release();
}

namespace {
using json = nlohmann::json;
json Arr(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// Script fields that are flags, numbers or points, for the state dump.
class DumpBinder : public FieldBinder {
 public:
  // Starts as an empty object, so a script with no such fields dumps {} and not null. The binder
  // only reads the references it is handed, which leaves the scripts unchanged by a dump.
  json fields = json::object();
  void Bool(std::string_view n, bool& v) override { fields[std::string(n)] = v; }
  void Int(std::string_view n, int& v) override { fields[std::string(n)] = v; }
  void Float(std::string_view n, float& v) override { fields[std::string(n)] = v; }
  void Point2(std::string_view n, Vec2& v) override { fields[std::string(n)] = json::array({v.x, v.y}); }
  void Point3(std::string_view n, Vec3& v) override { fields[std::string(n)] = Arr(v); }
};
}  // namespace

json Game::State() const {
  json s;
  const Engine& e = *engine_;
  s["scene"] = e.ActiveSceneIndex();
  s["frame"] = e.FrameCount();
  s["time"] = e.gameTime();
  json objects = json::array();
  for (GameObject* o : e.AllObjects()) {
    json j;
    j["path"] = o->Path();
    j["id"] = o->id();
    j["name"] = o->name();
    j["tag"] = o->tag();
    j["active"] = o->activeSelf();
    j["shown"] = o->activeInHierarchy();
    j["position"] = Arr(o->position());
    j["rotation"] = Arr(o->eulerAngles());
    j["scale"] = Arr(o->localScale());
    // The keys from here to "scripts" appear only on objects that have the part, so a reader of
    // the dump must test for them first.
    if (o->sprite())
      j["sprite"] = {{"size", {o->sprite()->size.x, o->sprite()->size.y}}, {"layer", o->sprite()->LayerName()}};
    if (o->collider()) j["collider"] = {{"enabled", o->collider()->enabled}};
    if (o->text()) j["text"] = o->text()->text;
    if (o->text() && !o->text()->key.empty()) j["textKey"] = o->text()->key;
    json scripts = json::array();
    for (auto& sc : o->scripts()) {
      DumpBinder b;
      sc->Bind(b);
      scripts.push_back({{"type", std::string(sc->TypeName())}, {"fields", b.fields}});
    }
    if (!scripts.empty()) j["scripts"] = scripts;
    objects.push_back(j);
  }
  s["objects"] = objects;
  json calls = json::array();
  for (const CallRecord& c : e.callLog().Records())
    calls.push_back({{"frame", c.frame}, {"call", c.call}, {"args", c.args}});
  s["calls"] = calls;
  s["log"] = Debug::Lines();
  // Only a long run lets records go; the dump then says how many of the oldest are missing.
  if (e.callLog().Dropped()) s["callsDropped"] = e.callLog().Dropped();
  if (Debug::DroppedLines()) s["logDropped"] = Debug::DroppedLines();
  json settings = json::object();
  for (auto& [k, v] : settings_->All()) settings[k] = v;
  s["settings"] = settings;
  s["ads"] = {{"initialized", ads_->Initialized()}, {"banner", ads_->BannerShown()}};
  if (recording_) {
    // What each audio channel of the scene loops now, by the channel's object.
    json loops = json::object();
    // Keyed by path: if two objects with audio share a path, the later one replaces the earlier.
    for (GameObject* o : e.AllObjects())
      if (o->audio()) loops[o->Path()] = recording_->LoopingOn(o->audio()->channel);
    s["loops"] = loops;
  }
  return s;
}

namespace {
void CheckAssets(const Engine& e, const std::string& file, const std::string& generated,
                 std::vector<std::string>& faults) {
  namespace fs = std::filesystem;
  for (GameObject* o : e.AllObjects()) {
    // The image name is a path below art without its ending: "particles/dot" is looked up as
    // art/particles/dot.png. Sprites with no image name are skipped.
    if (o->sprite() && !o->sprite()->image.empty() && !fs::exists(generated + "/art/" + o->sprite()->image + ".png"))
      faults.push_back(file + ": object \"" + o->Path() + "\": picture \"" + o->sprite()->image +
                       "\" does not exist (" + generated + "/art/" + o->sprite()->image + ".png)");
  }
}
}  // namespace

// The result adds one for a wrong scene count, one for each experiment row without a kit, one for
// each faulty scene and one for the text tables, however many faults those hold.
int CheckScenes(const GameSetup& setup) {
  Texts::ClearMet();
  // Filled field by field because the storage pointer makes GameSetup impossible to copy. The
  // settings file is not carried over, so the check runs on settings in memory.
  GameSetup s;
  s.assetDir = setup.assetDir;
  s.generatedDir = setup.generatedDir;
  s.headless = true;
  s.checkFiles = true;
  int bad = 0;
  try {
    Game game(std::move(s));
    Engine& e = game.engine();
    const int expected = kFirstExperimentScene + static_cast<int>(Experiments().rows().size());
    // The empty table is tested by itself, because a build list with just the shell's scenes would
    // match the expected number.
    if (e.SceneCount() != expected || Experiments().rows().empty()) {
      std::cerr << e.config().sceneDir << "/build.json: expected the shell's " << kFirstExperimentScene
                << " scenes and at least one experiment, found " << e.SceneCount() << " scenes\n";
      ++bad;
    }
    for (const ExperimentRow& row : Experiments().rows())
      if (!ExperimentKitForScript(row.script)) {
        std::cerr << e.config().sceneDir << "/" << row.sceneFile << ": experiment " << row.number << " plays script \""
                  << row.script << "\", which no experiment folder registers\n";
        ++bad;
      }
    for (int i = 0; i < e.SceneCount(); ++i) {
      // Caught inside the loop, so one scene that fails to load is counted and the rest are still
      // checked. The outer handler covers a SceneError from building the Game, when there is
      // nothing to go through.
      try {
        e.LoadSceneNow(i);
        std::vector<std::string> faults;
        CheckAssets(e, e.ScenePath(i), setup.generatedDir, faults);
        for (auto& f : faults) std::cerr << f << "\n";
        if (!faults.empty()) ++bad;
      } catch (const SceneError& err) {
        std::cerr << err.what() << "\n";
        ++bad;
      }
    }
    // Has to follow the loop: loading the scenes is what fills the met texts, which were cleared
    // at the top. Warnings are printed but do not count.
    const TextCheck texts = CheckTextTables(setup.assetDir + "/text", EnglishTexts(Texts::MetTexts()));
    for (const std::string& w : texts.warnings) std::cerr << "warning: " << w << "\n";
    for (const std::string& f : texts.faults) std::cerr << f << "\n";
    if (!texts.faults.empty()) ++bad;
  } catch (const SceneError& err) {
    std::cerr << err.what() << "\n";
    return 1;
  }
  return bad;
}

int WriteEnglishTable(const GameSetup& setup, const std::string& path) {
  Texts::ClearMet();
  GameSetup s;
  s.assetDir = setup.assetDir;
  s.generatedDir = setup.generatedDir;
  // Fixes the language for this run, whatever the caller's setup asks for.
  s.language = "en";
  try {
    Game game(std::move(s));
    for (int i = 0; i < game.engine().SceneCount(); ++i) game.engine().LoadSceneNow(i);
  } catch (const SceneError& err) {
    std::cerr << err.what() << "\n";
    return 1;
  }
  // Opened only after every scene has loaded, so a SceneError leaves an existing table as it was.
  std::ofstream out(path, std::ios::binary);
  out << EnglishTableText(EnglishTexts(Texts::MetTexts()));
  // A failed open leaves the stream in a failed state through the write, so one test reports both.
  if (!out) {
    std::cerr << path << ": cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace tl
