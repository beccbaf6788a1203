// The candles and beaker experiment of scene 12: candles, letter, then the beaker over each candle.
// For now the script declares its fields, so that the scene and the experiment's landings can use them.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment10 : public Script, public virtual DragFields {
  TL_SCRIPT(Experment10)

 public:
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
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
