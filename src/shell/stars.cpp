// The stars of finished experiments in the stored settings.
#include "shell/stars.h"

#include "platform/engine/engine.h"
#include "shell/experiment_table.h"

namespace tl {

bool HasStar(int scene) { return PlayerPrefs::GetInt(StarKey(scene)) >= 1; }

void AwardStar(int scene) {
  if (!Experiments().ForScene(scene) || HasStar(scene)) return;
  PlayerPrefs::SetInt(StarKey(scene), 1);
}

}  // namespace tl
