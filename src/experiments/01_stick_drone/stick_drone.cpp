// The stick drone experiment on the drag model: six piece groups dropped on the frame, each piece
// placed at its own mounting point, the next piece's hint, and the hand-over at a group's end.
#include "experiments/01_stick_drone/stick_drone.h"

#include <algorithm>

#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

namespace {

// Per group: first index in pos1 and Items2, index of its last piece, the effect at a placement
// (-1: none), and the item that brings it (its selection.rot entry turns the hand).
struct GroupInfo {
  int base, last, placeEffect, item;
};
constexpr GroupInfo kInfo[6] = {{0, 3, -1, 0},           {4, 2, fx::Sparkle, 4},  {7, 2, fx::Fizz, 5},
                                {10, 2, fx::Sparkle, 6}, {13, 2, fx::Sparkle, 7}, {16, 2, fx::Sparkle, 8}};
// The next piece's hint starts just above that piece on its tray, as the landing hint of the
// group's first piece does (selection.indePos sits this far above piece 0).
constexpr Vec2 kHandAbovePiece{0, 0.45f};

}  // namespace

SticksDraging::SticksDraging()
    : DragScript({.tapSound = sfx::Bloop,
                  .tapParticle = fx::TapDots,
                  .handAtPick = HandAtPick::KilledThenOff,
                  .noFollow = NoFollow::Clamped,
                  .restoresRotation = true}) {}

void SticksDraging::Bind(FieldBinder& b) {
  BindDragFields(b);
  // The item collection enables piece 0 of each group; the drop of piece i goes to pos1[base + i].
  b.Field("Sticks", Sticks, 1);
  b.Field("fanSticks", fanSticks, 1);
  b.Field("motors", motors, 1);
  b.Field("batteries", batteries, 1);
  b.Field("Wires", Wires, 1);
  b.Field("fans", fans, 1);
  b.Field("pos1", pos1, 19);
  b.Field("previousRotaion", previousRotaion);
  b.Field("pos2", pos2, 5);
  b.Field("hMinX", hMinX);
  b.Field("hMaxX", hMaxX);
  b.Field("hMinY", hMinY);
  b.Field("hMaxY", hMaxY);
}

std::vector<GameObject*>& SticksDraging::GroupList(int g) {
  std::vector<GameObject*>* lists[6] = {&Sticks, &fanSticks, &motors, &batteries, &Wires, &fans};
  return *lists[g];
}

void SticksDraging::Start() {
  stop = false;
  isStick = isFanStick = isMotors = isBatteries = isWire = isFan = true;
  bool* flags[6] = {&isStick, &isFanStick, &isMotors, &isBatteries, &isWire, &isFan};
  for (int g = 0; g < 6; ++g) {
    const int b = kInfo[g].base;
    // Sticks point at their mounting point, the other pieces at their mounted image.
    ArrowHint arrow = g == 0 ? ArrowHint::At([this](int i) {
      return Vec2{ValueAt(pos1, i).x, ValueAt(pos1, i).y + 2};
    })
                             : ArrowHint::At([this, b](int i) {
                                 GameObject* mounted = selection ? ValueAt(selection->Items2, b + i) : nullptr;
                                 const Vec3 p = mounted ? mounted->position() : Vec3{};
                                 return Vec2{p.x, p.y + 2};
                               });
    AddCandidate(GroupList(g), *flags[g], {.arrow = std::move(arrow)}, [g](GameObject* piece, int) {
      if (g == 0) {
        piece->SetEulerAngles({0, 0, 0});  // upright while dragged
      } else if (g >= 2) {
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
  if (g == 2) Sound(sfx::MotorWhirr);  // a mounted motor gives a short test spin

  if (c >= info.last) {
    GroupDone(g);
    counter = 0;
    return;
  }
  Sound(sfx::Ding);
  if (g == 0) Effect(fx::Sparkle, at);
  GameObject* next = ValueAt(list, c + 1);
  if (selection) {
    Vec3 end;
    if (g == 0) {
      const Vec2 mount = ValueAt(pos1, c + 1);
      end = {mount.x, mount.y + 1, 0};
    } else {
      end = Vec3(ValueAt(pos2, g == 1 ? c + 1 : c + 3));
    }
    const Vec2 start = next ? (next->position() + Vec3(kHandAbovePiece)).xy() : Vec2{};
    selection->HandHintOn(start, end, ValueAt(selection->rot, info.item));
  }
  GameController::ColliderOn(next);
  if (g >= 2) GameController::AnimationOn(next);
}

void SticksDraging::GroupDone(int g) {
  auto narrate = [this](int text, int line) {
    if (TextScript) TextScript->NarrationStep(text, line);
  };
  switch (g) {
    case 0:  // the four sticks
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      Task(task::WellDone);
      narrate(0, 1);
      isStick = false;
      break;
    case 1:  // the arms
      Sound(sfx::Arpeggio);
      Effect(fx::Bubbles);
      Task(task::GreatJob);
      narrate(1, 5);
      isFanStick = false;
      break;
    case 2:  // the motors
      Task(task::Awesome);
      Sound(sfx::Arpeggio);
      Effect(fx::SteamPuff);
      narrate(2, 6);
      break;
    case 3:  // the batteries
      Task(task::WellDone);
      Sound(sfx::Arpeggio);
      Effect(fx::Bubbles);
      narrate(3, 7);
      break;
    case 4:  // the wires
      Task(task::Super);
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      narrate(4, 8);
      isWire = false;
      break;
    default:  // the fans: the drone is ready to fly
      Task(task::GreatJob);
      Sound(sfx::Arpeggio);
      Effect(fx::Confetti);
      Task(task::WowLook);
      if (selection) selection->NextPhaseButton(9);
      break;
  }
}

}  // namespace tl
