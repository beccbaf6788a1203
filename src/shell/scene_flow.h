// The loading scene and the menu scene: the bar that leads on, the privacy consent, the exit
// panel, and the one-time creation of the services object.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "shell/grown_up_gate.h"
#include "shell/scenes.h"

namespace tl {

class LoadingScene : public Script {
  TL_SCRIPT(LoadingScene)

 public:
  GameObject* FillingBar = nullptr;  // a sprite whose width is the bar
  GameObject* LoadingBg = nullptr;
  GameObject* numText = nullptr;
  GameObject* adsText = nullptr;
  bool isOk = false;  // filling in progress

  static int sceneIndex;  // the scene the full bar opens; 1 at launch
  static constexpr double kFullWidth = 3.634295;

  void Start() override;
  void Update() override;
  void Bind(FieldBinder& b) override;
};

class MainScript : public Script {
  TL_SCRIPT(MainScript)

 public:
  GameObject* game_Manager = nullptr;  // template of the services object
  GameObject* exit_Panel = nullptr;
  GameObject* privacy_Policy = nullptr;
  GameObject* start_Privacy = nullptr;
  std::string privacyLink;      // the privacy policy's web page, opened from the policy panel
  GrownUpGate* gate = nullptr;  // asked before the web page opens; none: it opens at once

  static bool is_Create;  // the services object exists

  void Start() override;
  void Update() override;
  void PrivacyOk();
  void ExitGame(bool is_Active);
  void SceneLoad(int scene);
  // Shows or hides the privacy policy panel (its open and close controls).
  void PrivacyPolicy(bool show);
  // The policy panel's link to the full policy on the web, behind the grown-up gate.
  void OpenPrivacyLink();
  void Bind(FieldBinder& b) override;
};

// Puts the scene-flow values that live for the whole run back to their values at launch.
// Registered with RunState, so RunState::ResetAll() does it too.
void ResetShellRunState();

void RegisterShellScripts(class ScriptRegistry& registry);

}  // namespace tl
