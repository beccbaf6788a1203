// The end of an experiment: when the prize of the last step has landed on the table, confetti, a
// fanfare and a cheer, then a card pops up with two big controls, back to the experiments and
// play again, so a child who has finished is never left wondering what to do next.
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
  std::vector<ParticleEffect*> confetti;  // played together over the table
  float delay = 1.2f;                     // the prize's flight onto the table
  int fanfare = 10;                       // effect sound of the celebration
  int cheer = 7;                          // task sound: the character's "You did it!"

  // --- runtime ---
  bool celebrated = false;  // the show has started; it runs once per scene start

  static constexpr float kPopSeconds = 0.45f;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void Update() override;

 private:
  Routine Celebrate();
};

}  // namespace tl
