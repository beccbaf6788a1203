// The stick drone experiment of scene 3: the player drags the drone's pieces, group by group, onto
// the frame; each flies to its own mounting point and is replaced by its mounted image.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

// Set in the scene. The item collection enables piece 0 of each group; the drop of piece i goes
// to pos1[base + i] (drone::item2).
#define TL_DRONE_SCENE_FIELDS(X)                                                              \
  X(std::vector<GameObject*>, Sticks, 1)                                                      \
  X(std::vector<GameObject*>, fanSticks, 1)                                                   \
  X(std::vector<GameObject*>, motors, 1)                                                      \
  X(std::vector<GameObject*>, batteries, 1)                                                   \
  X(std::vector<GameObject*>, Wires, 1)                                                       \
  X(std::vector<GameObject*>, fans, 1)                                                        \
  X(std::vector<Vec2>, pos1, 19) /* every piece's mounting point; the tools read it */        \
  X(std::vector<Vec2>, pos2, 5)  /* end points of the next piece's hand hint (drone::pos2) */ \
  X(float, hMinX)                                                                             \
  X(float, hMaxX)                                                                             \
  X(float, hMinY)                                                                             \
  X(float, hMaxY)                                                                             \
  X(std::vector<GameObject*>, scraps, 0) /* the ends the cutter trims off the sticks, if any */

class SticksDraging : public DragScript {
  TL_SCRIPT(SticksDraging)

 public:
  TL_SCENE_FIELDS(TL_DRONE_SCENE_FIELDS)

  // --- runtime: step flags of the six groups ---
  // Not bound, so not in the state dump either; Start sets them back by hand.
  bool isStick = true, isFanStick = true, isMotors = true, isBatteries = true, isWire = true, isFan = true;

  SticksDraging();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // The cutting is over once the glue arrives: the trimmed-off ends slide into the tray and are
  // gone, and the cutter, resting at the table's edge, leaves the table.
  Routine TidyAfterCutting();

 protected:
  void RestoreOnRelease(GameObject* item) override;
  Rect NoFollowArea() const override { return {hMinX, hMinY, hMaxX, hMaxY, false}; }

 private:
  std::vector<GameObject*>& GroupList(int g);  // drone::group, in the order the press tests them
  void Placed(int group, GameObject* piece);
  void GroupDone(int group);
};

}  // namespace tl
