// A small experiment scene of tests/data/framework/narration, opened in a bare engine, with the
// clock, call-log and wait helpers the controller and narration tests share.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "shell/scene_flow.h"
#include "support/engine_fixture.h"

namespace tl {

constexpr double kRigDt = 1.0 / 60.0;
constexpr double kRigSlack = 1e-5;  // frame times add up floats

// Time is in game seconds since the scene started.
class RigTest : public ::testing::Test {
 public:
  // Opens `scene`; its intro is stopped unless asked for.
  void Open(int scene, bool keepIntro = false) {
    Debug::Clear();
    RunState::ResetAll();
    EngineConfig config{TestDataDir() + "/framework/narration", "", TL_SOURCE_ASSETS "/particles", false};
    engine_ = std::make_unique<Engine>(config, registry_, settings_, *audio_);
    engine_->LoadSceneNow(scene);
    Step();  // scene start: the popup shows and the intro begins
    gc = engine_->FindScript<GameController>();
    narration = engine_->FindScript<S2_PaperCircuit>();
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(narration, nullptr);
    ASSERT_EQ(gc->TextScript, narration);
    if (!keepIntro) gc->StopAllCoroutines();
    engine_->callLog().Clear();
    start_ = Now();
  }

  double Now() const { return engine_->gameTime(); }
  double Elapsed() const { return Now() - start_; }
  void Step(double dt = kRigDt) {
    engine_->Frame(dt, {});
    frameTimes_[engine_->FrameCount()] = engine_->gameTime();
  }
  // Runs until `t` seconds after the scene start.
  void RunTo(double t, double dt = kRigDt) {
    while (Elapsed() < t - kRigSlack) Step(dt);
  }
  // Seconds after the scene start of the first frame in which `until` holds; -1: not by `limit`.
  double When(const std::function<bool()>& until, double limit, double dt = kRigDt) {
    while (!until()) {
      if (Elapsed() > limit) return -1;
      Step(dt);
    }
    return Elapsed();
  }
  std::vector<const CallRecord*> Calls(const std::string& call) const {
    std::vector<const CallRecord*> out;
    for (const CallRecord& r : engine_->callLog().Records())
      if (r.call == call) out.push_back(&r);
    return out;
  }
  int CallCount(const std::string& call) const { return static_cast<int>(Calls(call).size()); }
  // Seconds after the scene start of the frame that made the call; -1: never made.
  double CallTime(const std::string& call, const std::vector<std::string>& args) const {
    for (const CallRecord* r : Calls(call))
      if (r->args == args) return frameTimes_.at(r->frame) - start_;
    return -1;
  }

  ScriptRegistry registry_ = MakeScriptRegistry();
  Settings settings_{MakeMemoryStorage()};
  std::unique_ptr<AudioBackend> audio_ = MakeSilentAudio();
  std::unique_ptr<Engine> engine_;
  std::map<int64_t, double> frameTimes_;
  double start_ = 0;
  GameController* gc = nullptr;
  S2_PaperCircuit* narration = nullptr;
};

}  // namespace tl
