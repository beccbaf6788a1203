// Sounds and particle effects by index, each call recorded in the call log.
#include "shell/game_manager.h"

#include "platform/core/log.h"

namespace tl {

// Plays sounds and particle effects chosen by index from lists bound to scene data. Each play call
// is logged first, then its index is checked, and a bad one gives a warning and no playback.
// Callers reach the manager through Instance, which keeps a handle rather than a pointer.
bool GameManager::showAds = false;
bool GameManager::Ads_Intialize = true;
ObjectHandle GameManager::instance_;

// The handle is resolved on every call, so a manager that has gone leads to a new search instead
// of a stale pointer. When none is found the handle is emptied and the next call searches again.
GameManager* GameManager::Instance() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (GameObject* o = e->Resolve(instance_))
    if (GameManager* gm = o->GetScript<GameManager>()) return gm;
  GameManager* gm = e->FindScript<GameManager>();
  instance_ = gm ? gm->gameObject()->handle() : ObjectHandle{};
  return gm;
}

void GameManager::Bind(FieldBinder& b) {
  b.Field("oneShotSound", oneShotSound);
  b.Field("task", task);
  b.Field("audioSource", audioSource);
  b.Field("fireAudio", fireAudio);
  // These list names must match the game-manager prefab's, spelling included.
  b.Field("audioClip", audioClip, kEffectClips);
  b.Field("taskSound", taskSound, kTaskClips);
  b.Field("paricleSystem", paricleSystem, kParticleEffects);
  b.Field("pageer", pageer);
  b.Method("SceneLoad", this, &GameManager::SceneLoad);
}

namespace {
// A negative index is as much a fault of the scene data as one past the end, and warns the same.
bool InRange(int index, size_t size, const char* call) {
  // With 28 entries, 27 passes and 28 warns; an empty list refuses every index.
  if (index >= 0 && static_cast<size_t>(index) < size) return true;
  Debug::Warn(std::string(call) + "(" + std::to_string(index) + "): the list has " + std::to_string(size) + " entries");
  return false;
}
std::string Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

void GameManager::OneShotSound(int index) {
  Engine::Current()->callLog().Add("OneShotSound", {std::to_string(index)});
  if (!InRange(index, audioClip.size(), "OneShotSound")) return;
  Audio::PlayOneShot(oneShotSound, audioClip[static_cast<size_t>(index)]);
}

void GameManager::TaskSound(int index) {
  Engine::Current()->callLog().Add("TaskSound", {std::to_string(index)});
  if (!InRange(index, taskSound.size(), "TaskSound")) return;
  Audio::PlayOneShot(task, taskSound[static_cast<size_t>(index)]);
}

// The index is checked only when starting, so stopping with an index outside the list gives no
// warning.
void GameManager::Loop(AudioSource* channel, const char* call, int index, bool isActive) {
  Engine::Current()->callLog().Add(call, {std::to_string(index), Flag(isActive)});
  if (!isActive) {
    Audio::Stop(channel);  // the index does not matter when stopping
    return;
  }
  if (!InRange(index, audioClip.size(), call)) return;
  Audio::PlayLoop(channel, audioClip[static_cast<size_t>(index)]);
}

void GameManager::AudioSourceLoop(int index, bool isActive) { Loop(audioSource, "AudioSourceLoop", index, isActive); }
void GameManager::AudioFireLoop(int index, bool isActive) { Loop(fireAudio, "AudioFireLoop", index, isActive); }

void GameManager::Particles(int index, float x, float y) {
  Engine::Current()->callLog().Add("Particles", {std::to_string(index), LogNumber(x), LogNumber(y)});
  if (!InRange(index, paricleSystem.size(), "Particles")) return;
  ParticleEffect* effect = paricleSystem[static_cast<size_t>(index)];
  // An empty slot inside the list is skipped without a warning, though the call is already logged.
  if (!effect) return;
  // One effect object per index: a second call moves it.
  effect->Owner()->SetPosition({x, y, 0});
  effect->Play();
}

void GameManager::SceneLoad(int scene) {
  // Static, so the flag outlives the manager object when the scene changes.
  showAds = true;
  SceneManager::LoadScene(scene);
}

}  // namespace tl
