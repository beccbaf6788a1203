// Start-up scene flow: loading bar, privacy consent, exit panel, and the ad calls tied to them.
#include "shell/language.h"
#include "shell/scene_flow.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/engine/scene_packages.h"
#include "platform/scene/script_registry.h"
#include "shell/game_manager.h"
#include "shell/grown_up_gate.h"
#include "shell/package_notice.h"
#include "shell/rate_us_script.h"
#include "shell/scroll_snap_rect.h"
#include "shell/sound_switches.h"

namespace tl {

int LoadingScene::sceneIndex = kMenuScene;
bool MainScript::is_Create = false;

void LoadingScene::Bind(FieldBinder& b) {
  b.Field("FillingBar", FillingBar);
  b.Field("LoadingBg", LoadingBg);
  b.Field("numText", numText);
  b.Field("adsText", adsText);
  b.Field("isOk", isOk);
}

void LoadingScene::Start() {
  Camera::SetAspect(1.5f);
  // The flag reads true while the ad service is still to be started, so the banner waits until it
  // is false.
  if (!GameManager::Ads_Intialize) Ads::ShowBanner();
  // Exactly one label shows: adsText until the first scene change sets showAds, numText from then
  // on.
  if (numText) numText->SetActive(GameManager::showAds);
  if (adsText) adsText->SetActive(!GameManager::showAds);
  isOk = true;
  // Fetched while the bar fills (the browser); everywhere else every scene is there already.
  ScenePackages::Request(sceneIndex);
  // Moves a fresh consent from 1 to 2. The menu tests only that the key exists, so both values
  // count as consent.
  if (PlayerPrefs::GetInt("PRIVACY") == 1) {
    PlayerPrefs::SetInt("PRIVACY", 2);
    Debug::Log("Load");
  }
}

void LoadingScene::Update() {
  if (!isOk) return;
  if (LoadingBg) LoadingBg->SetActive(true);
  Sprite* bar = FillingBar ? FillingBar->sprite() : nullptr;
  if (!bar) return;
  const double w = bar->size.x;
  const PackageState pictures = ScenePackages::State(sceneIndex);
  // One unit per second, but never ahead of what has arrived: on a slow network the bar shows
  // the download, not a full bar that waits.
  const double received = pictures == PackageState::Fetching ? ScenePackages::Received(sceneIndex) : 1.0;
  if (w < static_cast<float>(kFullWidth)) {  // the width is kept as a float: full is full
    const double next = w + Time::deltaTime();
    bar->size.x = static_cast<float>(received < 1.0 ? std::max(w, std::min(next, kFullWidth * received)) : next);
    return;
  }
  bar->size.x = static_cast<float>(kFullWidth);
  if (pictures == PackageState::Fetching) return;  // everything arrived, being unpacked
  isOk = false;
  if (pictures == PackageState::Failed) {
    // Back to the selection, on the experiment's own page (the carousel opens on page pageer - 2),
    // which says it needs the internet once.
    Debug::Log("scene " + std::to_string(sceneIndex) + " could not be fetched");
    if (GameManager* gm = GameManager::Instance()) gm->pageer = sceneIndex - 1;
    SceneManager::LoadScene(kSelectionScene);
    GameManager::showAds = true;
    Ads::HideBanner();
    return;
  }
  SceneManager::LoadScene(sceneIndex);
  GameManager::showAds = true;
  Ads::ShowInterstitial();
  Ads::HideBanner();
}

void MainScript::Bind(FieldBinder& b) {
  b.Field("game_Manager", game_Manager);
  b.Field("exit_Panel", exit_Panel);
  b.Field("privacy_Policy", privacy_Policy);
  b.Field("start_Privacy", start_Privacy);
  b.Field("privacyLink", privacyLink);
  b.Field("gate", gate);
  b.Method("PrivacyOk", this, &MainScript::PrivacyOk);
  b.Method("ExitGame", this, &MainScript::ExitGame);
  b.Method("SceneLoad", this, &MainScript::SceneLoad);
  b.Method("PrivacyPolicy", this, &MainScript::PrivacyPolicy);
  b.Method("OpenPrivacyLink", this, &MainScript::OpenPrivacyLink);
}

void MainScript::Start() {
  Ads::ShowBanner();
  const bool consented = PlayerPrefs::HasKey("PRIVACY");
  if (!consented && start_Privacy) start_Privacy->SetActive(true);
  // Offline, the consent panel can still show, but the ad service is left for a later menu start.
  if (Application::IsReachable()) {
    if (!consented) {
      Debug::Log("Not initialize");
    } else if (GameManager::Ads_Intialize) {
      Ads::Initialize();
      PlayerPrefs::SetInt("PRIVACY", 1);
      Debug::Log("initialize");
      GameManager::Ads_Intialize = !Ads::Initialized();
    }
  }
  Input::SetMultiTouchEnabled(false);
  Camera::SetAspect(1.5f);
  // The menu starts again on each visit, while the services object survives scene changes; without
  // this flag every visit would add another copy.
  if (!is_Create && game_Manager) {
    GameObject* services = Instantiate(game_Manager);
    DontDestroyOnLoad(services);
    is_Create = true;
  }
}

void MainScript::Update() {
  const bool privacyShown = start_Privacy && start_Privacy->activeInHierarchy();
  const bool policyShown = privacy_Policy && privacy_Policy->activeInHierarchy();
  // The back key offers the exit only when neither privacy panel is on screen.
  if (!privacyShown && !policyShown && Input::GetBackKeyUp() && exit_Panel) exit_Panel->SetActive(true);
}

void MainScript::PrivacyOk() {
  // Once the ad service runs, this only hides the panel. Otherwise consent is stored before the
  // service starts, so it holds even if the start fails.
  if (GameManager::Ads_Intialize) {
    PlayerPrefs::SetInt("PRIVACY", 1);
    PlayerPrefs::SetInt("ConsentSet", 1);
    Ads::Initialize();
    // Only a service that really started counts: pressed offline, the next menu start tries again.
    GameManager::Ads_Intialize = !Ads::Initialized();
    Debug::Log("initialize");
  }
  if (start_Privacy) start_Privacy->SetActive(false);
}

// True quits the app; false just closes the exit panel.
void MainScript::ExitGame(bool is_Active) {
  if (is_Active)
    Application::Quit();
  else if (exit_Panel)
    exit_Panel->SetActive(false);
}

void MainScript::SceneLoad(int scene) {
  if (GameManager* gm = GameManager::Instance()) gm->pageer = scene;
  LoadingScene::sceneIndex = kSelectionScene;
  GameManager::showAds = true;
  Ads::HideBanner();
  SceneManager::LoadScene(kLoadingScene);
}

void MainScript::PrivacyPolicy(bool show) {
  if (privacy_Policy) privacy_Policy->SetActive(show);
}

void MainScript::OpenPrivacyLink() {
  if (!privacyLink.empty()) OpenLinkThrough(gate, privacyLink);
}

void ResetShellRunState() {
  LoadingScene::sceneIndex = kMenuScene;
  MainScript::is_Create = false;
  GameManager::showAds = false;
  GameManager::Ads_Intialize = true;
  RateUsScript::iterationCounter = 0;
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kShellReset = RunState::OnReset(ResetShellRunState);
}  // namespace

void RegisterShellScripts(ScriptRegistry& registry) {
  registry.Add<LoadingScene>();
  registry.Add<MainScript>();
  registry.Add<GameManager>();
  registry.Add<ScrollSnapRect>();
  registry.Add<CarouselMarks>();
  registry.Add<GrownUpGate>();
  registry.Add<RateUsScript>();
  registry.Add<SoundSwitch>();
  registry.Add<PackageNotice>();
  registry.Add<LanguagePanel>();
}

}  // namespace tl
