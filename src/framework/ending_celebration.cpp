// The celebration at the end of an experiment and the card that leads on.
#include "framework/ending_celebration.h"

#include "shell/game_manager.h"
#include "shell/stars.h"

namespace tl {

void EndingCelebration::Bind(FieldBinder& b) {
  b.Field("prize", prize);
  b.Field("panel", panel);
  b.Field("star", star);
  b.Field("frame", frame);
  b.Field("built", built);
  b.Field("confetti", confetti);
  b.Field("delay", delay);
  b.Field("fanfare", fanfare);
  b.Field("cheer", cheer);
  b.Field("celebrated", celebrated);
}

void EndingCelebration::Start() {
  celebrated = false;
  if (panel) panel->SetActive(false);
  // Drawn from the scene's own objects, so the card shows the build as the child left it.
  if (frame && frame->engine()) frame->engine()->SetShowcase(frame, built);
}

void EndingCelebration::Update() {
  if (celebrated || !prize || !prize->activeInHierarchy()) return;
  celebrated = true;
  // Kept before the show: a child who leaves during the confetti has finished all the same.
  tl::AwardStar(SceneManager::ActiveSceneIndex());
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
  // The star waits unseen (scale 0) until the card has opened.
  if (star) star->SetLocalScale({0, 0, star->localScale().z});
  // The card grows from nothing to its scene size with a little overshoot.
  const Vec3 size = panel->localScale();
  panel->SetLocalScale({0, 0, size.z});
  panel->SetActive(true);
  TweenRef pop = Scale(panel, size, kPopSeconds);
  pop.SetEase(Ease::OutBack);
  co_await pop;
  if (star) StartCoroutine(AwardStar());
}

Routine EndingCelebration::AwardStar() {
  GameObject* s = star;
  const Vec3 rest = s->localPosition();
  const float z = s->localScale().z;
  TweenRef grow = Scale(s, {1, 1, z}, kStarGrowSeconds);
  grow.SetEase(Ease::OutBack);
  co_await grow;
  TweenRef up = LocalMove(s, {rest.x, rest.y + kHopHeight, rest.z}, kHopSeconds);
  up.SetEase(Ease::OutQuad);
  co_await up;
  TweenRef down = LocalMove(s, rest, kHopSeconds);
  down.SetEase(Ease::InQuad);
  co_await down;
  co_await Scale(s, {1.18f, 0.82f, z}, kSquashSeconds);
  TweenRef settle = Scale(s, {1, 1, z}, kSquashSeconds * 1.5f);
  settle.SetEase(Ease::OutBack);
  co_await settle;
}

}  // namespace tl
