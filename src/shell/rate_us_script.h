// The rate-us prompt: every few starts of its scene it dims the screen, pauses game time and asks
// the player to rate the app in the store, now or later. Nothing shows offline or once rated.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "shell/grown_up_gate.h"

namespace tl {

// Showing: the dimmer starts catching touches and fades to half opacity over 0.5 s of game time;
// when the fade ends the panel shows and the time scale goes to 0. Either control sets the time
// scale back to 1 first, then hides the panel at once and fades the dimmer out over 0.5 s.
// The dimmer keeps the colour the scene gives it and only its opacity changes: the engine draws
// a full-screen image as its plain colour, so a dark colour in the scene is what dims.
class RateUsScript : public Script {
  TL_SCRIPT(RateUsScript)

 public:
  std::string rateUsLink;              // the app's store identifier, e.g. "com.example.app"
  GameObject* blackTexture = nullptr;  // full-screen touch-catching image: the dimmer
  GameObject* rateUsPopUp = nullptr;   // the panel with the two controls
  bool isCounterBased = false;         // count the scene's starts and prompt on every n-th
  int afterHowMuchIteration = 4;       // n: scene starts between two prompts
  GrownUpGate* gate = nullptr;         // asked before the store page opens; none: it opens at once

  // Kept for the whole run, reset only when the program starts.
  static RateUsScript* instance;  // the last one created; null once it has gone
  static int iterationCounter;    // 0 at launch; the prompt shows on a start that finds 1

  static constexpr const char* kStoreLink = "market://details?id=";
  static constexpr const char* kRatedKey = "IsWeRated";
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kDimAlpha = 0.5f;

  ~RateUsScript() override;
  void Awake() override;
  void Start() override;

  // Shows the prompt unless the player has rated already or there is no network.
  void ShowRateUsPopUp();
  // The rate-now control: once a grown-up has passed the gate, remembers the rating and opens
  // the app's store page; a closed gate or a wrong answer leaves the prompt to come back.
  void rateUsButton();
  // The later control.
  void WillRateUsLaterButton();
  void HideRateUs();

  void Bind(FieldBinder& b) override;
};

}  // namespace tl
