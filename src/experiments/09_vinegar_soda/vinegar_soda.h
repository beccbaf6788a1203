// The vinegar-and-soda bottle experiment of scene 11: the bottle at the work place, colour into the
// vinegar, the funnel, the vinegar poured in (the level rises), soda shaken over the funnel, the
// funnel put away; then the cap's close-up (drill, straw, clay), the cap onto the bottle, and the
// play button that lets the gas push the liquid out.
#pragma once

#include <vector>

#include "experiments/09_vinegar_soda/indices.h"
#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment9 : public DragScript {
  TL_SCRIPT(Experment9)

 public:
  // --- set in the scene (the children the script reaches: fizz::child) ---
#define FIZZ_SCENE_FIELDS(X)                                                                                       \
  X(GameObject*, bottle)      /* "Bottle" */                                                                       \
  X(GameObject*, colorBottle) /* "ColorBottle" */                                                                  \
  X(GameObject*, vinegar)     /* "Vinegar" */                                                                      \
  X(GameObject*, funel)       /* "Funel" */                                                                        \
  X(GameObject*, soda)        /* "Soda" */                                                                         \
  X(GameObject*, water)       /* liquid in the bottle; its height grows while pouring */                           \
  X(GameObject*, water1)      /* its level falls to 0 in the last phase */                                          \
  X(GameObject*, drill)       /* "Drill", in the close-up */                                                       \
  X(GameObject*, cap)         /* "Cap" */                                                                          \
  X(GameObject*, straw)       /* "Straw", in the close-up */                                                       \
  X(GameObject*, clay)        /* "Clay", in the close-up */                                                        \
  X(GameObject*, CenterCollider)                                                                                   \
  X(GameObject*, funelCollider)                        /* inactive at first; the funnel's second target */         \
  X(GameObject*, miniCap)                              /* the cap in the close-up: target of drill, straw, clay */ \
  X(std::vector<Vec2>, pos1, fizz::funnelSpot::kCount) /* the places the funnel moves through */                   \
  X(std::vector<Vec2>, pos2, fizz::pos2::kCount)       /* arrow points */                                          \
  X(Vec3, prevPosition)                                /* declared for the scene, never set or read */
  TL_SCENE_FIELDS(FIZZ_SCENE_FIELDS)

  // --- runtime ---
#define FIZZ_STATE(X)                                                               \
  X(int, funelId, fizz::funnelStep::kOntoBottle) /* where a dropped funnel goes */  \
  X(int, capId, fizz::capStep::kOpensCloseUp)    /* what a press on the cap does */ \
  X(bool, isBottle, true)                                                           \
  X(bool, isColorBottle, true)                                                      \
  X(bool, isVinsgar, false)                                                         \
  X(bool, isFunel, true)                                                            \
  X(bool, isSoda, true)                                                             \
  X(bool, isDrill, false)                                                           \
  X(bool, isCap, true)                                                              \
  X(bool, isClay, true)                                                             \
  X(bool, isStraw, true)                                                            \
  X(bool, isDrink, false)       /* the liquid-rise fill runs each frame */          \
  X(bool, isBottleWater, false) /* the bottle-drain fill runs each frame */
  TL_STATE(FIZZ_STATE)

  static constexpr float kRiseRate = 0.5f;   // the vinegar's level, units a second
  static constexpr float kRiseTop = 2.0f;    // its height when the bottle is filled
  static constexpr float kDrainRate = 0.32f;  // the drain: the level falls this many units a second

  Experment9();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // Bound to the play button (button fizz::item::kPlay).
  void PlayGame();
  // One frame of each fill.
  void MixtureFilling();
  void BottleFilling();

 protected:
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  // Start's declarations: the picks, then the drops, each in the order a press or a drop tests them.
  void AddTablePicks();
  void AddCloseUpPicks();
  void AddTableDrops();
  void AddCloseUpDrops();
  void OpenCloseUp(GameObject* cap);
  void CloseCloseUp();

  Routine BottlePlaced(ObjectRef item);
  Routine ColourPoured(ObjectRef item);
  Routine FunnelOnBottle(ObjectRef item);
  Routine VinegarPoured(ObjectRef item);
  Routine SodaShaken(ObjectRef item);
  Routine Drilled(ObjectRef item);
  Routine StrawIn(ObjectRef item);
  Routine CapOn(ObjectRef item);
  Routine ChemicalActive();
  Routine SaltRotation();
  Routine ItemsDisactive(bool isActive);

  ObjectRef vinegarCap_;  // comes off the vinegar before the colour goes in
};

}  // namespace tl
