// The balloon air pump of scene 8: the bottle onto the work place, a hole drilled, a straw put in
// and glued, a glass under it, the cap tapped off, water poured in from the jug, the balloon on
// top; then the pump: the balloon shrinks while the water runs from the bottle into the glass.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment6 : public DragScript {
  TL_SCRIPT(Experment6)

 public:
  // --- set in the scene ---
  GameObject* bottle = nullptr;          // named "Bottle", with an animation player
  GameObject* drill = nullptr;           // named "Drill"; child 0 turns (animation player) while it drills
  GameObject* glue = nullptr;            // named "Glue"; child 0 is the blob that grows while it glues
  GameObject* straw = nullptr;           // named "Straw", with an animation player
  GameObject* glass = nullptr;           // named "Glass"
  GameObject* cap = nullptr;             // named "Cap": the bottle's cap, a static body until tapped
  GameObject* jug = nullptr;             // named "Jug"; child 0 splashes, child 1 its water, child 2 the stream
  GameObject* water = nullptr;           // the water in the bottle (resizable sprite)
  GameObject* ballon = nullptr;          // named "Ballon"
  GameObject* CenterCollider = nullptr;  // the work place: the drop target of every step
  std::vector<Vec2> pos1;
  std::vector<Vec2> pos2;
  Vec3 prevPosition;

  // --- runtime: step flags ---
  bool isDrill = true, isglue = true, isBallon = true, isBottle = true, isGlass = true, isStraw = true;
  bool isDrink = false;         // while set, the jug fills the bottle every frame
  bool isGlassFilling = false;  // while set, the pump moves water from the bottle into the glass
  bool isCap = false, isJug = true;

  // Levels, per second of game time, and where each fill ends.
  static constexpr float kBottleFill = 0.5f;
  static constexpr float kBottleFull = 2.65f;
  static constexpr float kBottleDrain = 0.3f;
  static constexpr float kGlassFill = 0.2f;
  static constexpr float kGlassFull = 1.6f;
  static constexpr float kPumpSeconds = 10.0f;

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
