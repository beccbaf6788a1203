// The cola fountain experiment of scene 5: bottle, cover, candies, door and clip, then the eruption.
// For now the script declares its fields, so that the scene and the experiment's landings can use them.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment3 : public Script, public virtual DragFields {
  TL_SCRIPT(Experment3)

 public:
  std::vector<GameObject*> mentos;  // the four candies
  GameObject* Door = nullptr;
  GameObject* clip = nullptr;
  std::vector<Vec2> pos2;  // [0] bottle place, [1] base of the candies' hint; item id -> hint end
  void Bind(FieldBinder& b) override;
};

}  // namespace tl
