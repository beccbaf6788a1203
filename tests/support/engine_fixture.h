// Engine unit-test support: an engine over a scene folder of tests/data/engine with the test's own
// script types, silent sound and settings in memory, and a pointer driven at world points. Each
// one starts a fresh run: the class-wide flags registered with RunState are reset first.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/run_state.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_registry.h"
#include "platform/settings/settings.h"

namespace tl {

// tests/data: ctest sets TL_TEST_DATA; a test binary started by hand finds it beside this file.
inline std::string TestDataDir() {
  if (const char* dir = std::getenv("TL_TEST_DATA")) return dir;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string();
}

inline std::string EngineCaseDir(const std::string& name) { return TestDataDir() + "/engine/" + name; }

// Particle presets: the case folder's own particles/ when it has one, else the shipped ones.
inline std::string ParticleDirFor(const std::string& caseName) {
  const std::string own = EngineCaseDir(caseName) + "/particles";
  return std::filesystem::is_directory(own) ? own : std::string(TL_SOURCE_ASSETS "/particles");
}

class TestEngine {
 public:
  static constexpr double kDt = 1.0 / 60.0;

  // caseName: a folder of tests/data/engine with a build.json; firstScene < 0 loads nothing.
  explicit TestEngine(ScriptRegistry registry = {}, const std::string& caseName = "frame", int firstScene = 0)
      : fresh_((RunState::ResetAll(), true)),
        registry_(std::move(registry)),
        settings_(MakeMemoryStorage()),
        audio_(MakeSilentAudio()),
        engine_(std::make_unique<Engine>(EngineConfig{EngineCaseDir(caseName), "", ParticleDirFor(caseName), false},
                                         registry_, settings_, *audio_)) {
    if (firstScene >= 0) engine_->LoadSceneNow(firstScene);
  }

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }

  void Frame(const std::vector<InputEvent>& events = {}, double dt = kDt) { engine_->Frame(dt, events); }
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) Frame({}, dt);
  }

  InputEvent Pointer(InputEvent::Type type, Vec2 world, int pointer = 0) const {
    return {type, pointer, engine_->WorldToScreen(world)};
  }
  // Each is one frame with that one event.
  void Press(Vec2 world, int pointer = 0) { Frame({Pointer(InputEvent::Type::PointerDown, world, pointer)}); }
  void Move(Vec2 world, int pointer = 0) { Frame({Pointer(InputEvent::Type::PointerMove, world, pointer)}); }
  void Release(Vec2 world, int pointer = 0) { Frame({Pointer(InputEvent::Type::PointerUp, world, pointer)}); }

  // An object made in code with one script of type S; returns the script.
  template <class S>
  S* AddScripted(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = engine_->CreateObject(name, parent);
    return static_cast<S*>(&o->AddScript(std::make_unique<S>()));
  }

 private:
  bool fresh_;  // first member: the reset comes before anything is made
  ScriptRegistry registry_;
  Settings settings_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tl
