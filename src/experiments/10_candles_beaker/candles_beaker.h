// The candles and beaker experiment of scene 12: three candles onto their places, the lighter held
// to each one, the beaker at the work place with soda shaken and vinegar poured in, then the beaker
// tipped over each candle so its heavy gas puts the flame out; the light button ends it.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment10 : public DragScript {
  TL_SCRIPT(Experment10)

 public:
  // --- set in the scene ---
  GameObject* candle = nullptr;                                                    // "Candle"
  GameObject* letter = nullptr;                                                    // "Letter"; child 0 its flame
  GameObject* beaker = nullptr;                                                    // "Beaker"; child 0 foam, 1 gas
  GameObject *Steal = nullptr, *cap = nullptr, *jug = nullptr, *ballon = nullptr;  // not used
  GameObject* soda = nullptr;                                                      // "Soda"; child 0 the powder
  GameObject* vinegar = nullptr;                                                   // "Vinegar"; child 1 the stream
  GameObject* water = nullptr;                                                     // liquid in the beaker
  std::vector<GameObject*> candles;  // the three candle places: child 0 the flame, child 1 the smoke
  GameObject* CenterCollider = nullptr;
  std::vector<Vec2> pos1;  // [0..2] arrow points at the candles, [3..5] the beaker above them
  std::vector<Vec2> pos2;  // [0..2] where the letter goes at each candle (local)

  // --- runtime ---
  int beakerId = 0;  // 0: to the work place; 1: tilted over the candles
  float waterSize = 0.85f;
  bool isLetter = true, isBeaker = true, isCandle = true, isVinsgar = true, isSoda = true;
  bool isLemonCount = false;
  bool isDrink = false;  // the liquid-rise fill runs each frame

  static constexpr float kRiseRate = 0.4f;   // the vinegar's level, units a second
  static constexpr float kFull = 0.85f;      // the level when the vinegar is in
  static constexpr float kTiltStep = 0.26f;  // how much each tilt pours out

  Experment10();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // Bound to the light button (selection.Btn[10]): the lamp lights and the prize's button shows.
  void LightOn();
  // One frame of the liquid-rise fill.
  void MixtureFilling();

 protected:
  void ContinuousWork() override;

 private:
  void CandlePlaced(GameObject* c);
  void Narrate(int text, int line);
  void SetLevel(float height);

  Routine Letter(ObjectRef other);
  Routine BeakerPlaced();
  Routine SodaShaken(ObjectRef item);
  Routine SaltRotation();
  Routine VinegarPoured(ObjectRef item);
  Routine ChemicalActive();
  Routine TiltedOverCandle(ObjectRef item);
  Routine Beaker(ObjectRef item, int c);
};

}  // namespace tl
