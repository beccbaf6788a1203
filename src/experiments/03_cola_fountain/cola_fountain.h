// The cola fountain experiment of scene 5: the bottle onto the middle of the table, its cover
// tapped off, four candies into the tube over the bottle, the door and the clip that hold them,
// then the trigger: the candies drop in and a fountain of foam rises while the cola level falls.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"
#include "platform/scene/script_fields.h"

namespace tl {

class Experment3 : public DragScript {
  TL_SCRIPT(Experment3)

 public:
  // --- set in the scene ---
#define COLA_SCENE_FIELDS(X)                                                                                          \
  X(GameObject*, bottle)                 /* named "Bottle": dragged onto CenterCollider, then the candies' target */  \
  X(GameObject*, cover)                  /* the bottle's cover (a child with a static body): tapped, it falls */      \
  X(std::vector<GameObject*>, mentos, 4) /* the four candies, each with an animation player */                        \
  X(GameObject*, Door)                   /* named "Door": onto mentosCollider */                                      \
  X(GameObject*, clip)                   /* named "Clip": onto mentosCollider */                                      \
  X(GameObject*, colliderObj)            /* the trigger of the eruption: tapped, not dragged */                       \
  X(GameObject*, CenterCollider)         /* the bottle's target */                                                    \
  X(GameObject*, mentosCollider)         /* the door's and the clip's target; the candies sit in it */                \
  X(GameObject*, water)                  /* the foam fountain (resizable sprite); children in cola::fountain */       \
  X(GameObject*, coke)                   /* the cola level in the bottle (resizable sprite) */                        \
  X(GameObject*, cokeParticle)           /* the eruption's burst, shown for 1 s */                                    \
  X(std::vector<Vec2>, pos1, 4)          /* the candies' slots, local to mentosCollider, by candy */                  \
  X(std::vector<Vec2>, pos2, 4)          /* by item id: where its landing hint ends; [kBottle] is the bottle's place */
  TL_SCENE_FIELDS(COLA_SCENE_FIELDS)

  // --- runtime: step flags, all back to these at Start ---
#define COLA_STATE(X)          \
  X(bool, isBottle, true)      \
  X(bool, isCover, false)      \
  X(bool, isMentos, true)      \
  X(bool, isDoor, true)        \
  X(bool, isClip, true)        \
  X(bool, isCollderObj, false) \
  X(bool, isDrink, false) /* while set, the fountain grows every frame */
  TL_STATE(COLA_STATE)

  // The gush, in game time: the foam shoots up to kFountainTop, sprays there for kGushHold while
  // the cola drains out of the bottle, then falls back into the bottle's foam and the puddle.
  static constexpr float kFoamGrowth = 5.0f;  // height per second on the way up
  static constexpr float kFountainTop = 5.0f;
  static constexpr float kFountainWidth = 1.6f;
  static constexpr float kGushHold = 3.6f;  // seconds at the top
  static constexpr float kFoamFall = 6.0f;  // height per second on the way down
  // Where the tapped cap comes to rest on the table, beside the bottle in the middle.
  static constexpr Vec3 kCapRest{1.45f, -2.3f, 0};

  Experment3();
  void Start() override;
  void Bind(FieldBinder& b) override;

  // The fountain's step of this frame (while isDrink).
  void MixtureFilling();

  enum class Gush { Rising, Spraying, Falling };
  Gush gush() const { return gush_; }

 protected:
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  void BottlePlaced();
  void DoorPlaced();
  void ClipPlaced();
  void CandyPlaced(GameObject* candy);
  void PickedToDrag(GameObject* o);
  // A second after a step is done: the candy box goes and step button `id` shows.
  Routine NextButtonSoon(int id);
  // A second after the clip is on: the trigger may be pressed and pulses.
  Routine TriggerReadySoon();
  Routine CokeActive();
  void EndGush();

  Gush gush_ = Gush::Rising;
  float sprayed_ = 0;       // seconds the fountain has stood at its top
  float colaAtStart_ = 0;   // the cola's level when the gush began: it drains over rise and spray
};

}  // namespace tl
