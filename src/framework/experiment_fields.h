// The fields of the experiment scripts that the framework reads and writes (item landings,
// narration hand-offs, delayed hints). The experiment classes derive from these, so the
// framework depends only on their fields, never on the experiment code.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace tl {

struct SticksDragingFields {
  static constexpr std::string_view kScriptName = "SticksDraging";
  virtual ~SticksDragingFields() = default;
  std::vector<GameObject*> Sticks, fanSticks, motors, batteries, Wires, fans;
  void BindFields(FieldBinder& b);
};

struct Experment3Fields {
  static constexpr std::string_view kScriptName = "Experment3";
  virtual ~Experment3Fields() = default;
  std::vector<GameObject*> mentos;
  GameObject* Door = nullptr;
  GameObject* clip = nullptr;
  std::vector<Vec2> pos2;
  void BindFields(FieldBinder& b);
};

struct Experment4Fields {
  static constexpr std::string_view kScriptName = "Experment4";
  virtual ~Experment4Fields() = default;
  void BindFields(FieldBinder& b);
};

struct Experment7Fields {
  static constexpr std::string_view kScriptName = "Experment7";
  virtual ~Experment7Fields() = default;
  std::vector<GameObject*> lemons;
  std::vector<Vec2> pos1;
  void BindFields(FieldBinder& b);
};

struct Experment9Fields {
  static constexpr std::string_view kScriptName = "Experment9";
  virtual ~Experment9Fields() = default;
  GameObject* clay = nullptr;
  GameObject* straw = nullptr;
  bool isVinsgar = false, stop = false, isFunel = false, isBottleWater = false;
  int funelId = 0;
  void BindFields(FieldBinder& b);
};

struct Experment10Fields {
  static constexpr std::string_view kScriptName = "Experment10";
  virtual ~Experment10Fields() = default;
  std::vector<Vec2> pos1;
  bool isBeaker = false, stop = false;
  int beakerId = 0;
  void BindFields(FieldBinder& b);
};

}  // namespace tl
