// The stick drone experiment of scene 3: the player drags the drone's pieces, group by group, onto
// the frame; each flies to its own mounting point and is replaced by its mounted image.
#pragma once

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class SticksDraging : public DragScript {
  TL_SCRIPT(SticksDraging)

 public:
  // --- set in the scene ---
  std::vector<GameObject*> Sticks, fanSticks, motors, batteries, Wires, fans;  // the six piece groups
  std::vector<Vec2> pos1;  // mounting point of every piece, index = group base + piece index; the tools read it
  std::vector<Vec2> pos2;  // end points of the hand hint, [1..4]
  float hMinX = 0, hMaxX = 0, hMinY = 0, hMaxY = 0;

  // --- runtime: step flags of the six groups ---
  bool isStick = true, isFanStick = true, isMotors = true, isBatteries = true, isWire = true, isFan = true;

  SticksDraging();
  void Start() override;
  void Bind(FieldBinder& b) override;

 protected:
  void RestoreOnRelease(GameObject* item) override;
  Rect NoFollowArea() const override { return {hMinX, hMinY, hMaxX, hMaxY, false}; }

 private:
  std::vector<GameObject*>& GroupList(int g);  // 0..5 in the order the press tests them
  void Placed(int group, GameObject* piece);
  void GroupDone(int group);
};

}  // namespace tl
