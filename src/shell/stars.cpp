// The stars of finished experiments in the stored settings.
#include "shell/stars.h"

#include "platform/engine/engine.h"

namespace tl {

bool HasStar(int scene) { return PlayerPrefs::GetInt(StarKey(scene)) >= 1; }

void AwardStar(int scene) {
  if (scene < kFirstExperimentScene || scene > kLastExperimentScene || HasStar(scene)) return;
  PlayerPrefs::SetInt(StarKey(scene), 1);
}

}  // namespace tl
