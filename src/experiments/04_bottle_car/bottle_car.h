// The bottle car experiment of scene 6: a bottle laid on the work place is drilled twice, gets two
// straws, four glue spots, two red straws and two more glue spots, then the battery, the motor, the
// fan and four tires. Every drop goes to CenterCollider; the tools (drill, glue) return to where
// they were picked up between repetitions. After the tires, step button 10 calls CarRace(): the
// car races down a road (race.h) until the progress bar is full, and button 11 brings the prize.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Car;

class Experment4 : public DragScript {
  TL_SCRIPT(Experment4)

 public:
  // --- set in the scene ---
  Car* carObj = nullptr;          // the Car on the race's car; its prevPos is where a race starts
  GameObject* bottle = nullptr;   // "Bottle"; has an animation player
  GameObject* drill = nullptr;    // "Drill"; its first child's animation player turns the bit
  GameObject* glue = nullptr;     // "Glue", the four spots after the straws
  GameObject* Glue1 = nullptr;    // "Glue1", the two spots after the red straws
  GameObject* battery = nullptr;  // "Battery"
  GameObject* motor = nullptr;    // "Motor"
  GameObject* fan = nullptr;      // "Fan"
  GameObject* car = nullptr;      // the race's car
  GameObject* leftButton = nullptr;
  GameObject* rightButton = nullptr;
  std::vector<GameObject*> straws, redsStraws, Tires;  // only element 0 starts with its collider on
  std::vector<GameObject*> cars;                       // obstacle templates: hidden, copied by Car
  std::vector<GameObject*> carComponents;              // parts of the race's car that animate while it drives
  std::vector<GameObject*> carPos;                     // where obstacles appear
  GameObject* CenterCollider = nullptr;                // the drop target of every step; the car is built on its middle
  GameObject* mentosCollider = nullptr;
  // pos1: 0-1 drill places, 2-3 straws' first places (local), 4-7 glue places, 8-9 second glue
  // places, 10-13 tire places (local). pos2: 0-1 drilling ends, 2-3 straw ends (local), 4-7 and 8-9
  // where the glue touches the bottle. Points off the work place are world points.
  std::vector<Vec2> pos1, pos2;
  GameObject* loadingImag = nullptr;  // the progress bar: its drawn width is the race's progress
  GameObject* minigame = nullptr;
  GameObject* skip = nullptr;
  GameObject* retry = nullptr;
  GameObject* prize = nullptr;  // arrives on the table when the race is won

  // --- runtime ---
  Vec3 prevPosition;
  bool isDrill = true, isglue = true, isglue1 = true, isBottle = true, isTire = true, isBattery = true, isStraw = true,
       isRedStraw = true, isMotor = true, isFan = true, isCarLeft = false, isCarRight = false, isSkip = true,
       isRetry = true, isFill = false;

  Experment4();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // Step button 10: the race layer, the car and its controls come up and the race runs.
  void CarRace();
  // One frame of the progress bar; when it is full the race is won and button 11 shows.
  void LoadingFillin();
  // Button 11: the race layer goes, the finished car is back on the table and its prize arrives.
  void ShowPrize();

  void OnTouchBegin() override;
  void OnTouchEnded() override;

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
  void Declare();
  void RaceControls();
  void Retry();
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
  void Narrate(int text, int line);
  GameObject* Mark(int i) const;
  void ShowMark(int i);
  static constexpr float kMarkGrowSeconds = 0.3f;
};

}  // namespace tl
