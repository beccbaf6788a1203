// Support for the drag model tests: an engine over a scene of tests/data/framework/drag with the
// framework's scripts and the test's own, a services object made in code, a pointer at world points.
#pragma once

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "framework/game_controller.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/call_log.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_registry.h"
#include "platform/settings/settings.h"
#include "shell/game_manager.h"
#include "support/engine_fixture.h"

namespace tl {

// A point in the shortest text that reads back exactly, so that positions compare exactly and
// print readably: "(-4, 0.25, 0)".
inline std::string P(Vec3 v) {
  auto num = [](float f) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
  };
  return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")";
}

class DragScene {
 public:
  static constexpr double kDt = 1.0 / 60.0;

  // Opens `scene` of the drag folder (0 the model, 1 the tools) and runs its first frame, in
  // which the scripts start. Without services, GameManager::Instance() is null.
  DragScene(ScriptRegistry registry, int scene, bool services = true)
      : registry_(std::move(registry)), settings_(MakeMemoryStorage()), audio_(MakeSilentAudio()) {
    Debug::Clear();
    engine_ = std::make_unique<Engine>(
        EngineConfig{TestDataDir() + "/framework/drag", "", TL_SOURCE_ASSETS "/particles", false}, registry_, settings_,
        *audio_);
    engine_->LoadSceneNow(scene);
    if (services) {
      // Every index the game uses exists; the clips and effects themselves are empty.
      auto* gm =
          static_cast<GameManager*>(&engine_->CreateObject("GameManager")->AddScript(std::make_unique<GameManager>()));
      gm->audioClip.resize(GameManager::kEffectClips);
      gm->taskSound.resize(GameManager::kTaskClips);
      gm->paricleSystem.assign(GameManager::kParticleEffects, nullptr);
    }
    Frame();
    engine_->callLog().Clear();
  }

  Engine& engine() { return *engine_; }
  GameObject* Object(const std::string& id) const { return engine_->FindById(id); }
  GameController& controller() const { return *engine_->FindScript<GameController>(); }
  template <class S>
  S& Script() const {
    return *engine_->FindScript<S>();
  }

  void Frame(const std::vector<InputEvent>& events = {}) { engine_->Frame(kDt, events); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  InputEvent Pointer(InputEvent::Type type, Vec2 world) const { return {type, 0, engine_->WorldToScreen(world)}; }
  // Each is one frame.
  void Press(Vec2 world) { Frame({Pointer(InputEvent::Type::PointerDown, world)}); }
  void Move(Vec2 world) { Frame({Pointer(InputEvent::Type::PointerMove, world)}); }
  void Release(Vec2 world) { Frame({Pointer(InputEvent::Type::PointerUp, world)}); }

  // The call log since the scene started, as "OneShotSound 5", "Particles 3 -4 0".
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const CallRecord& r : engine_->callLog().Records()) {
      std::string line = r.call;
      for (const std::string& a : r.args) line += " " + a;
      out.push_back(line);
    }
    return out;
  }
  void ClearCalls() { engine_->callLog().Clear(); }

 private:
  ScriptRegistry registry_;
  Settings settings_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tl
