// The celebration at the end of an experiment and the card that leads on.
#include "framework/ending_celebration.h"

#include "shell/game_manager.h"

namespace tl {

void EndingCelebration::Bind(FieldBinder& b) {
  b.Field("prize", prize);
  b.Field("panel", panel);
  b.Field("confetti", confetti);
  b.Field("delay", delay);
  b.Field("fanfare", fanfare);
  b.Field("cheer", cheer);
  b.Field("celebrated", celebrated);
}

void EndingCelebration::Start() {
  celebrated = false;
  if (panel) panel->SetActive(false);
}

void EndingCelebration::Update() {
  if (celebrated || !prize || !prize->activeInHierarchy()) return;
  celebrated = true;
  StartCoroutine(Celebrate());
}

Routine EndingCelebration::Celebrate() {
  co_await Wait(delay);
  for (ParticleEffect* c : confetti)
    if (c) c->Play();
  if (GameManager* gm = GameManager::Instance()) {
    gm->OneShotSound(fanfare);
    gm->TaskSound(cheer);
  }
  if (!panel) co_return;
  // The card grows from nothing to its scene size with a little overshoot.
  const Vec3 size = panel->localScale();
  panel->SetLocalScale({0, 0, size.z});
  panel->SetActive(true);
  DoScale(panel, size, kPopSeconds).SetEase(Ease::OutBack);
}

}  // namespace tl
