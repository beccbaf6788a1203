// The controller's presentation: the intro, the talking character, the hand and arrow hints, the
// step button animation, the flying drone and the delayed hint of a close-up.
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/services.h"

namespace tl {
namespace {

constexpr Vec3 kCharacterIn{-2.57f, -2.44f, 0};
constexpr Vec3 kDialogShown{1, 1, 0};

// A list entry the scene did not fill reads as none, so a short list skips its step instead of
// reading past the end.
template <class T>
T* At(const std::vector<T*>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

void SetActive(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

Animator* AnimatorOf(GameObject* o) { return o ? o->animator() : nullptr; }

void TypingSound(bool on) { FireLoop(loop::Typing, on); }

}  // namespace

Routine GameController::PopupClose() {
  co_await Wait(3.0);
  if (Animator* a = AnimatorOf(popup)) a->Play("PopupClose");
  co_await Wait(1.0);
  // The first line is the one the scene put into MyAutoType; isCharacter is still true.
  const Vec3 spot = TextScript ? TextScript->StandFor(nullptr) : kCharacterIn;
  co_await Move(At(character, 0), spot, 1.0f);
  co_await Scale(dialog, kDialogShown, 1.0f);
  if (TextScript) TextScript->ShowText(0);
  CharacterMovement(0);
  TypingSound(true);
}

Routine GameController::Character(int) {
  GameObject* idle = At(character, 1);
  GameObject* talkA = At(character, 2);
  GameObject* talkB = At(character, 3);
  auto pose = [&](bool talking) {
    SetActive(idle, !talking);
    SetActive(talkA, talking);
    SetActive(talkB, talking);
  };
  // One loop stands for the routine restarting itself after each open-close.
  while (isCharacter) {
    co_await Wait(0.3);
    pose(true);
    co_await Wait(0.3);
    pose(false);
  }
  pose(false);
}

void GameController::CharacterMovement(int id) { StartCoroutine(Character(id)); }

void GameController::IndicatorMove(Vec2 pos, Vec2 indPos, Vec3 indRot, bool istrue) {
  (void)pos;  // the slide goes to movePos, which callers set themselves
  indicatorPos1 = {indPos.x, indPos.y, 0};
  if (!istrue) {
    SetActive(handIndicator, false);
    return;
  }
  SetActive(handIndicator, true);
  if (!isActive) return;
  StartCoroutine(HintCycle(indRot));
}

// One 3 s cycle: jump to the start, pause 2 s, slide 1 s to movePos, then the next cycle. Running
// cycles are never stopped from here: callers clear isActive and kill the hand's tweens.
Routine GameController::HintCycle(Vec3 indRot) {
  if (handIndicator) {
    handIndicator->SetPosition(indicatorPos1);
    handIndicator->SetEulerAngles(indRot);
  }
  if (Animator* a = AnimatorOf(hand)) a->SetTrigger("Move");
  co_await Wait(2.0);
  if (!isActive) co_return;
  co_await Move(handIndicator, movePos, 1.0f);
  if (isActive) IndicatorMove({movePos.x, movePos.y}, {indicatorPos1.x, indicatorPos1.y}, indRot, true);
}

void GameController::ArrowIndecator(float posX, float posY, float rotX, float rotY, float rotZ, bool isShown) {
  if (!arrowIndicator) return;
  arrowIndicator->SetActive(isShown);
  if (!isShown) return;
  arrowIndicator->SetLocalPosition({posX, posY, 0});
  arrowIndicator->SetEulerAngles({rotX, rotY, rotZ});
}

void GameController::ButtonEnumirate(int id) { StartCoroutine(ButtonAnimation(id)); }

Routine GameController::ButtonAnimation(int id) {
  co_await Wait(0.3);
  Animator* a = AnimatorOf(At(Btn, id));
  if (id <= 4) {
    ArrowIndecator(-2.46f, 2.5f, 0, 0, -180, true);  // the button row on the left
    if (a) a->Play("ButtonClose");
    co_return;
  }
  if (id <= 8) ArrowIndecator(2.53f, 2.5f, 0, 0, 0, true);  // the row on the right
  if (a) {
    a->SetEnabled(true);
    a->Play("Button1Close");
  }
}

void GameController::FlyingDrone(bool isFlying) {
  SetActive(flying_Btn, false);
  ArrowIndecator(0, 0, 0, 0, 0, false);
  if (!isFlying) return;
  if (Animator* a = AnimatorOf(drone)) a->SetEnabled(true);
  Loop(loop::DroneWhirr, true);
  Effect(fx::Sparkle);
  if (TextScript) TextScript->NarrationStep(5, 10);
  for (size_t i = 16; i < Items2.size(); ++i)
    if (Animator* a = AnimatorOf(Items2[i])) a->SetEnabled(true);
}

Routine GameController::ItemsDisactive(bool, int id) {
  co_await Wait(1.0);
  isActive = true;
  IndicatorMove({0.78f, -0.96f}, {1.34f, 0.56f}, {0, 0, -255}, true);  // slides to movePos as it stands
  if (ExperimentKit* kit = ActiveExperimentKit()) kit->AfterDelayedHint(*this, id);
}

}  // namespace tl
