// The candles and beaker experiment of scene 12: three candles onto their places, the lighter held
// to each one, the beaker at the work place with soda shaken and vinegar poured in, then the beaker
// tipped over each candle so its heavy gas puts the flame out; the light button ends it.
#pragma once

#include <vector>

#include "experiments/10_candles_beaker/indices.h"
#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment10 : public DragScript {
  TL_SCRIPT(Experment10)

 public:
  static constexpr float kRiseRate = 0.4f;   // the vinegar's level, units a second
  static constexpr float kFull = 0.85f;      // the level when the vinegar is in
  static constexpr float kTiltStep = 0.26f;  // how much each tilt pours out
  // How far the beaker tips over a candle, degrees: enough for the heavy gas to flow over the lip,
  // not so far that the vinegar spills onto the candle.
  static constexpr float kTilt = 40.0f;

  // --- set in the scene (the children the script reaches: candles::child) ---
#define CANDLES_SCENE_FIELDS(X)                                                                                 \
  X(GameObject*, candle)                                       /* "Candle" */                                   \
  X(GameObject*, letter)                                       /* "Letter", the lighter */                      \
  X(GameObject*, beaker)                                       /* "Beaker" */                                   \
  X(GameObject*, Steal)                                        /* not used */                                   \
  X(GameObject*, cap)                                          /* not used */                                   \
  X(GameObject*, jug)                                          /* not used */                                   \
  X(GameObject*, ballon)                                       /* not used */                                   \
  X(GameObject*, soda)                                         /* "Soda" */                                     \
  X(GameObject*, vinegar)                                      /* "Vinegar" */                                  \
  X(GameObject*, water)                                        /* liquid in the beaker */                       \
  X(std::vector<GameObject*>, candles, candles::place::kCount) /* the candle places */                          \
  X(GameObject*, CenterCollider)                                                                                \
  X(std::vector<Vec2>, pos1,                                                                                    \
    candles::place::kBeakerAbove + candles::place::kCount) /* arrow points, then the beaker above each place */ \
  X(std::vector<Vec2>, pos2, candles::place::kCount)       /* where the letter goes at each place (local) */
  TL_SCENE_FIELDS(CANDLES_SCENE_FIELDS)

  // --- runtime ---
#define CANDLES_STATE(X)                                                                \
  X(int, beakerId, candles::beakerStep::kToWorkPlace) /* where a dropped beaker goes */ \
  X(float, waterSize, kFull)                                                            \
  X(bool, isLetter, true)                                                               \
  X(bool, isBeaker, true)                                                               \
  X(bool, isCandle, true)                                                               \
  X(bool, isVinsgar, true)                                                              \
  X(bool, isSoda, true)                                                                 \
  X(bool, isLemonCount, false)                                                          \
  X(bool, isDrink, false) /* the liquid-rise fill runs each frame */
  TL_STATE(CANDLES_STATE)

  Experment10();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // Bound to the light button (button candles::item::kLight): the lamp lights and the prize's button shows.
  void LightOn();
  // One frame of the liquid-rise fill.
  void MixtureFilling();

 protected:
  void ContinuousWork() override;

 private:
  void CandlePlaced(GameObject* c);
  void SetLevel(float height);
  void ShowTippedLiquid();
  int TippedLevel() const;  // which pooled picture shows the current level

  Routine Letter(ObjectRef other);
  Routine BeakerPlaced();
  Routine SodaShaken(ObjectRef item);
  Routine SaltRotation();
  Routine VinegarPoured(ObjectRef item);
  Routine ChemicalActive();
  Routine TiltedOverCandle(ObjectRef item);
  Routine Beaker(ObjectRef item, int c);
  Routine FlameOut(int k);

  ObjectRef vinegarCap_;            // off the vinegar while it pours
  float uprightAlpha_[3] = {1, 1, 1};  // the upright liquid layers' own opacity
};

}  // namespace tl
