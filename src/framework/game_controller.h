// The controller every experiment scene and the selection scene hold: scene start (the intro
// popup, the banner), and the scene changes its controls ask for.
#pragma once

#include "platform/engine/engine.h"

namespace tl {

class GameController : public Script {
  TL_SCRIPT(GameController)

 public:
  GameObject* popup = nullptr;  // intro popup; its animation player has the state "PopupClose"

  static bool banner;  // the selection scene showed the banner; the next experiment hides it

  void Awake() override;
  void Start() override;
  void SceneLoad(int scene);
  void Home(int scene);
  Routine PopupClose();
  void Bind(FieldBinder& b) override;
};

void ResetFrameworkRunState();
void RegisterFrameworkScripts(class ScriptRegistry& registry);

}  // namespace tl
