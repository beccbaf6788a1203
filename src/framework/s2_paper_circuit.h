// Narration: types one line at a time into the dialog bubble while the character talks, closes
// the bubble, walks the character out, and hands off to the next thing the player may do.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace tl {

class GameController;

class S2_PaperCircuit : public Script {
  TL_SCRIPT(S2_PaperCircuit)

 public:
  GameController* selection = nullptr;
  Script* exp9 = nullptr;         // the scene's experiment script, where its hand-offs use it
  Script* exp10 = nullptr;        // (under the field name its scene uses)
  TextLabel* Infotext = nullptr;  // the label inside the bubble
  std::string MyAutoType;         // the line to type next ("" = none)

  void Start() override;
  // Starts TextShow(id) for the text in MyAutoType.
  void ShowText(int id);
  Routine TextShow(int id);
  // The shared way to start a line: the character walks in, the bubble grows, line `line` of
  // text `textIndex` is typed with the talking routine and the typing sound.
  void NarrationStep(int textIndex, int line);
  // The hand-off that most lines have: step button `id` shows and animates.
  void ShowStepButton(int id);

  void Bind(FieldBinder& b) override;

 private:
  // The character walks in, the bubble grows, then line `line` types.
  Routine WalkIn(int line);
  void HandOff(int id);
};

}  // namespace tl
