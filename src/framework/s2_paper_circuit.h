// Narration: types one line at a time into the dialog bubble while the character talks, closes
// the bubble, walks the character out, and hands off to the next thing the player may do.
// The voice reads each line aloud as it types; a tap on the character or the bubble reads it again.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace tl {

class GameController;

// The clip that speaks a narration line: "voice/" and 16 lowercase hex digits of the FNV-1a 64-bit
// hash of the text's bytes, the name tools/voicelines gives the clip it has made for the line.
std::string VoiceClipName(std::string_view text);

class S2_PaperCircuit : public Script {
  TL_SCRIPT(S2_PaperCircuit)

 public:
  GameController* selection = nullptr;
  Script* exp9 = nullptr;         // the scene's experiment script, where its hand-offs use it
  Script* exp10 = nullptr;        // (under the field name its scene uses)
  TextLabel* Infotext = nullptr;  // the label inside the bubble
  std::string MyAutoType;         // the line to type next ("" = none)

  ~S2_PaperCircuit() override;  // a line still speaking stops with the scene
  void Start() override;
  void Update() override;
  // Starts TextShow(id) for the text in MyAutoType.
  void ShowText(int id);
  Routine TextShow(int id);
  // The shared way to start a line: the character walks in, the bubble grows, line `line` of
  // text `textIndex` is typed with the talking routine and the typing sound.
  void NarrationStep(int textIndex, int line);
  // The hand-off that most lines have: step button `id` shows and animates.
  void ShowStepButton(int id);
  // Speaks the line in the bubble again from its start; nothing while the bubble is closed.
  void SpeakAgain();
  // The line in the bubble, "" while it is closed.
  const std::string& lineShown() const { return lineShown_; }

  // The typing loop plays at this share of its volume while the voice speaks.
  static constexpr float kTypingDuck = 0.3f;

  void Bind(FieldBinder& b) override;

 private:
  // The character walks in, the bubble grows, then line `line` types.
  Routine WalkIn(int line);
  void HandOff(int id);
  void Speak();
  // The world point p lies on a shown sprite of `root` or of its children.
  static bool OnPicture(const GameObject* root, Vec2 p);

  std::string lineShown_;
  bool spoke_ = false;  // this narration gave the voice a line
  bool pressed_ = false;
  Vec2 pressAt_;
};

}  // namespace tl
