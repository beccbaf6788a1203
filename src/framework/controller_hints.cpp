// The controller's presentation: the intro, the talking character, the hand and arrow hints, the
// idle hint, the step button animation, the flying drone and the delayed hint of a close-up.
#include <algorithm>
#include <cmath>

#include "framework/drag_drop.h"
#include "framework/drag_model.h"
#include "framework/ending_celebration.h"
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
  // A hint of the experiment's own replaces the idle hint outright, so the two never take turns.
  if (idleHint_) {
    idleHint_ = false;
    ++hintRun_;
    KillTweens(handIndicator);
  }
  indicatorPos1 = {indPos.x, indPos.y, 0};
  if (!istrue) {
    SetActive(handIndicator, false);
    return;
  }
  ContinueHint(indRot);
}

void GameController::ContinueHint(Vec3 indRot) {
  SetActive(handIndicator, true);
  if (!isActive) return;
  StartCoroutine(HintCycle(indRot, hintRun_));
}

// One 3 s cycle: jump to the start, pause 2 s, slide 1 s to movePos, then the next cycle. Running
// cycles are not stopped from here: callers clear isActive and kill the hand's tweens (only the
// idle hint ends the cycles of an older run).
Routine GameController::HintCycle(Vec3 indRot, int run) {
  if (handIndicator) {
    handIndicator->SetPosition(indicatorPos1);
    handIndicator->SetEulerAngles(indRot);
  }
  if (Animator* a = AnimatorOf(hand)) a->SetTrigger("Move");
  co_await Wait(2.0);
  if (!isActive || run != hintRun_) co_return;
  co_await Move(handIndicator, movePos, 1.0f);
  if (isActive && run == hintRun_) ContinueHint(indRot);
}

namespace {

Rect Grown(Rect r, float by) {
  if (r.empty) return r;
  return {r.minX - by, r.minY - by, r.maxX + by, r.maxY + by, false};
}

}  // namespace

std::vector<GameController::NextStep> GameController::NextSteps() {
  std::vector<NextStep> steps;
  if (!lookedUp_) {
    lookedUp_ = true;
    drag_ = FindObjectOfType<DragScript>();
    ending_ = FindObjectOfType<EndingCelebration>();
    for (GameObject* o : Engine::Current()->AllObjects())
      if (DragDrop* tool = o->GetScript<DragDrop>()) tools_.push_back(tool);
  }
  if ((popup && popup->activeInHierarchy()) || (ending_ && ending_->celebrated)) return steps;
  for (GameObject* b : Btn) {
    if (!b || !b->activeInHierarchy() || !b->button() || !b->button()->interactable) continue;
    const Rect area = ButtonHitArea(b);
    steps.push_back({b, area.Center(), area.Center(), area});
  }
  if (drag_)
    for (const DragScript::NextMove& m : drag_->NextMoves()) {
      const Rect area = TouchArea(m.object);
      const Vec2 from = m.object->ColliderBounds().Center();
      const Vec2 to = !m.target                           ? from
                      : !m.target->ColliderBounds().empty ? m.target->ColliderBounds().Center()
                                                          : m.target->position().xy();
      steps.push_back({m.object, from, to, area});
    }
  // A drag tool goes onto the shown "Mold" object nearest to it.
  for (DragDrop* tool : tools_) {
    GameObject* o = tool->gameObject();
    const Rect area = TouchArea(o);
    if (!o->activeInHierarchy() || area.empty || !tool->allowToDrag || tool->stop || o->name() != tool->Obj_Name)
      continue;
    const Vec2 from = o->ColliderBounds().Center();
    Vec2 to = from;
    float best = INFINITY;
    for (GameObject* mold : FindAllWithTag("Mold")) {
      const Rect r = mold->ColliderBounds();
      if (r.empty || mold == o) continue;
      const float d = Distance(Vec3(r.Center()), Vec3(from));
      if (d < best) best = d, to = r.Center();
    }
    steps.push_back({o, from, to, area});
  }
  return steps;
}

bool GameController::HintShowsOneOf(const std::vector<NextStep>& steps) const {
  if (!handIndicator || !handIndicator->activeInHierarchy() || !isActive) return false;
  const Vec2 start = indicatorPos1.xy();
  return std::any_of(steps.begin(), steps.end(),
                     [&](const NextStep& s) { return Grown(s.area, kHintReach).Contains(start); });
}

namespace {
bool Offers(const std::vector<GameController::NextStep>& steps, const GameObject* o) {
  return std::any_of(steps.begin(), steps.end(), [o](const GameController::NextStep& s) { return s.object == o; });
}
}  // namespace

void GameController::ShowIdleHint(const NextStep& step) {
  ++hintRun_;  // the cycles running now stop at their next check
  KillTweens(handIndicator);
  // The hand hangs below the fingertip; near the bottom edge it reaches down from above instead.
  const Vec3 turn{0, 0, step.from.y < -3.2f ? 180.0f : 0.0f};
  isActive = true;
  movePos = Vec3(step.to);
  idleHint_ = false;
  IndicatorMove(step.to, step.from, turn, true);
  idleHint_ = true;
}

void GameController::Update() {
  if (!ActiveExperimentKit() || !handIndicator) return;
  if (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) quiet_ = 0;
  const std::vector<NextStep> steps = NextSteps();
  // The objects open now, oldest first: one that was already open keeps its place and its frame.
  const int64_t frame = Engine::Current()->FrameCount();
  // While an object is held or a reaction runs the drag model offers nothing; its steps keep
  // their places, so a drag let go away from its target is shown again as the step it was.
  const bool dragBusy = drag_ && (drag_->stop || drag_->selectedItem);
  std::vector<Offered> open;
  for (const Offered& o : offered_)
    if (dragBusy || Offers(steps, o.object)) open.push_back(o);
  for (const NextStep& s : steps)
    if (std::none_of(open.begin(), open.end(), [&](const Offered& o) { return o.object == s.object; })) {
      open.push_back({s.object, frame});
      quiet_ = 0;  // a new step gets the child's own first look before the hand comes
    }
  offered_ = std::move(open);
  quiet_ += Time::deltaTime();
  if (steps.empty() || quiet_ < kIdleHintSeconds) return;
  // A shown step button comes first (it brings the next thing to use), and otherwise the step that
  // has waited longest, with those that opened in its frame: a hint on any of them stays.
  auto isButton = [this](const GameObject* o) { return std::find(Btn.begin(), Btn.end(), o) != Btn.end(); };
  const bool anyButton =
      std::any_of(steps.begin(), steps.end(), [&](const NextStep& st) { return isButton(st.object); });
  const Offered* lead = nullptr;
  for (const Offered& o : offered_)
    if (!lead && Offers(steps, o.object) && (!anyButton || isButton(o.object))) lead = &o;
  std::vector<NextStep> first;
  for (const Offered& o : offered_)
    if (lead && o.since == lead->since && isButton(o.object) == isButton(lead->object))
      for (const NextStep& s : steps)
        if (s.object == o.object) first.push_back(s);
  if (first.empty()) return;
  SayCallOut(first);
  if (!HintShowsOneOf(first)) ShowIdleHint(first.front());
}

void GameController::SayCallOut(const std::vector<NextStep>& lead) {
  if (!TextScript || !TextScript->lineShown().empty()) return;
  for (auto c = callOuts_.begin(); c != callOuts_.end(); ++c)
    if (Offers(lead, c->control)) {
      const int textIndex = c->textIndex;
      callOuts_.erase(c);
      Narrate(textIndex, kCallOutLine);
      return;
    }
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
