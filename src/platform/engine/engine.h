// The engine: one frame of the game, in a fixed order, over the active scene and the objects
// kept across loads. Hosts feed it time and input events; game code reaches it through the
// facades at the bottom of this file (Time, Input, SceneManager, ...), like any 2D engine.
//
// Frame order: time; input; controls; scripts (Start, then Update, in scene order); physics;
// due routines and tween ends in time order, then running tweens; animation and particles;
// end of frame (removals, then a requested scene load).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/call_log.h"
#include "platform/core/seeded_random.h"
#include "platform/input/input_event.h"
#include "platform/render/render_backend.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/script.h"
#include "platform/settings/settings.h"
#include "platform/tween/tween.h"

namespace tl {

class SceneLoader;
class ScriptRegistry;

struct EngineConfig {
  std::string sceneDir;      // the scene files and build list
  std::string generatedDir;  // rasterised pictures and synthesised sounds
  std::string particleDir;   // particle presets
  bool loadAudio = true;     // false: no clip files are read (headless)
  bool checkFiles = false;   // scene loads fail on a clip file that does not exist
};

class Engine {
 public:
  Engine(EngineConfig config, const ScriptRegistry& registry, Settings& settings, AudioBackend& audio);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return current_; }
  // Tells engines apart over a run (an address may be taken again by a later engine): 1 up.
  uint64_t serial() const { return serial_; }

  // Services that live outside the engine; the ad service may be set after construction.
  void SetAds(AdService* ads) { ads_ = ads; }
  AdService* ads() const { return ads_; }
  Settings& settings() { return settings_; }
  AudioBackend& audio() { return audio_; }
  CallLog& callLog() { return log_; }
  const CallLog& callLog() const { return log_; }
  const ScriptRegistry& registry() const { return registry_; }
  const EngineConfig& config() const { return config_; }

  // --- scenes ---
  int SceneCount() const { return static_cast<int>(buildList_.size()); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  std::string ScenePath(int index) const;
  // Loads scene `index` now (start-up and tests). Throws SceneError on bad data.
  void LoadSceneNow(int index);
  // Requests a load at the end of the frame. Out-of-range numbers are a programming error.
  void RequestSceneLoad(int index);
  int ActiveSceneIndex() const { return activeScene_; }
  bool SceneLoadPending() const { return pendingScene_ >= 0; }

  // --- objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies `original` (a scene object or a prefab template) with its subtree, scripts and
  // fields; the copy's scripts Awake now and Start on the next frame.
  GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);
  void Destroy(GameObject* obj);  // at the end of the frame
  void DontDestroyOnLoad(GameObject* obj);
  GameObject* Resolve(ObjectHandle h) const;
  // Live objects of the active scene and the kept ones, in scene order (kept ones first).
  std::vector<GameObject*> AllObjects() const;
  GameObject* FindByTag(const std::string& tag) const;  // the first shown one
  // Every shown object with that tag, in scene order (kept ones first).
  std::vector<GameObject*> FindAllByTag(const std::string& tag) const;
  GameObject* FindById(const std::string& id) const;
  GameObject* FindByPath(const std::string& path) const;
  template <class T>
  T* FindScript() const {
    for (GameObject* o : AllObjects())
      if (T* t = o->GetScript<T>()) return t;
    return nullptr;
  }

  // --- the frame ---
  void Frame(double dt, const std::vector<InputEvent>& events);
  int64_t FrameCount() const { return clock_.frame; }
  // Builds what the frame shows into canvas.List() (sprites, texts, particles, then ads).
  void Draw(Canvas& canvas) const;
  // The pictures of the sprites the next frame would draw (culling aside), each once.
  std::vector<std::string> PicturesShown() const;
  // A showcase: the sprites of `subjects` and their subtrees, as they stand each frame, drawn a
  // second time fitted into `frame`'s sprite rectangle (one scale for both axes, centred), at the
  // frame's draw layer and order in place of the frame's own picture, while the frame is shown.
  // Drawing only: the subjects keep their place, colliders and scripts, and are still drawn where
  // they stand. A frame given again takes the new list; an empty list ends its showcase.
  void SetShowcase(GameObject* frame, const std::vector<GameObject*>& subjects);

  // --- time ---
  double gameTime() const { return clock_.frameTime; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  TweenManager& tweens() { return tweens_; }

  // --- input (the primary pointer: mouse or first finger) ---
  bool PointerDown() const { return pointerDown_; }
  bool PointerHeld() const { return pointerHeld_; }
  bool PointerUp() const { return pointerUp_; }
  Vec2 PointerScreen() const { return pointerScreen_; }
  bool BackReleased() const { return backUp_; }
  bool multiTouch() const { return multiTouch_; }
  void SetMultiTouch(bool on) { multiTouch_ = on; }

  // --- camera and screen ---
  void SetScreenSize(int w, int h) {
    viewport_.widthPx = w;
    viewport_.heightPx = h;
  }
  const Viewport& viewport() const { return viewport_; }
  float cameraAspect() const { return aspect_; }
  void SetCameraAspect(float a);
  Vec3 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec2 world) const { return viewport_.WorldToScreen(world); }

  // --- application ---
  bool reachable() const { return reachable_; }
  void SetReachable(bool r) { reachable_ = r; }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void OpenURL(const std::string& url);
  // Hands opened links to the device (desktop: the user's browser); unset: only logged.
  void SetUrlOpener(std::function<void(const std::string&)> f) { urlOpener_ = std::move(f); }
  // Every random draw of the game (the gate's question, the race's lanes, the ad card's pick)
  // comes from this one seeded source, so that a seed replays a run exactly.
  int RandomRange(int minInclusive, int maxExclusive) { return random_.Range(minInclusive, maxExclusive); }
  void SeedRandom(uint64_t seed) { random_.Seed(seed); }
  uint64_t randomSeed() const { return random_.seed(); }

  // A clip by name under the generated audio folder (loaded once).
  ClipId LoadClip(const std::string& name);

 private:
  friend class SceneLoader;
  // Takes an object the loader made: into the active scene, or kept aside as a prefab template.
  void AdoptObject(std::unique_ptr<GameObject> obj, bool isTemplate);
  void RegisterObject(GameObject* obj);
  void UnloadScene();
  void AwakeObjects(const std::vector<GameObject*>& objs);
  void StepInput(const std::vector<InputEvent>& events);
  void StepControls();
  // Its phases: a press finds its control, scroll view and script collider; then a held or
  // released pointer drags the view, clicks the control and reaches the collider's scripts.
  void TakePress(Vec2 at);
  void StepScrollDrag(Vec2 world);
  void DragScroll(GameObject& view, Vec2 world);
  void ReleaseControl(Vec2 world);
  void StepColliderPointer();
  void StepScripts();
  void StepPhysics();
  void StepTimed();
  void StepAnimation();
  void EndOfFrame();
  // Clears the declared fields of the scripts on `holders` that point at `gone` (objects about to
  // be freed), their components or their scripts.
  void ForgetInFields(const std::vector<GameObject*>& gone, const std::vector<GameObject*>& holders);
  void DestroyNow(GameObject* obj);
  void OnDeactivated(GameObject* obj);
  void OnShown(GameObject* obj);
  // Effects that play on show, of objects just made that are shown.
  void PlayShownEffects(const std::vector<GameObject*>& made);
  std::vector<GameObject*> ActiveRunOrder() const;
  friend class GameObject;

  void ReadBuildList();

  EngineConfig config_;
  const ScriptRegistry& registry_;
  Settings& settings_;
  AudioBackend& audio_;
  AdService* ads_ = nullptr;
  CallLog log_;

  std::vector<std::string> buildList_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  std::unique_ptr<SceneLoader> loader_;  // of the active scene: ids, prefab templates
  std::vector<std::unique_ptr<GameObject>> sceneObjects_;
  std::vector<std::unique_ptr<GameObject>> keptObjects_;
  std::vector<std::unique_ptr<GameObject>> templates_;  // prefab templates, never in a scene
  int64_t nextSceneOrder_ = 0;
  struct Showcase {
    ObjectRef frame;
    std::vector<ObjectRef> subjects;
  };
  std::vector<Showcase> showcases_;  // their objects' removal ends them (see Draw)
  bool building_ = false;            // the loader is making objects: no show events yet

  std::vector<GameObject*> slots_;
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> freeSlots_;

  Clock clock_;
  Scheduler scheduler_;
  TweenManager tweens_;
  double unscaledTime_ = 0;
  float deltaTime_ = 0, unscaledDelta_ = 0, timeScale_ = 1;

  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false, backUp_ = false;
  Vec2 pointerScreen_;
  Vec2 pressScreen_;  // where this frame's press went down
  bool multiTouch_ = true;
  int primaryPointer_ = -1;
  std::vector<InputEvent> pendingInput_;  // events for later frames: one press or release a frame
  ObjectHandle pressedControl_;           // button or touch catcher that took the current press
  ObjectHandle dragScroll_;               // scroll view being dragged
  ObjectHandle mouseTarget_;              // object whose collider took the current press
  Vec2 pressStart_;

  // Overlapping pairs by whole handle (slot and generation): an object that takes a freed slot
  // is a new pair.
  std::map<std::pair<uint64_t, uint64_t>, bool> contacts_;

  Viewport viewport_;
  float aspect_ = 1.5f;
  bool reachable_ = true;
  bool quitRequested_ = false;
  std::function<void(const std::string&)> urlOpener_;
  SeededRandom random_;
  std::map<std::string, ClipId> clips_;
  int nextChannel_ = 0;
  std::optional<Color> clearColor_;  // the active scene's background, read when the scene loads

  const uint64_t serial_ = ++made_;
  static Engine* current_;
  static inline uint64_t made_ = 0;
};

// --- facades for game code ---------------------------------------------------------------

struct Time {
  static float deltaTime() { return Engine::Current()->deltaTime(); }
  static float unscaledDeltaTime() { return Engine::Current()->unscaledDeltaTime(); }
  static double time() { return Engine::Current()->gameTime(); }
  static double unscaledTime() { return Engine::Current()->unscaledTime(); }
  static float timeScale() { return Engine::Current()->timeScale(); }
  static void SetTimeScale(float s) { Engine::Current()->SetTimeScale(s); }
};

struct Input {
  // Button 0: the primary pointer (left mouse button or first finger).
  static bool GetMouseButtonDown(int) { return Engine::Current()->PointerDown(); }
  static bool GetMouseButton(int) { return Engine::Current()->PointerHeld(); }
  static bool GetMouseButtonUp(int) { return Engine::Current()->PointerUp(); }
  static Vec2 mousePosition() { return Engine::Current()->PointerScreen(); }
  static bool GetBackKeyUp() { return Engine::Current()->BackReleased(); }
  static void SetMultiTouchEnabled(bool on) { Engine::Current()->SetMultiTouch(on); }
};

struct Camera {
  static Vec3 ScreenToWorldPoint(Vec2 screen) { return Engine::Current()->ScreenToWorld(screen); }
  static void SetAspect(float a) { Engine::Current()->SetCameraAspect(a); }
  static float aspect() { return Engine::Current()->cameraAspect(); }
};

struct SceneManager {
  static void LoadScene(int index) { Engine::Current()->RequestSceneLoad(index); }
  static int ActiveSceneIndex() { return Engine::Current()->ActiveSceneIndex(); }
};

struct Application {
  static void Quit() { Engine::Current()->Quit(); }
  static void OpenURL(const std::string& url) { Engine::Current()->OpenURL(url); }
  static bool IsReachable() { return Engine::Current()->reachable(); }
};

struct PlayerPrefs {
  static bool HasKey(const std::string& k) { return Engine::Current()->settings().HasKey(k); }
  static int GetInt(const std::string& k, int d = 0) { return Engine::Current()->settings().GetInt(k, d); }
  static void SetInt(const std::string& k, int v) { Engine::Current()->settings().SetInt(k, v); }
};

struct Random {
  static int Range(int minInclusive, int maxExclusive) {
    return Engine::Current()->RandomRange(minInclusive, maxExclusive);
  }
};

// The advertising service as game code calls it; each call is harmless when none is set.
struct Ads {
  static void Initialize();
  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial();
  static bool Initialized();  // false without a service
};

inline GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr) {
  return Engine::Current()->Instantiate(original, parent);
}
inline void Destroy(GameObject* obj) { Engine::Current()->Destroy(obj); }
inline void DontDestroyOnLoad(GameObject* obj) { Engine::Current()->DontDestroyOnLoad(obj); }
template <class T>
T* FindObjectOfType() {
  return Engine::Current()->FindScript<T>();
}
inline GameObject* FindWithTag(const std::string& tag) { return Engine::Current()->FindByTag(tag); }
inline std::vector<GameObject*> FindAllWithTag(const std::string& tag) { return Engine::Current()->FindAllByTag(tag); }

// Playing clips on an audio source (an object's audio channel).
struct Audio {
  static void PlayOneShot(AudioSource* source, const AudioClip& clip);
  static void PlayLoop(AudioSource* source, const AudioClip& clip);  // replaces what loops there
  static void Stop(AudioSource* source);
};

// Tweens on an object, from its current value to `to` over `seconds` of game time.
TweenRef DoMove(GameObject* obj, Vec3 to, float seconds);
TweenRef DoLocalMove(GameObject* obj, Vec3 to, float seconds);
TweenRef DoRotate(GameObject* obj, Vec3 eulerTo, float seconds);
TweenRef DoLocalRotate(GameObject* obj, Vec3 eulerTo, float seconds);
TweenRef DoScale(GameObject* obj, Vec3 to, float seconds);
TweenRef DoColor(GameObject* obj, Color to, float seconds);  // sprite or text tint
TweenRef DoFade(GameObject* obj, float alpha, float seconds);
void KillTweens(GameObject* obj);  // ends every tween on it without callbacks

// The same tweens for routines: each starts at once, like its Do* twin, and `co_await` on it
// resumes the routine at the tween's end (see tween.h: a tween that ends otherwise ends the
// routine).
[[nodiscard]] TweenRef Move(GameObject* obj, Vec3 to, float seconds);
[[nodiscard]] TweenRef LocalMove(GameObject* obj, Vec3 to, float seconds);
[[nodiscard]] TweenRef Rotate(GameObject* obj, Vec3 eulerTo, float seconds);
[[nodiscard]] TweenRef LocalRotate(GameObject* obj, Vec3 eulerTo, float seconds);
[[nodiscard]] TweenRef Scale(GameObject* obj, Vec3 to, float seconds);
[[nodiscard]] TweenRef Fade(GameObject* obj, float alpha, float seconds);
[[nodiscard]] TweenRef Tint(GameObject* obj, Color to, float seconds);

}  // namespace tl
