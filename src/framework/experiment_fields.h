// The fields of the experiment scripts that the framework reads and writes (item landings,
// narration hand-offs, delayed hints). The experiment classes derive from these, so the
// framework depends only on their fields, never on the experiment code.
#pragma once

#include <string_view>
#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

// Every view shares the drag model's common fields (selection, TextScript, stop, counter, ...) with
// its script through the virtual base, and BindFields binds them with its own: a script's Bind is
// that one call.

// Stick drone (scene 3): the first piece of each group gets its collider when the group's item
// lands.
struct SticksDragingFields : public virtual DragFields {
  static constexpr std::string_view kScriptName = "SticksDraging";
  virtual ~SticksDragingFields() = default;
  std::vector<GameObject*> Sticks, fanSticks, motors, batteries, Wires, fans;
  std::vector<Vec2> pos1;  // mounting point of every piece, index = group base + piece index; the tools read it
  void BindFields(FieldBinder& b);
};

// Cola fountain (scene 5): the first candy, the door and the clip, and the hint ends of items 0-3.
struct Experment3Fields : public virtual DragFields {
  static constexpr std::string_view kScriptName = "Experment3";
  virtual ~Experment3Fields() = default;
  std::vector<GameObject*> mentos;  // the four candies
  GameObject* Door = nullptr;
  GameObject* clip = nullptr;
  std::vector<Vec2> pos2;  // [0] bottle place, [1] base of the candies' hint; item id -> hint end
  void BindFields(FieldBinder& b);
};

// Bottle car (scene 6): held by the controller, read by no framework operation.
struct Experment4Fields : public virtual DragFields {
  static constexpr std::string_view kScriptName = "Experment4";
  virtual ~Experment4Fields() = default;
  void BindFields(FieldBinder& b);
};

// Lemon battery (scene 9): the first lemon place and the arrow points at the places.
struct Experment7Fields : public virtual DragFields {
  static constexpr std::string_view kScriptName = "Experment7";
  virtual ~Experment7Fields() = default;
  std::vector<GameObject*> lemons;  // the four lemon places
  std::vector<Vec2> pos1;           // arrow hint position at lemon place i
  void BindFields(FieldBinder& b);
};

// Vinegar-and-soda bottle (scene 11): all of the script's fields.
struct Experment9Fields : public virtual DragFields {
  static constexpr std::string_view kScriptName = "Experment9";
  virtual ~Experment9Fields() = default;
  GameObject* bottle = nullptr;       // "Bottle"; children 0 and 2 particles, child 3 after the soda
  GameObject* colorBottle = nullptr;  // "ColorBottle"
  GameObject* vinegar = nullptr;      // "Vinegar"
  GameObject* funel = nullptr;        // "Funel"
  GameObject* soda = nullptr;         // "Soda"
  GameObject* water = nullptr;        // liquid in the bottle; its height grows while pouring
  GameObject* water1 = nullptr;       // its width shrinks to 0 in the last phase
  GameObject* drill = nullptr;        // "Drill", in the close-up
  GameObject* cap = nullptr;          // "Cap"
  GameObject* straw = nullptr;        // "Straw", in the close-up
  GameObject* clay = nullptr;         // "Clay", in the close-up
  GameObject* CenterCollider = nullptr;
  GameObject* funelCollider = nullptr;  // inactive at first; the funnel's second target
  GameObject* miniCap = nullptr;        // the cap in the close-up: target of drill, straw, clay
  std::vector<Vec2> pos1;               // the two places the funnel moves through
  std::vector<Vec2> pos2;               // [0] arrow point for the bottle
  Vec3 prevPosition;                    // declared, never used
  int funelId = 0;                      // 0: the funnel goes onto the bottle; 1: to funelCollider
  int capId = 0;                        // 0: a tap opens the close-up; 1: the cap is dragged onto the bottle
  bool isBottle = true, isColorBottle = true, isVinsgar = false, isFunel = true, isSoda = true, isDrill = false,
       isCap = true, isClay = true, isStraw = true;
  bool isDrink = false;        // the liquid-rise fill runs each frame
  bool isBottleWater = false;  // the bottle-drain fill runs each frame
  void BindFields(FieldBinder& b);
};

// Candles and beaker (scene 12): all of the script's fields.
struct Experment10Fields : public virtual DragFields {
  static constexpr std::string_view kScriptName = "Experment10";
  virtual ~Experment10Fields() = default;
  GameObject* candle = nullptr;                                                    // "Candle"
  GameObject* letter = nullptr;                                                    // "Letter"
  GameObject* beaker = nullptr;                                                    // "Beaker"
  GameObject *Steal = nullptr, *cap = nullptr, *jug = nullptr, *ballon = nullptr;  // not used
  GameObject* soda = nullptr;                                                      // "Soda"
  GameObject* vinegar = nullptr;                                                   // "Vinegar"
  GameObject* water = nullptr;                                                     // liquid in the beaker
  std::vector<GameObject*> candles;                                                // the three candle places
  GameObject* CenterCollider = nullptr;
  std::vector<Vec2> pos1;  // [0..2] arrow points at the candles, [3..5] the beaker above them
  std::vector<Vec2> pos2;  // [0..2] where the letter goes at each candle (local)
  int beakerId = 0;        // 0: to the work place; 1: tilted over the candles
  float waterSize = 0.85f;
  bool isLetter = true, isBeaker = true, isCandle = true, isVinsgar = true, isSoda = true;
  bool isLemonCount = false;
  bool isDrink = false;  // the liquid-rise fill runs each frame
  void BindFields(FieldBinder& b);
};

}  // namespace tl
