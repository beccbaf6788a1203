// The vinegar-and-soda bottle experiment of scene 11: colour, funnel, vinegar, soda, then the cap.
// For now the script declares its fields, so that the scene and the experiment's landings can use them.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment9 : public Script, public virtual DragFields {
  TL_SCRIPT(Experment9)

 public:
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
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
