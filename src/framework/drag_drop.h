// The per-object drag tool: a copy sits on each tool the player drags; the engine's pointer-drag
// and release events on the tool's collider move it, and an overlap with a "Mold" target drops it.
//
// Contract, per copy:
// - The press, drag and release handlers act only while the object's name equals Obj_Name; the
//   overlap handler does not compare them.
// - Every frame: a press (pointer down this frame) runs OnTouchBegin; then, while isJug is set,
//   MixtureFilling(). There is no held or release branch here: the engine's OnMouseDrag and
//   OnMouseUp for a press that began on this collider take their place.
// - A release puts the tool back at pos but leaves stop, selectedItem and the "Mold" layer as they
//   are: until a reaction clears stop, a press on it gives no feedback, yet it can still be dragged.
// - An overlap with an object tagged "Mold" puts the tool's sprites on "Default" and hides the
//   arrow, then, while allowToDrag is set, runs the reaction of the tool registered under the
//   object's name (experiment_kit.h: RegisterDragTool). A name without a tool does nothing more.
#pragma once

#include <string>

#include "framework/experiment_kit.h"
#include "platform/engine/engine.h"

namespace tl {

class GameController;
class S2_PaperCircuit;

class DragDrop : public Script {
  TL_SCRIPT(DragDrop)

 public:
  // --- set in the scene ---
  GameController* selection = nullptr;
  S2_PaperCircuit* TextScript = nullptr;
  std::string Obj_Name;         // must equal this object's own name
  Vec3 OffSet;                  // added to the pointer's world point while dragging
  Vec3 screenPoint;             // drag depth (z); the orthographic camera ignores it
  Script* exp1 = nullptr;       // the scene's experiment script, for tools that read its points
  GameObject* water = nullptr;  // the level a pouring tool fills: its sprite's height grows

  // --- runtime ---
  bool stop = false;
  GameObject* selectedItem = nullptr;
  Vec3 previousPosition;
  Vec3 location;            // the pointer's world point at the last press, z = 0
  Vec3 pos;                 // the return point, taken at each press that is not ignored
  bool allowToDrag = true;  // cleared while a reaction runs: no drag, no return, no reaction
  bool isJug = false;       // while set, MixtureFilling() runs every frame
  int counter = 0;          // drops of this copy in its series
  bool isCollision = true;  // gates the next hint of a tool's series

  void Start() override;

  void Update() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnTriggerEnter(GameObject* other) override;
  void Bind(FieldBinder& b) override;

 protected:
  // Where the arrow hint points at a pick, the drop reaction with the "Mold" object it met, and
  // one frame of pouring: the registered tool's, by this object's name.
  virtual DragTool::ArrowSpot PressArrow() const;
  virtual void Reaction(GameObject* target);
  virtual void MixtureFilling();

 private:
  void OnTouchBegin();
  bool NameMatches() const;
};

}  // namespace tl
