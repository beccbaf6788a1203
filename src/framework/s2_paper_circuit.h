// Narration: types one line at a time into the dialog bubble while the character talks, closes
// the bubble, walks the character out, and hands off to the next thing the player may do.
// The voice reads each line aloud as it types; a tap on the character or the bubble reads it again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
  GameObject* tail = nullptr;     // the bubble's tail, turned by code towards the character's mouth

  // Where the narrator talks, in world points: the character's spot and the bubble's centre for
  // every line, except the lines of placedLines, which stand at the same index of placedCharacter
  // and placedBubble. The first line (MyAutoType) always stands at the scene's own place.
  Vec2 characterAt{-2.57f, -2.44f};
  Vec2 bubbleAt{0.7f, 0.28f};
  std::vector<TextLabel*> placedLines;
  std::vector<Vec2> placedCharacter;
  std::vector<Vec2> placedBubble;
  // What a line talks about (the object at the same index of subjects for the line at that index
  // of subjectLines): the narrator's place for that line must leave it in sight.
  std::vector<TextLabel*> subjectLines;
  std::vector<GameObject*> subjects;

  ~S2_PaperCircuit() override;  // a line still speaking stops with the scene
  void Awake() override;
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
  struct Place {
    Vec2 character;
    Vec2 bubble;
  };
  // The place of narration line `line` (null: the first line).
  Place PlaceOf(const TextLabel* line) const;
  // Puts the bubble (still hidden) at the place of `line`, its tail turned to the character's
  // mouth there, and the character below the view under its spot; returns the spot to walk to.
  Vec3 StandFor(const TextLabel* line);
  // Where the tail goes on a bubble body of half size `half` centred at 0 for a mouth at `mouth`
  // (relative to that centre): the point on the body's edge facing the mouth, kept off the
  // rounded corners, the turn (degrees) that points the tail's tip at the mouth, and its length.
  // `reach`: how far from the base the tip goes, stopping a little short of the mouth.
  struct TailPose {
    Vec2 base;
    float degrees = 0;
    float reach = 1;
  };
  static TailPose TailToward(Vec2 half, Vec2 mouth);

  static constexpr Vec2 kMouth{0.0f, -0.35f};      // the character's mouth from its spot
  static constexpr Vec2 kBubbleHalf{3.1f, 1.45f};  // half the bubble body (framework/bubble)

  // Speaks the line in the bubble again from its start; nothing while the bubble is closed.
  void SpeakAgain();
  // The line in the bubble, "" while it is closed.
  const std::string& lineShown() const { return lineShown_; }

  // The typing loop plays at this share of its volume while the voice speaks.
  static constexpr float kTypingDuck = 0.3f;

  void Bind(FieldBinder& b) override;

 private:
  // The character walks in, the bubble grows, then line `line` types.
  Routine WalkIn(int line, Vec3 spot);
  void HandOff(int id);
  void Speak();
  // The world point p lies on a shown sprite of `root` or of its children.
  static bool OnPicture(const GameObject* root, Vec2 p);

  std::string lineShown_;
  std::string englishLine_;  // the scene's English of the line typed next: it sets the typing time
  std::string englishOf_;    // the line (in the language in use) that englishLine_ is the English of
  bool spoke_ = false;  // this narration gave the voice a line
  bool pressed_ = false;
  Vec2 pressAt_;
};

}  // namespace tl
