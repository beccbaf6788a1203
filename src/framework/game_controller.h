// The controller every experiment scene holds (and the selection scene, for its scene start):
// the intro popup, the talking character, the hand and arrow hints, the step buttons and the
// item lists, and the operations the experiment script, the narration and the buttons call.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace tl {

class S2_PaperCircuit;
class DragDrop;
class DragScript;
class EndingCelebration;

class GameController : public Script {
  TL_SCRIPT(GameController)

 public:
  // --- set in the scene ---
  // The scene's experiment script, under the field name its scene uses (one of them is set).
  Script* exp1 = nullptr;
  Script* exp3 = nullptr;
  Script* exp7 = nullptr;
  Script* exp9 = nullptr;
  S2_PaperCircuit* TextScript = nullptr;
  std::vector<GameObject*> Items;      // items of the collection phase, index = button id
  std::vector<GameObject*> pos;        // where each item lands (world positions)
  std::vector<Vec2> pos1;              // hand hint slide targets, by item id
  std::vector<Vec3> rot;               // hand hint rotations (Euler degrees), by item id
  std::vector<GameObject*> indePos;    // hand hint start points (world positions), by item id
  std::vector<GameObject*> Btn;        // step buttons, index = id
  std::vector<GameObject*> Items2;     // further objects the framework switches, by index
  std::vector<GameObject*> character;  // [0] character, [1] idle pose, [2] [3] talking parts
  std::vector<TextLabel*> text;        // the scene's narration lines
  GameObject* arrowIndicator = nullptr;
  GameObject* handIndicator = nullptr;
  GameObject* hand = nullptr;  // picture inside the hand hint; trigger "Move"
  GameObject* drone = nullptr;
  GameObject* flying_Btn = nullptr;
  GameObject* popup = nullptr;      // intro popup; state "PopupClose"
  GameObject* dialog = nullptr;     // narration bubble: scale 0 hidden, (1, 1, 0) shown
  GameObject* centerObj = nullptr;  // a drop target of the experiment scripts
  // Kept for the scenes, read by no operation.
  GameObject* scroll = nullptr;
  Script* exp4 = nullptr;
  Vec3 indicatorPos;
  int stick_Counter = 0, item_Counter = 0;
  bool isfireBtn = false;

  // --- runtime ---
  bool isActive = false;    // the hand hint may keep cycling
  bool isCharacter = true;  // the character's talking animation continues
  Vec3 movePos;             // world point the hand hint slides to
  Vec3 indicatorPos1;       // world point where each hint cycle starts

  static bool banner;  // the selection scene showed the banner; the next experiment hides it

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  // The idle hint: while the child can act (a shown step button, an object a press would pick)
  // and the pointer has been still for kIdleHintSeconds with no hint on any of them, the hand
  // shows the newest of them: from the object to its drop target, or on the button to tap.
  void Update() override;
  static constexpr float kIdleHintSeconds = 2.5f;
  // How far off a thing to use a hint's starting point may lie and still count as showing it.
  static constexpr float kHintReach = 0.5f;

  // Something the child can use now: where a hint for it starts and where it ends (the same point
  // for a tap), and the area a press on it must land in.
  struct NextStep {
    GameObject* object = nullptr;
    Vec2 from, to;
    Rect area;
  };
  // The steps open now, in the order the watcher finds them: shown step buttons, then the drag
  // model's moves. None while the intro popup or the ending is up.
  std::vector<NextStep> NextSteps();

  // --- hints, buttons, character ---
  void IndicatorMove(Vec2 pos, Vec2 indPos, Vec3 indRot, bool istrue);
  void ArrowIndecator(float posX, float posY, float rotX, float rotY, float rotZ, bool isActive);
  void ButtonEnumirate(int id);
  void CharacterMovement(int id);
  void FlyingDrone(bool isActive);
  Routine PopupClose();
  Routine Character(int id);
  Routine ButtonAnimation(int id);
  Routine ItemsDisactive(bool isTrue, int id);

  // Short forms the experiment scripts use (drag-and-drop model).
  void HandHintOff();                               // hide: IndicatorMove((0.04,0.9),(0.04,0.9),(0,0,-90),false)
  void HandHintKilled();                            // hide the hand and kill its tweens
  void HandHintOn(Vec2 start, Vec3 end, Vec3 rot);  // isActive, movePos = end, then a cycle from start
  void ArrowAt(float x, float y, float rotZ);       // arrow hint at a local point
  void ArrowOff();
  void NextPhaseButton(int id);                                     // show Btn[id] and animate it
  void GroupFinished(int sound, int particle, int taskSound = -1);  // one-shot, effect at (0, 0), task sound
  // A short line asking for `control` (the trophy, a trigger), said once when the idle hint comes
  // to it and the character is not speaking; its end hands off to nothing. A child who uses the
  // control at once never hears it.
  void CallOut(GameObject* control, int textIndex);
  static constexpr int kCallOutLine = 1000;  // a line id no step button or hand-off uses

  // --- item collection: the step buttons of an experiment scene call the operation its row of
  // the experiment table names (GameController.Experiment3(2)); each runs the press of the
  // experiment's kit (experiment_kit.h) ---
  void CollectItem(std::string_view operation, int id);

  // --- scene changes ---
  void SceneLoad(int scene);
  void Home(int scene);

  void Bind(FieldBinder& b) override;
  // Enable an object's collider or animation player; a missing one is a scene fault and warns.
  static void ColliderOn(GameObject* o);
  static void AnimationOn(GameObject* o);
  // How many entries the operations of the active scene use in a list (0: the list is free).
  size_t ListMinimum(std::string_view list) const;

  // --- the building blocks of the experiments' item presses ---
  // Effect sound "pop" and the arrow hint off: what every press gives at once.
  void PressCues();
  // The cues, then the button hides.
  void ButtonPressed(int id);
  // The common press of a step button: the cues, the button hides, Items[id] shows and flies to
  // pos[id] in 1 s; `landed` runs when it arrives. Nothing flies when the scene lacks either.
  void FlyItem(int id, std::function<void()> landed);
  // The hand hint of item `id`: cycling from indePos[id] turned by rot[id], sliding to pos1[id].
  void StandardHint(int id);
  // A sparkle at the item, then its standard hint.
  void StandardLanding(int id);
  // Step button k shows and animates.
  void NextButton(int k);
  // A hand hint cycling from the world position of `from`; the caller sets movePos.
  void HintFrom(GameObject* from, Vec3 rotation);
  // The line `line` of narration text `textIndex` (S2_PaperCircuit::NarrationStep).
  void Narrate(int textIndex, int line);

 private:
  Routine HintCycle(Vec3 indRot, int run);
  // Shows the hand and, while isActive, starts a cycle of the current run.
  void ContinueHint(Vec3 indRot);
  // The hand cycles now and starts on one of `steps`.
  bool HintShowsOneOf(const std::vector<NextStep>& steps) const;
  void ShowIdleHint(const NextStep& step);
  // The call-out line of one of the `lead` steps, once.
  void SayCallOut(const std::vector<NextStep>& lead);

  DragScript* drag_ = nullptr;
  EndingCelebration* ending_ = nullptr;
  bool lookedUp_ = false;
  float quiet_ = 0;  // seconds with no touch and no new step
  struct Offered {
    GameObject* object;
    int64_t since;  // the frame it opened in
  };
  std::vector<Offered> offered_;  // the steps' objects open at the last frame, oldest first
  std::vector<DragDrop*> tools_;  // the scene's drag tools
  struct CalledOut {
    GameObject* control;
    int textIndex;
  };
  std::vector<CalledOut> callOuts_;  // lines waiting for the idle hint on their control
  int hintRun_ = 0;                  // cycles of an older run stop at their next check
  bool idleHint_ = false;            // the running cycles are the watcher's own
};

void ResetFrameworkRunState();
void RegisterFrameworkScripts(class ScriptRegistry& registry);

}  // namespace tl
