// The bottle car experiment of scene 6: a bottle laid on the work place is drilled twice, gets two
// straws, four glue spots, two red straws and two more glue spots, then the battery, the motor, the
// fan and four tires. Every drop goes to CenterCollider; the tools (drill, glue) return to where
// they were picked up between repetitions. After the tires, the race's step button calls CarRace():
// the car races down a road (race.h) until the progress bar is full, and the prize's button brings
// the prize. The indices into the scene's lists are named in indices.h.
#pragma once

#include <vector>

#include "experiments/04_bottle_car/race.h"
#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment4 : public DragScript {
  TL_SCRIPT(Experment4)

 public:
  // --- set in the scene ---
#define CAR_SCENE_FIELDS(X)                                                                                      \
  X(Car*, carObj)         /* the Car on the race's car; its prevPos is where a race starts */                    \
  X(GameObject*, bottle)  /* "Bottle"; has an animation player */                                                \
  X(GameObject*, drill)   /* "Drill"; its first child's animation player turns the bit */                        \
  X(GameObject*, glue)    /* "Glue", the four spots after the straws */                                          \
  X(GameObject*, Glue1)   /* "Glue1", the two spots after the red straws */                                      \
  X(GameObject*, battery) /* "Battery" */                                                                        \
  X(GameObject*, motor)   /* "Motor" */                                                                          \
  X(GameObject*, fan)     /* "Fan" */                                                                            \
  X(GameObject*, car)     /* the race's car */                                                                   \
  X(GameObject*, leftButton)                                                                                     \
  X(GameObject*, rightButton)                                                                                    \
  X(std::vector<GameObject*>, straws, 2)                                                                         \
  X(std::vector<GameObject*>, redsStraws, 2)                                                                     \
  X(std::vector<GameObject*>, Tires, 4)                                                                          \
  X(std::vector<GameObject*>, cars)          /* obstacle templates: hidden, copied by Car */                     \
  X(std::vector<GameObject*>, carComponents) /* parts of the race's car that animate while it drives */          \
  X(std::vector<GameObject*>, carPos)        /* where obstacles appear */                                        \
  X(GameObject*, CenterCollider)             /* the drop target of every step; the car is built on its middle */ \
  X(GameObject*, mentosCollider)                                                                                 \
  X(std::vector<Vec2>, pos1, 14) /* where each step places its tool or part (car::place) */                      \
  X(std::vector<Vec2>, pos2, 10) /* where the tool or straw then goes (car::place) */                            \
  X(GameObject*, loadingImag)    /* the progress bar: its drawn width is the race's progress */                  \
  X(GameObject*, minigame)                                                                                       \
  X(GameObject*, skip)                                                                                           \
  X(GameObject*, retry)                                                                                          \
  X(GameObject*, prize)                      /* arrives on the table when the race is won */                     \
  X(GameObject*, finishLine)                 /* rolls down the road to the car when the race is won */           \
  X(GameObject*, crashWord)                  /* pops up over the car when it bumps into an obstacle */           \
  X(GameObject*, crashStars)                 /* the stars of the bump, in the race layer */                      \
  X(std::vector<GameObject*>, cheerConfetti) /* the confetti of the win, in the race layer */
  TL_SCENE_FIELDS(CAR_SCENE_FIELDS)

  // --- runtime: step flags, all back to these at Start ---
#define CAR_STATE(X)         \
  X(bool, isDrill, true)     \
  X(bool, isglue, true)      \
  X(bool, isglue1, true)     \
  X(bool, isBottle, true)    \
  X(bool, isTire, true)      \
  X(bool, isBattery, true)   \
  X(bool, isStraw, true)     \
  X(bool, isRedStraw, true)  \
  X(bool, isMotor, true)     \
  X(bool, isFan, true)       \
  X(bool, isCarLeft, false)  \
  X(bool, isCarRight, false) \
  X(bool, isSkip, true)      \
  X(bool, isRetry, true)     \
  X(bool, isFill, false)
  TL_STATE(CAR_STATE)
  // Bound for the state dump; no step writes it and Start leaves it alone.
  Vec3 prevPosition;

  Experment4();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // The race's step button: the race layer, the car and its controls come up and the race runs.
  void CarRace();
  // One frame of the progress bar; when it is full the race is won and the prize's button shows.
  void LoadingFillin();
  // The prize's button: the race layer goes, the finished car is back on the table and its prize arrives.
  void ShowPrize();

  void OnTouchBegin() override;
  void OnTouchEnded() override;

  // The race's car touched an obstacle (Car's contact): it bumps back and wobbles, the word pops
  // up, and only then do skip and retry come.
  void Crashed();

  static constexpr float kCrashShowSeconds = 0.8f;   // the bump and wobble before skip and retry
  static constexpr float kFinishRollSeconds = 1.6f;  // the finish line rolling down to the car
  static constexpr float kCheerSeconds = 1.2f;       // the cheer before the trophy's button
  static constexpr float kRaceHintSeconds = 3.0f;    // a still child gets the hand after this
  // The motor lies on the back end of the bottle (the end away from its cap) and the fan turns
  // behind it, blowing backwards, so the car is pushed towards its cap.
  static constexpr Vec2 kMotorAt{-1.75f, 0};
  static constexpr Vec2 kFanAt{-2.5f, 0};
  static constexpr float kCrashBump = 0.35f;        // how far the bump knocks the car back
  static constexpr float kFinishLineStartY = 6.2f;  // just above the view
  static constexpr float kFinishLineAhead = 1.2f;   // where it stops: under the car's nose

  static constexpr float kSteerSpeed = 1.9f;  // units per second
  static constexpr float kBarFull = 3.64f;    // the bar's width when the race is won
  static constexpr float kFillSpeed = 0.1f;   // bar units per second: 36.4 s from empty
  // Bound before Home on the home control: the menu keeps the loop channels playing, so the
  // drill or the race's engine is stopped on the way out.
  void StopLoops();

  // The middle of the work place (CenterCollider's position): every "at the middle" point of the
  // steps is taken from it.
  Vec3 Work(Vec2 offset = {}) const;

 protected:
  void RestoreOnRelease(GameObject* item) override;
  void ContinuousWork() override;

 private:
  void DeclarePicks();
  void DeclareDrops();
  void RaceControls();
  void Retry();
  Routine CrashShow();
  Routine WinShow();
  void RaceHints();
  void ShowRaceHint(GameObject* control);
  void HideRaceHint();
  Routine BottlePlaced(ObjectRef item);
  Routine Drilled(ObjectRef tool);
  Routine StrawPlaced(ObjectRef straw, int index);
  Routine Glued(ObjectRef tool);
  Routine RedStrawPlaced(ObjectRef straw, int index);
  Routine Glued1(ObjectRef tool);
  void BatteryPlaced();
  void MotorPlaced();
  void FanPlaced();
  void TirePlaced(ObjectRef tire, int index);
  void NextHint(int hintItem, Vec3 target);
  void OpenSecondOfPair(const std::vector<GameObject*>& pair, const char* name);
  GameObject* Mark(int i) const;
  void ShowMark(int i);
  static constexpr float kMarkGrowSeconds = 0.3f;

  float raceQuiet_ = 0;         // seconds of the race with no touch
  bool raceHintShown_ = false;  // the hand is on a race control now
};

}  // namespace tl
