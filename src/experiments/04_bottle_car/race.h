// The bottle car's race: the player's car (Car) dodges obstacle cars that come down a road made of
// scrolling pieces (BG, spawned by PipeSpawner). The three talk through class-wide flags, which
// keep their values across scene visits and start afresh with each run of the game.
#pragma once

#include "platform/engine/engine.h"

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

  // --- set in the scene ---
  Experment4* exp4 = nullptr;
  float speed = 1;  // units per second the newest obstacle car drives down

  // --- runtime ---
  float maxTime = 5;  // seconds between spawns
  float timer = 0;    // seconds since the last spawn
  Vec3 prevPos;       // where the car started; a retry puts it back there
  ObjectRef car;      // the newest obstacle car; a retry may remove it
  int a = 0;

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
  GameObject* pipe = nullptr;  // the road piece to copy
  float maxTime = 1;
  float height = 0;  // declared, not used

  // --- runtime ---
  float timer = 0;

  void Bind(FieldBinder& b) override;
  void Update() override;
  void SpawnPipe();
};

void RegisterBottleCarRace(ScriptRegistry& registry);

}  // namespace tl
