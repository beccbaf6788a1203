// The stick drone experiment on the drag model: six piece groups dropped on the frame, each piece
// placed at its own mounting point, the next piece's hint, and the hand-over at a group's end.
#include "experiments/01_stick_drone/stick_drone.h"

#include <algorithm>

#include "experiments/01_stick_drone/indices.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

using namespace drone;

namespace {

// Per group: first index in pos1 and Items2, index of its last piece, the effect at a placement
// (-1: none), and the item that brings it (its selection.rot entry turns the hand).
struct GroupInfo {
  int base, last, placeEffect, item;
};
constexpr GroupInfo kInfo[group::kCount] = {
    {item2::kFirstStick, piece::kLastStick, -1, item::kSticks},
    {item2::kFirstArm, piece::kLast, fx::Sparkle, item::kArms},
    {item2::kFirstMotor, piece::kLast, fx::Fizz, item::kMotors},
    {item2::kFirstBattery, piece::kLast, fx::Sparkle, item::kBatteries},
    {item2::kFirstWire, piece::kLast, fx::Sparkle, item::kWires},
    {item2::kFirstFan, piece::kLast, fx::Sparkle, item::kFans},
};
// The next piece's hint starts just above that piece on its tray, as the landing hint of the
// group's first piece does (selection.indePos sits this far above piece 0).
constexpr Vec2 kHandAbovePiece{0, 0.45f};

// The left tray, where the scraps are swept.
constexpr Vec3 kScrapTray{-5.3f, -3.15f, 0};
constexpr float kSweepSeconds = 0.7f, kSweepStagger = 0.12f;
constexpr Vec3 kCutterGone{-9.5f, -1.33f, 0};  // past the left edge of the view

}  // namespace

SticksDraging::SticksDraging()
    : DragScript({.tapSound = sfx::Bloop,
                  .tapParticle = fx::TapDots,
                  .handAtPick = HandAtPick::KilledThenOff,
                  .noFollow = NoFollow::Clamped,
                  .restoresRotation = true}) {}

void SticksDraging::Bind(FieldBinder& b) {
  DragScript::Bind(b);  // with previousRotaion: the drone restores the rotation
  BindSceneFields(b);
}

std::vector<GameObject*>& SticksDraging::GroupList(int g) {
  std::vector<GameObject*>* lists[group::kCount] = {&Sticks, &fanSticks, &motors, &batteries, &Wires, &fans};
  return *lists[g];
}

void SticksDraging::Start() {
  stop = false;
  isStick = isFanStick = isMotors = isBatteries = isWire = isFan = true;
  bool* flags[group::kCount] = {&isStick, &isFanStick, &isMotors, &isBatteries, &isWire, &isFan};
  for (int g = 0; g < group::kCount; ++g) {
    const int b = kInfo[g].base;
    // Sticks point at their mounting point, the other pieces at their mounted image.
    ArrowHint arrow = g == group::kSticks
                          ? ArrowHint::At([this](int i) {
                              const Vec2 mount = ValueAt(pos1, item2::kFirstStick + i);
                              return Vec2{mount.x, mount.y + 2};
                            })
                          : ArrowHint::At([this, b](int i) {
                              GameObject* mounted = selection ? ValueAt(selection->Items2, b + i) : nullptr;
                              const Vec3 p = mounted ? mounted->position() : Vec3{};
                              return Vec2{p.x, p.y + 2};
                            });
    AddCandidate(GroupList(g), *flags[g], {.arrow = std::move(arrow)}, [g](GameObject* piece, int) {
      if (g == group::kSticks) {
        piece->SetEulerAngles({0, 0, 0});  // upright while dragged
      } else if (g >= group::kMotors) {    // the motors and what follows them are animated
        SetAnimator(piece, false);
        piece->SetLocalScale({1, 1, piece->localScale().z});
      }
    });
    AddDrop(GroupList(g), DropTarget([this] { return selection ? selection->centerObj : nullptr; }),
            {.place = Placement::MoveTo([this, b] { return Vec3(ValueAt(pos1, b + counter)); }, 1),
             .clearsStop = true,
             .onArrive = [this, g](GameObject* piece) { Placed(g, piece); }});
  }
}

Routine SticksDraging::TidyAfterCutting() {
  if (selection)
    if (GameObject* cutter = ValueAt(selection->Items, item::kCutter); cutter && cutter->activeInHierarchy())
      DoMove(cutter, kCutterGone, kSweepSeconds).OnComplete([ref = ObjectRef(cutter)] { Show(ref.Get(), false); });
  std::vector<ObjectRef> swept;
  for (GameObject* scrap : scraps)
    if (scrap && scrap->activeInHierarchy()) swept.emplace_back(scrap);
  for (size_t i = 0; i < swept.size(); ++i) {
    DoMove(swept[i].Get(), kScrapTray + Vec3{0.35f * static_cast<float>(i), 0, 0}, kSweepSeconds);
    DoRotate(swept[i].Get(), {0, 0, 0}, kSweepSeconds);
    co_await Wait(kSweepStagger);
  }
  if (swept.empty()) co_return;
  co_await Wait(kSweepSeconds);
  Sound(sfx::Whoosh);
  for (ObjectRef& scrap : swept) Show(scrap.Get(), false);
}

void SticksDraging::RestoreOnRelease(GameObject*) {
  if (selection) selection->HandHintOff();
}

void SticksDraging::Placed(int g, GameObject* piece) {
  const GroupInfo& info = kInfo[g];
  std::vector<GameObject*>& list = GroupList(g);
  // The piece's own index, not counter: a pick elsewhere during the move would have changed it.
  const auto found = std::find(list.begin(), list.end(), piece);
  const int c = found == list.end() ? counter : static_cast<int>(found - list.begin());
  const Vec2 at = ValueAt(pos1, info.base + c);

  piece->SetActive(false);
  if (selection)
    if (GameObject* mounted = ValueAt(selection->Items2, info.base + c)) {
      mounted->SetActive(true);
      Squash(mounted);  // the mounted picture lands in the piece's place
    }
  if (info.placeEffect >= 0) Effect(info.placeEffect, at);
  if (g == group::kMotors) Sound(sfx::MotorWhirr);  // a mounted motor gives a short test spin

  if (c >= info.last) {
    GroupDone(g);
    counter = 0;
    return;
  }
  Sound(sfx::Ding);
  if (g == group::kSticks) Effect(fx::Sparkle, at);
  GameObject* next = ValueAt(list, c + 1);
  if (selection) {
    Vec3 end;
    if (g == group::kSticks) {
      const Vec2 mount = ValueAt(pos1, item2::kFirstStick + c + 1);
      end = {mount.x, mount.y + 1, 0};
    } else {
      end = Vec3(ValueAt(pos2, (g == group::kArms ? pos2::kSecondArm : pos2::kSecondPiece) + c));
    }
    const Vec2 start = next ? (next->position() + Vec3(kHandAbovePiece)).xy() : Vec2{};
    selection->HandHintOn(start, end, ValueAt(selection->rot, info.item));
  }
  GameController::ColliderOn(next);
  if (g >= group::kMotors) GameController::AnimationOn(next);
}

void SticksDraging::GroupDone(int g) {
  switch (g) {
    case group::kSticks:
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      Task(task::WellDone);
      Narrate(text::kFrameDone, line::kToCutter);
      isStick = false;
      break;
    case group::kArms:
      Sound(sfx::Arpeggio);
      Effect(fx::Bubbles);
      Task(task::GreatJob);
      Narrate(text::kArmsDone, line::kToMotors);
      isFanStick = false;
      break;
    case group::kMotors:
      Task(task::Awesome);
      Sound(sfx::Arpeggio);
      Effect(fx::SteamPuff);
      Narrate(text::kMotorsDone, line::kToBatteries);
      break;
    case group::kBatteries:
      Task(task::WellDone);
      Sound(sfx::Arpeggio);
      Effect(fx::Bubbles);
      Narrate(text::kBatteriesDone, line::kToWires);
      break;
    case group::kWires:
      Task(task::Super);
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      Narrate(text::kWiresDone, line::kToFans);
      isWire = false;
      break;
    default:  // group::kFans: the drone is ready to fly
      Task(task::GreatJob);
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      Task(task::WowLook);
      if (selection) {
        selection->NextPhaseButton(item::kFly);
        selection->CallOut(ValueAt(selection->Btn, item::kFly), text::kTapToFly);
        selection->CallOut(ValueAt(selection->Btn, item::kTrophy), text::kTapTrophy);
      }
      break;
  }
}

}  // namespace tl
