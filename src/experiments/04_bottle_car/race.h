// The bottle car's race: the player's car (Car) dodges obstacle cars that come down a road made of
// scrolling pieces (BG, spawned by PipeSpawner). The three talk through class-wide flags, which
// keep their values across scene visits and start afresh with each run of the game.
#pragma once

#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment4;
class ScriptRegistry;

// The player's car: spawns an obstacle car every maxTime seconds and crashes on one.
class Car : public Script {
  TL_SCRIPT(Car)

 public:
  static Car* main;      // declared, not used
  static bool isTrue;    // the spawn timer runs
  static bool isActive;  // the newest obstacle car moves

  // --- set in the scene; bound by hand: binding exp4 needs Experment4 whole (bottle_car.h includes
  // this file), and a scene field listed in TL_SCENE_FIELDS would start at zero, not at speed's 1 ---
  Experment4* exp4 = nullptr;
  float speed = 1;  // units per second the newest obstacle car drives down

  // --- runtime ---
#define CAR_RACE_STATE(X)                                 \
  X(float, maxTime, 5) /* seconds between spawns */       \
  X(float, timer, 0)   /* seconds since the last spawn */ \
  X(int, a, 0)         /* the template of the newest obstacle car */
  TL_STATE(CAR_RACE_STATE)
  // Outside the reset: Start sets prevPos to the car's own position and leaves car alone.
  Vec3 prevPos;   // where the car started; a retry puts it back there
  ObjectRef car;  // the newest obstacle car; a retry may remove it

  void Bind(FieldBinder& b) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(GameObject* other) override { Contact(other); }
  void OnCollisionEnter(GameObject* other) override { Contact(other); }
  void SpawnCar() {}

 private:
  void Contact(GameObject* other);
};

// A piece of road (or anything that rides on it): scrolls down and goes at the "Finish" object.
class BG : public Script {
  TL_SCRIPT(BG)

 public:
  static bool isActive;  // every piece scrolls
  float speed = 2;       // units per second

  void Bind(FieldBinder& b) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(GameObject* other) override { Contact(other); }
  void OnCollisionEnter(GameObject* other) override { Contact(other); }

 private:
  void Contact(GameObject* other);
};

// Lays a new road piece at the top every maxTime seconds while isTrue.
class PipeSpawner : public Script {
  TL_SCRIPT(PipeSpawner)

 public:
  static bool isTrue;  // the spawn timer runs

  // --- set in the scene ---
#define PIPE_SPAWNER_SCENE_FIELDS(X)                \
  X(GameObject*, pipe) /* the road piece to copy */ \
  X(float, height)     /* declared, not used */
  TL_SCENE_FIELDS(PIPE_SPAWNER_SCENE_FIELDS)
  float maxTime = 1;  // bound by hand: listed above it would start at zero

  // --- runtime ---
  float timer = 0;  // bound by hand: the spawner has no Start to reset it

  void Bind(FieldBinder& b) override;
  void Update() override;
  void SpawnPipe();
};

void RegisterBottleCarRace(ScriptRegistry& registry);

}  // namespace tl
