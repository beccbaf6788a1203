// The baking-soda clay mountain of scene 7: the bottle on the plate, glue, the funnel, baking soda
// shaken in (the level in the bottle rises), the paper taped down in four strokes, the clay
// mountain over it, colour into the vinegar and the vinegar poured in: the foam erupts in stages.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

#define VOLCANO_SCENE_FIELDS(X)                                                                   \
  X(GameObject*, bottle)         /* "Bottle"; has an animation player */                          \
  X(GameObject*, glue)           /* "Glue"; its blob grows at its nozzle */                       \
  X(GameObject*, funel)          /* "Funel" */                                                    \
  X(GameObject*, soda)           /* "Soda"; its powder's particles and its lid as children */     \
  X(GameObject*, bakingSoda)     /* the soda inside the bottle; its height rises while filling */ \
  X(GameObject*, ClayMountain)   /* "ClayMountain" */                                             \
  X(GameObject*, paper)          /* "Paper"; a stack on the tray, a cone round the bottle laid */ \
  X(GameObject*, tape)           /* "Tape" */                                                     \
  X(GameObject*, vinegar)        /* "Vinegar"; child 0 clear, the others by volcano::child */     \
  X(GameObject*, colorBottle)    /* "ColorBottle"; the drop at its mouth and its cap as children */ \
  X(GameObject*, CenterCollider) /* the work place: every drop but the colour bottle's */         \
  X(std::vector<Vec2>, pos1, 3)  /* by volcano::place */                                          \
  X(std::vector<Vec2>, pos2, 2)  /* by volcano::press */

// The step flags; Start puts each back to its starting value.
#define VOLCANO_STATE(X)                                                  \
  X(bool, isFunel, true)                                                  \
  X(bool, isglue, true)                                                   \
  X(bool, isClay, true)                                                   \
  X(bool, isBottle, true)                                                 \
  X(bool, isTire, true)                                                   \
  X(bool, isSoda, true)                                                   \
  X(bool, isBakingSoda, false) /* the baking-soda fill runs each frame */ \
  X(bool, isVinsgar, false)                                               \
  X(bool, isColorBottle, true)                                            \
  X(bool, isPaper, true)                                                  \
  X(bool, isTape, true)

class Experment5 : public DragScript {
  TL_SCRIPT(Experment5)

 public:
  // --- set in the scene ---
  TL_SCENE_FIELDS(VOLCANO_SCENE_FIELDS)

  // --- runtime ---
  TL_STATE(VOLCANO_STATE)
  Vec3 prevPosition;  // declared, never used; bound, so it stays in the dump

  static constexpr float kFillRate = 0.25f;  // the baking soda's level, units a second
  static constexpr float kFillTop = 1.0f;    // its height when the bottle holds enough

  Experment5();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // One frame of the baking-soda fill.
  void MixtureFilling();

  // Where each cap taken off comes to rest: in the tray at the left, out of the way of the foam.
  static constexpr Vec3 kBottleCapRest{-6.1f, -3.1f, 0};
  static constexpr Vec3 kSodaLidRest{-4.4f, -3.15f, 0};
  static constexpr Vec3 kVinegarCapRest{-5.0f, -3.1f, 0};
  static constexpr Vec3 kColourCapRest{-5.6f, -3.1f, 0};

 protected:
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  GameObject* Mark(int i) const;

  Routine BottlePlaced(ObjectRef item);
  Routine GlueApplied(ObjectRef item);
  Routine FunnelSeated(ObjectRef item);
  Routine SodaShaken(ObjectRef item);
  Routine PaperLaid(ObjectRef item);
  Routine TapeStrokes(ObjectRef item);
  Routine MountainSet(ObjectRef item);
  Routine ColourPoured(ObjectRef item);
  Routine VinegarPoured(ObjectRef item);
  Routine SaltRotation(ObjectRef other);
  Routine ChemicalActive(ObjectRef other);
  // The foam's stage i shows, and grows out of the crater or down the slope as it comes.
  void FoamComes(int i);

  Vec3 funnelHome_;  // where the funnel was picked from: it goes back there once the soda is in
};

}  // namespace tl
