// The balloon air pump of scene 8: the bottle onto the work place, a hole drilled, a straw put in
// and glued, a glass under it, the cap tapped off, water poured in from the jug, the balloon on
// top; then the pump: the balloon shrinks while the water runs from the bottle into the glass.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

#define PUMP_SCENE_FIELDS(X)                                                                      \
  X(GameObject*, bottle)         /* named "Bottle", with an animation player */                   \
  X(GameObject*, drill)          /* named "Drill"; its bit (pump::child) turns while it drills */ \
  X(GameObject*, glue)           /* named "Glue"; its blob grows while it glues */                \
  X(GameObject*, straw)          /* named "Straw", with an animation player */                    \
  X(GameObject*, glass)          /* named "Glass" */                                              \
  X(GameObject*, cap)            /* named "Cap": the bottle's cap, a static body until tapped */  \
  X(GameObject*, jug)            /* named "Jug"; splash, water and stream by pump::child */       \
  X(GameObject*, water)          /* the water in the bottle (resizable sprite) */                 \
  X(GameObject*, ballon)         /* named "Ballon" */                                             \
  X(GameObject*, CenterCollider) /* the work place: the drop target of every step */              \
  X(std::vector<Vec2>, pos1)     /* read by no step; kept for the scene */                        \
  X(std::vector<Vec2>, pos2)     /* read by no step; kept for the scene */

// The step flags; Start puts each back to its starting value.
#define PUMP_STATE(X)                                                                                 \
  X(bool, isDrill, true)                                                                              \
  X(bool, isglue, true)                                                                               \
  X(bool, isBallon, true)                                                                             \
  X(bool, isBottle, true)                                                                             \
  X(bool, isGlass, true)                                                                              \
  X(bool, isStraw, true)                                                                              \
  X(bool, isDrink, false)        /* while set, the jug fills the bottle every frame */                \
  X(bool, isGlassFilling, false) /* while set, the pump moves water from the bottle into the glass */ \
  X(bool, isCap, false)                                                                               \
  X(bool, isJug, true)

class Experment6 : public DragScript {
  TL_SCRIPT(Experment6)

 public:
  // --- set in the scene ---
  TL_SCENE_FIELDS(PUMP_SCENE_FIELDS)

  // --- runtime: step flags ---
  TL_STATE(PUMP_STATE)
  Vec3 prevPosition;  // read by nothing and left alone by Start; bound, so it stays in the dump

  // Levels, per second of game time, and where each fill ends.
  static constexpr float kBottleFill = 0.5f;
  static constexpr float kBottleFull = 2.65f;
  static constexpr float kBottleDrain = 0.3f;
  static constexpr float kGlassFill = 0.2f;
  static constexpr float kGlassFull = 1.6f;
  static constexpr float kPumpSeconds = 10.0f;
  static constexpr float kCapResting = -2.17f;  // a cap lying on the table top (world y of its middle)

  Experment6();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // One frame of the jug's pour into the bottle (while isDrink).
  void MixtureFilling();
  // One frame of the pump's transfer from the bottle into the glass (while isGlassFilling).
  void GlassFilling();
  // The pump button: the balloon is squeezed and the water moves into the glass.
  void AirPump();
  // Home: the drill's or the pour's loop stops with the scene.
  void StopLoops();

 protected:
  void OnTouchMoved() override;
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  void LandCap();
  void DrawStream(GameObject* inGlass);
  void KeepBubblesInTheWater();
  Routine BottlePlaced();
  Routine Drilling(ObjectRef item);
  Routine StrawPlaced(ObjectRef item);
  Routine GluePlaced(ObjectRef item);
  Routine GlassPlaced(ObjectRef item);
  Routine JugPlaced(ObjectRef item);
  Routine BalloonPlaced(ObjectRef item);
  Routine DrillOff(ObjectRef tmp);
  Routine JugRotation();
  Routine BalloonSquashed();
};

}  // namespace tl
