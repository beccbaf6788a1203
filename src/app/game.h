// The whole game put together over one engine: the script types of every layer, the stored
// settings, sound, the ad service and the first scene. main() drives it through a host; tests
// drive it frame by frame and press, drag and release at world points.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/recording_audio.h"
#include "platform/engine/engine.h"
#include "platform/render/canvas.h"
#include "platform/scene/script_registry.h"

namespace tl {

struct GameSetup {
  std::string assetDir = TL_SOURCE_ASSETS;         // scenes, prefabs, particle presets
  std::string generatedDir = TL_GENERATED_ASSETS;  // pictures and sounds made at build time
  bool headless = true;                            // recording sound and ads
  bool offline = false;                            // no network reachability
  std::string settingsFile;                        // empty: settings kept in memory only
  std::unique_ptr<SettingsStorage> storage;        // overrides settingsFile (tests)
  bool checkFiles = false;                         // scene loads verify that named clip files exist
  bool keepRecords = true;                         // keep the call log, recorded sounds and log lines (tests, --state)
  uint64_t seed = SeededRandom::kDefaultSeed;      // of the engine's random source
  std::string language;                            // --lang: this run's language, not stored
  std::string deviceLocale;                        // the device's language ("de_DE.UTF-8"); empty: none
};

ScriptRegistry MakeScriptRegistry();

class Game {
 public:
  explicit Game(GameSetup setup);
  ~Game();

  // Resets the values that live for a whole run and opens `scene` (0 at launch).
  void Start(int scene = 0);

  Engine& engine() { return *engine_; }
  Settings& settings() { return *settings_; }
  AdService& ads() { return *ads_; }
  CallLog& calls() { return engine_->callLog(); }
  // What headless runs would have played; null with a real sound device.
  RecordingAudio* recordedAudio() { return recording_; }

  // One frame of dt seconds with these host events.
  void Frame(const std::vector<InputEvent>& events = {}, double dt = kDt);
  void Frames(int n);
  void Seconds(double s);  // whole frames covering s seconds
  // Pointer at world points, through the same path as a real pointer; each is one frame.
  void Press(float x, float y);
  void Move(float x, float y);
  void Release();
  void Back();
  void Tap(float x, float y);  // press, then release in the next frame
  InputEvent PointerEvent(InputEvent::Type type, Vec2 world) const;

  // Draws the current frame on a host's drawing device (pictures load on first use).
  void Render(RenderBackend& backend, const Viewport& viewport);
  // Starts preparing the current scene's pictures and the font on worker threads, for the first
  // Render to upload (call it before the window opens, which takes a while).
  void PrefetchPictures();

  // Everything a test or an automated run wants to see, as JSON.
  nlohmann::json State() const;

  static constexpr double kDt = 1.0 / 60.0;

 private:
  ScriptRegistry registry_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<AudioBackend> audio_;
  RecordingAudio* recording_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<PicturePrefetch> prefetch_;  // until the canvas exists
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AdService> ads_;
  Vec2 pointer_;
};

// Loads every scene of the build list and checks it: the loader's checks (references, types,
// list lengths the scripts use, control bindings) plus the pictures and clips it names.
// Prints each fault; returns the number of faulty scenes.
int CheckScenes(const GameSetup& setup);
// Loads every scene in English and writes the English text table (en.json) to `path`; 0 on success.
int WriteEnglishTable(const GameSetup& setup, const std::string& path);

}  // namespace tl
