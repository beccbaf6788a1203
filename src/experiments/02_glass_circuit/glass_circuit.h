// The glass circuit of scene 4: a magnet into the glass, salt shaken into the water, a wire
// pumped onto the bulb until it sparks, and the bulb set into the salty water, where it lights.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

// Set in the scene.
#define TL_CIRCUIT_SCENE_FIELDS(X)                                                                \
  X(GameObject*, magnet)                   /* "Magnet": dragged onto the glass */                 \
  X(GameObject*, Salt)                     /* "Salt": children in circuit::salt_child */          \
  X(GameObject*, Wire)                     /* "Wire": dragged onto the bulb */                    \
  X(GameObject*, Bulb)                     /* "Bulb": circuit::bulb_child; then onto the glass */ \
  X(GameObject*, glass)                    /* where the magnet, the salt and the bulb drop */     \
  X(std::vector<GameObject*>, potatoes, 1) /* circuit::potato */

// Runtime: the step flags, set back by Start.
#define TL_CIRCUIT_STATE(X)                                \
  X(bool, isMagnet, true)                                  \
  X(bool, isSalt, true)   /* cleared at the salt's drop */ \
  X(bool, fillSink, true) /* the wire */                   \
  X(bool, isBulb, false)  /* set once the wire is on, cleared when the bulb's line starts */

class Experiment1 : public DragScript {
  TL_SCRIPT(Experiment1)

 public:
  TL_SCENE_FIELDS(TL_CIRCUIT_SCENE_FIELDS)
  TL_STATE(TL_CIRCUIT_STATE)

  Experiment1();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // The shaker turns back up and goes home, then the bulb's button opens.
  Routine SaltRotation(ObjectRef other);
  // The jug that has just landed over the glass tips, pours until the level is full, turns back
  // up and leaves the table; then the salt's button opens.
  Routine PourWater(ObjectRef jug);

 private:
  Routine MagnetIn(ObjectRef dropped);
  Routine SaltPours(ObjectRef dropped);
  Routine WirePumps(ObjectRef dropped);
  Routine BulbIn(ObjectRef dropped);
  // The grains settle on the bottom and cloud the water, then dissolve and the water clears.
  Routine SaltDissolves();

  Vec3 saltHome_;  // where the shaker was picked up: it goes back there
};

}  // namespace tl
