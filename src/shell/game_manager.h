// The one persistent services object: the four audio channels, the clip lists and the particle
// effects by index, and the experiment last chosen. Every sound and effect of the game goes
// through its five operations.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace tl {

class GameManager : public Script {
  TL_SCRIPT(GameManager)

 public:
  AudioSource* oneShotSound = nullptr;  // effects: overlapping one-shots
  AudioSource* task = nullptr;          // spoken instructions and praise
  AudioSource* audioSource = nullptr;   // first loop channel
  AudioSource* fireAudio = nullptr;     // second loop channel
  std::vector<AudioClip> audioClip;     // effect clips, also the loops
  std::vector<AudioClip> taskSound;     // task clips
  std::vector<ParticleEffect*> paricleSystem;
  int pageer = 2;  // scene number of the experiment last chosen

  // Kept for the whole run, reset only when the program starts.
  static bool showAds;        // set by every scene change made inside the app
  static bool Ads_Intialize;  // true until the ad service was initialised in this run

  // The services object, found once and cached; null before the menu has made it.
  static GameManager* Instance();

  void OneShotSound(int index);
  void TaskSound(int index);
  void AudioSourceLoop(int index, bool isActive);
  void AudioFireLoop(int index, bool isActive);
  void Particles(int index, float x, float y);
  void SceneLoad(int scene);

  void Bind(FieldBinder& b) override;

  // The highest indices the game uses in each list.
  static constexpr size_t kEffectClips = 28, kTaskClips = 15, kParticleEffects = 10;

 private:
  void Loop(AudioSource* channel, const char* call, int index, bool isActive);
  static ObjectHandle instance_;
};

}  // namespace tl
