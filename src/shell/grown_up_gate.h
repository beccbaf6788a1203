// "Ask a grown-up": the panel that stands before every link that leaves the game from a scene
// (the store page of the rate-us prompt, the privacy policy's web page). It asks the grown-up
// check (platform/ads/grown_up_check.h); only a passed check opens what was asked for, once. A
// wrong digit asks a new question; the close control or the back key closes the panel and
// nothing opens. While the panel shows, its dim takes every touch meant for the scene below.
#pragma once

#include <functional>
#include <string>

#include "platform/ads/grown_up_check.h"
#include "platform/engine/engine.h"

namespace tl {

// Sits on the root of prefabs/grown-up-gate.json, which stays shown; its `panel` child is what
// shows while asking. The keypad's keys call Press(digit), the close control Close().
class GrownUpGate : public Script {
  TL_SCRIPT(GrownUpGate)

 public:
  GameObject* panel = nullptr;     // dim, card, question and keypad; hidden until asked
  GameObject* question = nullptr;  // the text label that asks

  // Shows the panel with a fresh question (drawn from the engine's seeded source); a pass runs
  // `onPass` once. A gate already asking takes the new request in place of the old one.
  void Ask(std::function<void()> onPass);
  // Asks before opening `url` with the device's handler.
  void OpenLink(const std::string& url);
  void Press(int digit);
  void Close();
  bool Asking() const { return check_.Asking(); }
  const GrownUpCheck& check() const { return check_; }

  void Start() override;
  void Update() override;
  void Bind(FieldBinder& b) override;

 private:
  void AskQuestion();
  void ShowWrong();

  GrownUpCheck check_;
  std::function<void()> onPass_;
  int textGeneration_ = 0;         // the language the question was told in
  bool openedThisFrame_ = false;  // the back key of the frame that asked is not an answer
  bool homeKnown_ = false;        // the question's place and ink, as the scene file has them
  Vec3 home_;
  Color ink_;
};

// Opens `url` after `gate`'s check, or at once when the scene gives no gate.
void OpenLinkThrough(GrownUpGate* gate, const std::string& url);

}  // namespace tl
