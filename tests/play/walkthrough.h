// The fixture every experiment's walkthrough derives from: it plays the real scene file as a child
// would (presses, drags and releases at world points or on objects), keeps the calls each named
// step made, checks the hand hint, and writes the same moves down as an input script that the
// program replays, as a separate process, to the walkthrough's own final state.
//
// A walkthrough is a page of steps:
//
//   struct StickDrone : Walkthrough {
//     StickDrone() : Walkthrough(3, "01_stick_drone") {}
//   };
//   TEST_F(StickDrone, TheFirstStickGoesOnTheFrame) {
//     OpenThroughMenu();  // OpenDirectly() instead records the moves for KeepScript()
//     TapStepButton(0);   // the sticks arrive
//     Step("first stick", [&] { Drag("stick-0", "frame-area"); Seconds(1.2); });
//     EXPECT_THAT(Calls("first stick"), Contains("OneShotSound 15"));
//     EXPECT_TRUE(Shown("mounted-0"));
//   }
//
// Wherever a hand hint starts (a landing, a placement), ExpectHintOnVisibleTarget() checks it.
// A run opened directly (as `tinkerlab --scene N` starts) records every press, move and release;
// at its end KeepScript() compares the moves with tests/data/play/NN_name.input and
// ReplayThroughProgram() replays that file through the program and compares the final states.
// Objects are named by their scene id or, failing that, by their path ("Drone/Hub"). A missing
// object or a wait that never ends stops the test with a message naming it and the step.
//
// Every experiment's walkthrough also derives from ExperimentWalkthrough, fills in its hooks (the
// whole play and what it must have done) and registers itself by its folder; the suite over the
// experiment table (every_walkthrough_test.cpp) then plays it three ways: from the menu to the
// selection, as the kept input script and its replay, and once more from the ending card.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/game.h"

namespace tl {

class GameController;

// The calls of one named step as "Call arg arg" (e.g. "OneShotSound 13", "Particles 6 0 -2.3"),
// in order. It is a vector, so gmock's container matchers apply; a failure prints the step's name.
struct StepCalls : std::vector<std::string> {
  std::string step;
};
void PrintTo(const StepCalls& calls, std::ostream* os);

// Distance from p to the drawn (rotated) rectangle of o's sprite; 0 inside.
float OffSprite(const GameObject& o, Vec2 p);
// The first argument of every recorded call of this name, in order (the links OpenURL opened).
std::vector<std::string> FirstArgsOf(Game& game, const std::string& call);

class Walkthrough : public ::testing::Test {
 protected:
  // scene: the build list number (3 for the first experiment); name: "NN_name", e.g. "01_stick_drone",
  // which names the kept input script.
  Walkthrough(int scene, std::string name);

 public:
  int scene() const { return scene_; }
  const std::string& name() const { return name_; }

 protected:
  // --- opening the scene ---
  // From the menu, which makes the services object: the run a player has, with sounds and effects.
  void OpenThroughMenu();
  // Straight into the scene, as `tinkerlab --scene N` starts; the moves from here on are recorded.
  void OpenDirectly();

  // --- objects ---
  GameObject& Object(const std::string& idOrPath) const;
  Vec2 At(const std::string& idOrPath) const { return Object(idOrPath).position().xy(); }
  bool Shown(const std::string& idOrPath) const { return Object(idOrPath).activeInHierarchy(); }
  GameController& Controller() const;
  Game& game() { return *game_; }

  // --- the pointer: each event is one frame ---
  void Press(Vec2 world);
  void Press(const std::string& object) { Press(At(object)); }
  void Move(Vec2 world);
  void Move(const std::string& object) { Move(At(object)); }
  void Release();
  void Back();
  void Tap(Vec2 world);
  void Tap(const std::string& object) { Tap(At(object)); }
  // Press, one move to the middle point, one to the end, release: four frames.
  void Drag(Vec2 from, Vec2 to);
  void Drag(const std::string& from, Vec2 to) { Drag(At(from), to); }
  void Drag(const std::string& from, const std::string& to) { Drag(At(from), At(to)); }
  // Waits (up to 40 s) until step button `btn-k` shows, lets it settle 0.5 s, taps it and waits
  // 1.2 s while its item flies onto the table. Writes "# step button k" into the script.
  void TapStepButton(int k);
  // Taps the ending card's "Play again" and waits (up to 10 s) until this scene is open again.
  void PlayAgain();

  // --- time (whole frames of 1/60 s) ---
  void Frames(int n) { game_->Frames(n); }
  void Seconds(double s) { game_->Seconds(s); }
  // Frames until `done` holds, checked before each frame; stops the test naming `what` when it
  // still does not hold after `seconds`.
  void WaitUntil(const std::function<bool()>& done, double seconds, const std::string& what);

  // --- steps and their calls ---
  // Plays `play` as the named step: failures inside it name the step, and the sound, particle, ad
  // and link calls it made are kept for Calls(name).
  void Step(const std::string& name, const std::function<void()>& play);
  const StepCalls& Calls(const std::string& step) const;

  // --- hints ---
  // The hand hint shows and may keep cycling (the controller's isActive).
  bool HintCycles() const;
  // The hand hint cycles now and its end point (the controller's movePos) lies inside the 15 x 10
  // view, and inside the drawn rectangle of a shown sprite that is neither the room (the Background
  // layer) nor the hand itself, or on the work place (the controller's centerObj, whose mat the
  // room draws).
  void ExpectHintOnVisibleTarget();

  // --- the input script ---
  void Comment(const std::string& text);  // a "# text" line in the recording
  // The recording, headed by `headline` and the replay command, must equal the kept script; on a
  // difference the fresh one is written to the build folder and the test fails naming both.
  void KeepScript(const std::string& headline);
  // Replays the kept script (or the fresh one, if it differed) through the program for as many
  // frames as this run has played, and compares the program's state dump with this run's: frame,
  // scene, every object, the call log and the loops. Returns the program's dump.
  nlohmann::json ReplayThroughProgram();
  static bool ShownIn(const nlohmann::json& state, const std::string& id);

 private:
  void Note(const char* verb, Vec2 p, bool withPoint = true);
  [[noreturn]] void Stop(const std::string& why) const;
  std::string KeptScriptPath() const;

  const int scene_;
  const std::string name_;
  std::unique_ptr<Game> game_;
  int64_t sceneStart_ = -1;  // frame count when the scene was opened directly; -1: not recording
  std::string script_;       // the recorded lines
  std::string replayFile_;   // what ReplayThroughProgram plays; set by KeepScript
  Vec2 pointer_;
  std::string step_;  // the step being played, for messages
  std::map<std::string, StepCalls> steps_;
};

// An experiment's walkthrough as the suite over the experiment table plays it. The experiment's
// file derives one from it, gives its folder, fills in the hooks and registers a WalkthroughEntry:
//
//   class ColaFountain : public ExperimentWalkthrough {
//    public:
//     ColaFountain() : ExperimentWalkthrough("03_cola_fountain") {}
//    protected:
//     void PlayToTheEnd() override { ... }
//     ...
//   };
//   const WalkthroughEntry kEntry{"03_cola_fountain", [] { return std::make_unique<ColaFountain>(); }};
class ExperimentWalkthrough : public Walkthrough {
 public:
  // The three plays of every experiment, each on a fresh fixture:
  // Through the menu (sounds and effects on) to the ending card, CheckTheWholePlay(), no warnings,
  // and the card's "More experiments" leads to the selection.
  void PlayFromTheMenuToTheSelection();
  // Opened directly, played to the end, the moves kept as the input script and replayed through the
  // program to the same state, which is the end of the experiment: CheckReplayed() and the card.
  void KeepTheScriptAndReplayIt();
  // Opened directly, played to the end, and the card's other control plays the experiment again: a
  // fresh start with the card hidden, CheckPlayedAgain(), and the first step button back.
  void PlayAgainFromTheCard();

 protected:
  // folder: the experiment's folder under src/experiments/ ("03_cola_fountain"); its row of the
  // experiment table gives the scene, and it names the kept input script.
  explicit ExperimentWalkthrough(const std::string& folder);

  // The whole experiment, from its first step button to the ending card, in named steps.
  virtual void PlayToTheEnd() = 0;
  // After the whole play through the menu: the sounds and effects of its steps.
  virtual void CheckTheWholePlay() = 0;
  // The first line of the kept input script: what it plays.
  virtual std::string KeptScriptHeadline() const = 0;
  // The replayed dump shows this experiment's end, not some state both runs happen to share.
  virtual void CheckReplayed(const nlohmann::json& replayed) = 0;
  // One frame into the experiment played again: its table and its script's state are fresh.
  virtual void CheckPlayedAgain() = 0;

 private:
  // The suite over the experiment table makes a walkthrough as an object to play, not as a test of
  // its own; a TEST_F on the experiment's fixture brings its own body as always.
  void TestBody() override {}
};

using MakeWalkthrough = std::function<std::unique_ptr<ExperimentWalkthrough>()>;

// Registers an experiment's walkthrough under its folder when the test program starts. The suite
// over the experiment table plays, for each row, the walkthrough registered for the row's folder.
class WalkthroughEntry {
 public:
  WalkthroughEntry(std::string folder, MakeWalkthrough make);
  // Every registration, in folder order; a folder registered twice has two.
  static const std::multimap<std::string, MakeWalkthrough>& All();
};

}  // namespace tl
