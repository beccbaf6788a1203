// Scene start of the experiment and selection scenes, their scene changes, and the fields the
// scene files fill.
#include "framework/game_controller.h"

#include "framework/drag_drop.h"
#include "framework/ending_celebration.h"
#include "framework/experiment_kit.h"
#include "framework/s2_paper_circuit.h"
#include "framework/services.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/scene/script_registry.h"
#include "shell/experiment_table.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"

namespace tl {

// Connects the controller to its scene file and handles scene entry and exit. Bind ties fields and
// named operations to members, Start then acts by scene, and SceneLoad and Home leave it. The flag
// below is static because it carries a fact from one scene's controller to the next: the selection
// scene raises it, the next other scene hides the banner and lowers it, and a run reset clears it.
bool GameController::banner = false;

namespace {}

void GameController::Bind(FieldBinder& b) {
  BindExperimentScript(b, "exp1", exp1);
  BindExperimentScript(b, "exp3", exp3);
  BindExperimentScript(b, "exp4", exp4);
  BindExperimentScript(b, "exp7", exp7);
  BindExperimentScript(b, "exp9", exp9);
  b.Field("TextScript", TextScript);
  // ListMinimum passes the count the active kit declares. A kit with .Items = 11 uses indices up
  // to 10, so 11 is passed here; with no active kit it is 0.
  b.Field("Items", Items, ListMinimum("Items"));
  b.Field("pos", pos, ListMinimum("pos"));
  b.Field("pos1", pos1, ListMinimum("pos1"));
  b.Field("rot", rot, ListMinimum("rot"));
  b.Field("indePos", indePos, ListMinimum("indePos"));
  b.Field("Btn", Btn, ListMinimum("Btn"));
  b.Field("Items2", Items2, ListMinimum("Items2"));
  b.Field("character", character, ListMinimum("character"));
  b.Field("text", text, ListMinimum("text"));
  b.Field("arrowIndicator", arrowIndicator);
  b.Field("handIndicator", handIndicator);
  b.Field("hand", hand);
  b.Field("drone", drone);
  b.Field("flying_Btn", flying_Btn);
  b.Field("popup", popup);
  // The closure keeps its own operation value instead of a reference to the loop's row, because it
  // runs on later presses. Every row is bound in every scene, and the name alone decides which kit
  // answers.
  b.Field("dialog", dialog);
  b.Field("centerObj", centerObj);
  b.Field("scroll", scroll);
  b.Field("indicatorPos", indicatorPos);
  b.Field("stick_Counter", stick_Counter);
  b.Field("item_Counter", item_Counter);
  b.Field("isfireBtn", isfireBtn);
  b.Field("isActive", isActive);
  b.Field("isCharacter", isCharacter);
  b.Field("movePos", movePos);
  b.Field("indicatorPos1", indicatorPos1);

  b.Method("SceneLoad", this, &GameController::SceneLoad);
  b.Method("Home", this, &GameController::Home);
  b.Method("FlyingDrone", this, &GameController::FlyingDrone);
  // Each experiment's step buttons call the operation its table row names.
  for (const ExperimentRow& row : Experiments().rows())
    b.MethodInt(row.operation, [this, operation = row.operation](int id) { CollectItem(operation, id); });
}

void GameController::Awake() { Camera::SetAspect(1.5f); }

void GameController::Start() {
  // The early return keeps the popup and the banner hiding below out of the selection scene.
  if (SceneManager::ActiveSceneIndex() == kSelectionScene) {
    banner = true;
    Ads::ShowBanner();
    Ads::ShowInterstitial();
    Debug::Log("ads");
    return;
  }
  if (popup) popup->SetActive(true);
  StartCoroutine(PopupClose());
  // Lowering the flag makes the hide happen once per visit to the selection scene.
  if (banner) {
    banner = false;
    Ads::HideBanner();
  }
}

void GameController::SceneLoad(int scene) {
  GameManager::showAds = true;
  if (scene == kSelectionScene) {
    SceneManager::LoadScene(kSelectionScene);  // pageer keeps the experiment just left
  } else {
    // Any other scene is reached through the loading scene: its index goes into pageer and
    // LoadingScene::sceneIndex, while kLoadingScene is what gets loaded.
    if (GameManager* gm = GameManager::Instance()) gm->pageer = scene;
    LoadingScene::sceneIndex = scene;
    SceneManager::LoadScene(kLoadingScene);
  }
  // Reached from both branches, so both loops are stopped whichever scene was asked for.
  if (GameManager* gm = GameManager::Instance()) {
    gm->AudioFireLoop(loop::Stop, false);
    gm->AudioSourceLoop(loop::Stop, false);
  }
}

// Unlike SceneLoad, this loads the scene directly and leaves pageer and the sound loops as they
// are.
void GameController::Home(int scene) {
  SceneManager::LoadScene(scene);
  GameManager::showAds = true;
}

void ResetFrameworkRunState() { GameController::banner = false; }
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kFrameworkReset = RunState::OnReset(ResetFrameworkRunState);

void RegisterFrameworkScripts(ScriptRegistry& registry) {
  registry.Add<GameController>();
  registry.Add<S2_PaperCircuit>();
  registry.Add<DragDrop>();
  registry.Add<EndingCelebration>();
}

}  // namespace tl
