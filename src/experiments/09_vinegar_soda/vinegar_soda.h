// The vinegar-and-soda bottle experiment of scene 11: the bottle at the work place, colour into the
// vinegar, the funnel, the vinegar poured in (the level rises), soda shaken over the funnel, the
// funnel put away; then the cap's close-up (drill, straw, clay), the cap onto the bottle, and the
// play button that lets the gas push the liquid out.
#pragma once

#include <vector>

#include "framework/drag_model.h"
#include "platform/engine/engine.h"

namespace tl {

class Experment9 : public DragScript {
  TL_SCRIPT(Experment9)

 public:
  // --- set in the scene ---
  GameObject* bottle = nullptr;       // "Bottle"; children 0 and 2 particles, child 3 after the soda
  GameObject* colorBottle = nullptr;  // "ColorBottle"; child 0 the drop at its mouth
  GameObject* vinegar = nullptr;      // "Vinegar"; child 0 clear, 1 coloured, 2 the pour's particles
  GameObject* funel = nullptr;        // "Funel"
  GameObject* soda = nullptr;         // "Soda"; child 0 the powder's particles
  GameObject* water = nullptr;        // liquid in the bottle; its height grows while pouring
  GameObject* water1 = nullptr;       // its width shrinks to 0 in the last phase
  GameObject* drill = nullptr;        // "Drill", in the close-up; child 0 the turning bit
  GameObject* cap = nullptr;          // "Cap"
  GameObject* straw = nullptr;        // "Straw", in the close-up
  GameObject* clay = nullptr;         // "Clay", in the close-up
  GameObject* CenterCollider = nullptr;
  GameObject* funelCollider = nullptr;  // inactive at first; the funnel's second target
  GameObject* miniCap = nullptr;        // the cap in the close-up: target of drill, straw, clay
  std::vector<Vec2> pos1;               // the two places the funnel moves through
  std::vector<Vec2> pos2;               // [0] arrow point for the bottle

  // --- runtime ---
  Vec3 prevPosition;  // declared, never used
  int funelId = 0;    // 0: the funnel goes onto the bottle; 1: to funelCollider
  int capId = 0;      // 0: a tap opens the close-up; 1: the cap is dragged onto the bottle
  bool isBottle = true, isColorBottle = true, isVinsgar = false, isFunel = true, isSoda = true, isDrill = false,
       isCap = true, isClay = true, isStraw = true;
  bool isDrink = false;        // the liquid-rise fill runs each frame
  bool isBottleWater = false;  // the bottle-drain fill runs each frame

  static constexpr float kRiseRate = 0.5f;   // the vinegar's level, units a second
  static constexpr float kRiseTop = 2.0f;    // its height when the bottle is filled
  static constexpr float kDrainRate = 0.2f;  // the drain, units of width a second

  Experment9();
  void Bind(FieldBinder& b) override;
  void Start() override;

  // Bound to the play button (selection.Btn[10]).
  void PlayGame();
  // One frame of each fill.
  void MixtureFilling();
  void BottleFilling();

 protected:
  void ContinuousWork() override;
  void RestoreOnRelease(GameObject* item) override;

 private:
  void OpenCloseUp(GameObject* cap);
  void CloseCloseUp();
  void Narrate(int text, int line);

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
};

}  // namespace tl
