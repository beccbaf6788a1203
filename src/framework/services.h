// The services object's sounds and effects as game code calls them: by named cue (shell/cues.h),
// and harmless when there is no services object (a scene opened directly, a test rig).
#pragma once

#include "platform/engine/engine.h"
#include "shell/cues.h"
#include "shell/game_manager.h"

namespace tl {

inline void Sound(int sfxIndex) {
  if (GameManager* gm = GameManager::Instance()) gm->OneShotSound(sfxIndex);
}
inline void Task(int taskIndex) {
  if (GameManager* gm = GameManager::Instance()) gm->TaskSound(taskIndex);
}
// The first loop channel (AudioSourceLoop) and the second (AudioFireLoop).
inline void Loop(int loopIndex, bool on) {
  if (GameManager* gm = GameManager::Instance()) gm->AudioSourceLoop(loopIndex, on);
}
inline void FireLoop(int loopIndex, bool on) {
  if (GameManager* gm = GameManager::Instance()) gm->AudioFireLoop(loopIndex, on);
}
inline void Effect(int fxIndex, Vec2 at = {}) {
  if (GameManager* gm = GameManager::Instance()) gm->Particles(fxIndex, at.x, at.y);
}
// At an object's world position; nothing when the object is missing.
inline void EffectAt(int fxIndex, const GameObject* o) {
  if (o) Effect(fxIndex, o->position().xy());
}

}  // namespace tl
