// The glass circuit of scene 4: a magnet into the glass, salt shaken into the water, a wire
// pumped onto the bulb until it sparks, and the bulb set into the salty water, where it lights.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experiment1 : public DragScript {
  TL_SCRIPT(Experiment1)

 public:
  // --- set in the scene ---
  GameObject* magnet = nullptr;       // "Magnet": dragged onto the glass
  GameObject* Salt = nullptr;         // "Salt": child 0 its grains, 1 closed, 2 pouring
  GameObject* Wire = nullptr;         // "Wire": dragged onto the bulb
  GameObject* Bulb = nullptr;         // "Bulb": children 0-2 its sparks, 3 its light; then onto the glass
  GameObject* glass = nullptr;        // where the magnet, the salt and the bulb drop
  std::vector<GameObject*> potatoes;  // [0]: where the salt pours from (its x + 0.5)

  // --- runtime: step flags ---
  bool isMagnet = true;
  bool isSalt = true;    // cleared at the salt's drop
  bool fillSink = true;  // the wire
  bool isBulb = false;   // set once the wire is on, cleared when the bulb's line starts

  Experiment1();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // The shaker turns back up and goes home, then the bulb's button opens.
  Routine SaltRotation(ObjectRef other);

 private:
  Routine MagnetIn(ObjectRef item);
  Routine SaltPours(ObjectRef item);
  Routine WirePumps(ObjectRef item);
  Routine BulbIn(ObjectRef item);

  Vec3 saltHome_;  // where the shaker was picked up: it goes back there
};

}  // namespace tl
