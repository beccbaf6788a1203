// The baking-soda clay mountain of scene 7: the bottle on the plate, glue, the funnel, baking soda
// shaken in (the level in the bottle rises), the paper taped down in four strokes, the clay
// mountain over it, colour into the vinegar and the vinegar poured in: the foam erupts in stages.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment5 : public DragScript {
  TL_SCRIPT(Experment5)

 public:
  // --- set in the scene ---
  GameObject* bottle = nullptr;          // "Bottle"; has an animation player
  GameObject* glue = nullptr;            // "Glue"; child 0 the blob that grows at its nozzle
  GameObject* funel = nullptr;           // "Funel"
  GameObject* soda = nullptr;            // "Soda"; child 0 the powder's particles
  GameObject* bakingSoda = nullptr;      // the soda inside the bottle; its height rises while filling
  GameObject* ClayMountain = nullptr;    // "ClayMountain"
  GameObject* paper = nullptr;           // "Paper"
  GameObject* tape = nullptr;            // "Tape"
  GameObject* vinegar = nullptr;         // "Vinegar"; child 0 clear, 1 coloured, 2 the pour's particles
  GameObject* colorBottle = nullptr;     // "ColorBottle"; child 0 the drop at its mouth
  GameObject* CenterCollider = nullptr;  // the work place: every drop but the colour bottle's
  std::vector<Vec2> pos1;                // 0 glue place, 1 funnel place, 2 soda box place
  std::vector<Vec2> pos2;                // 0 where the glue is pressed on, 1 the funnel seated

  // --- runtime ---
  Vec3 prevPosition;  // declared, never used
  bool isFunel = true, isglue = true, isClay = true, isBottle = true, isTire = true, isSoda = true;
  bool isBakingSoda = false;  // the baking-soda fill runs each frame
  bool isVinsgar = false, isColorBottle = true, isPaper = true, isTape = true;

  static constexpr float kFillRate = 0.25f;  // the baking soda's level, units a second
  static constexpr float kFillTop = 1.0f;    // its height when the bottle holds enough

  Experment5();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // One frame of the baking-soda fill.
  void MixtureFilling();

 protected:
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  GameObject* Mark(int i) const;
  void Narrate(int text, int line);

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
};

}  // namespace tl
