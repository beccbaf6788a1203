// The end of an experiment: when the prize of the last step has landed on the table, confetti, a
// fanfare and a cheer; the room dims and a card pops up in the middle of the view showing what the
// child made (the engine draws the build itself again inside the card's frame), a star that lands
// with a little bounce, and two big controls, back to the experiments and play again, so a child
// who has finished is never left wondering what to do next. The star is stored at once (see
// shell/stars.h) and shows on the carousel from then on.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace tl {

class EndingCelebration : public Script {
  TL_SCRIPT(EndingCelebration)

 public:
  // --- set in the scene ---
  GameObject* prize = nullptr;            // shown by the last step; its landing starts the show
  GameObject* panel = nullptr;            // the card with the way back, hidden until the end
  GameObject* star = nullptr;             // on the card; awarded once the card has opened
  GameObject* frame = nullptr;            // on the card: the picture area that shows what was made
  std::vector<GameObject*> built;         // what the child made, shown in `frame` as it stands
  std::vector<ParticleEffect*> confetti;  // played together, behind the card
  float delay = 1.2f;                     // the prize's flight onto the table
  int fanfare = 10;                       // effect sound of the celebration
  int cheer = 7;                          // task sound: the character's "You did it!"

  // --- runtime ---
  bool celebrated = false;  // the show has started; it runs once per scene start

  static constexpr float kPopSeconds = 0.45f;
  // The star: it grows in, hops up kHopHeight world units and lands with a squash.
  static constexpr float kStarGrowSeconds = 0.35f;
  static constexpr float kHopHeight = 0.35f;
  static constexpr float kHopSeconds = 0.18f;
  static constexpr float kSquashSeconds = 0.1f;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void Update() override;

 private:
  Routine Celebrate();
  Routine AwardStar();
};

}  // namespace tl
