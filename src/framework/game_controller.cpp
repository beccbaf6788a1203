// Scene start of the experiment and selection scenes, and their scene changes.
#include "framework/game_controller.h"

#include "platform/core/log.h"
#include "platform/scene/script_registry.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"

namespace tl {

bool GameController::banner = false;

namespace {
constexpr int kSelectionScene = 2;
}

void GameController::Bind(FieldBinder& b) {
  b.Field("popup", popup);
  b.Method("SceneLoad", this, &GameController::SceneLoad);
  b.Method("Home", this, &GameController::Home);
}

void GameController::Awake() { Camera::SetAspect(1.5f); }

void GameController::Start() {
  if (SceneManager::ActiveSceneIndex() == kSelectionScene) {
    banner = true;
    Ads::ShowBanner();
    Ads::ShowInterstitial();
    Debug::Log("ads");
    return;
  }
  if (popup) popup->SetActive(true);
  StartCoroutine(PopupClose());
  if (banner) {
    banner = false;
    Ads::HideBanner();
  }
}

Routine GameController::PopupClose() {
  co_await Wait(3.0);
  if (popup && popup->animator()) popup->animator()->Play("PopupClose");
  co_await Wait(1.0);
}

void GameController::SceneLoad(int scene) {
  GameManager::showAds = true;
  if (scene == kSelectionScene) {
    SceneManager::LoadScene(kSelectionScene);  // pageer keeps the experiment just left
  } else {
    if (GameManager* gm = GameManager::Instance()) gm->pageer = scene;
    LoadingScene::sceneIndex = scene;
    SceneManager::LoadScene(0);
  }
  if (GameManager* gm = GameManager::Instance()) {
    gm->AudioFireLoop(0, false);
    gm->AudioSourceLoop(0, false);
  }
}

void GameController::Home(int scene) {
  SceneManager::LoadScene(scene);
  GameManager::showAds = true;
}

void ResetFrameworkRunState() { GameController::banner = false; }

void RegisterFrameworkScripts(ScriptRegistry& registry) { registry.Add<GameController>(); }

}  // namespace tl
