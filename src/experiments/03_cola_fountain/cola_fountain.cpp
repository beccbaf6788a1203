// The cola fountain on the drag model: what each pick does, where each held object drops, the
// reactions of the four placements and the eruption that grows every frame.
#include "experiments/03_cola_fountain/cola_fountain.h"

#include <algorithm>
#include <cmath>

#include "experiments/03_cola_fountain/indices.h"
#include "experiments/shared/cap_hop.h"
#include "experiments/shared/falling_cap.h"
#include "experiments/shared/liquid_level.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

using namespace cola;

namespace {

constexpr Vec2 kCoverArrow{0.18f, 1.92f};       // above the cover, once the bottle stands in the middle
constexpr Vec2 kFittingArrow{-0.66f, 1.09f};    // over mentosCollider, for the door and the clip
constexpr Vec3 kDoorPlace{-0.48f, 0.4f, 0};     // world
constexpr Vec3 kClipPlace{-0.302f, 1.195f, 0};  // local
constexpr Vec2 kRestingBottleScale{0.5f, 0.5f};
constexpr float kTriggerArrowAbove = 0.9f;

void SetSize(GameObject* o, Vec2 size) {
  if (o && o->sprite()) o->sprite()->size = size;
}

// The spilt foam shows as the fountain falls back: the foam runs down the bottle (drawn from its
// top down, so it grows downwards) and the puddle spreads out on the cloth.
void SpillOver(GameObject* spilt) {
  Show(spilt, true);
  if (GameObject* run = Child(spilt, spill::kFoamRun)) {
    run->SetLocalScale({1, 0, 1});
    DoScale(run, {1, 1, 1}, 1.2f);
  }
  if (GameObject* puddle = Child(spilt, spill::kPuddle)) {
    puddle->SetLocalScale({0.2f, 0.4f, 1});
    DoScale(puddle, {1, 1, 1}, 1.8f);
  }
}

void CloseCandyBox(GameController* gc) {
  if (gc) PlayState(ValueAt(gc->Items, item::kCandies), "MiniPopupClose");
}

}  // namespace

Experment3::Experment3() : DragScript({.tapSound = sfx::Pop, .tapParticle = fx::TapDots}) {}

void Experment3::Bind(FieldBinder& b) {
  BindDragFields(b);
  BindSceneFields(b);
  BindState(b);
}

void Experment3::PickedToDrag(GameObject* o) {
  SetAnimator(o, false);
  o->SetLocalScale({1, 1, o->localScale().z});
}

void Experment3::Start() {
  stop = false;
  ResetState();

  const ArrowHint toBottle = ArrowHint::At([this](int) { return ValueAt(pos2, item::kBottle); });
  AddCandidate(bottle, isBottle, {.arrow = toBottle}, [](GameObject* b, int) {
    SetAnimator(b, false);
    b->SetLocalScale({0.7f, 0.7f, b->localScale().z});
  });
  // The cover is freed at the touch: held, it follows the finger; let go, it pops off from there
  // to the side and lands on the table.
  AddCandidate(cover, isCover, {.arrow = ArrowHint::Off(), .handHint = false}, [this](GameObject* c, int) {
    FreeFallingCap(c);
    Narrate(text::kCapOff, line::kToCandies);
    isCover = false;
  });
  AddCandidate(mentos, isMentos, {.arrow = toBottle}, [this](GameObject* candy, int) {
    SetCollider(bottle, true);
    PickedToDrag(candy);
  });
  AddCandidate(Door, isDoor, {.arrow = ArrowHint::At(kFittingArrow)}, [this](GameObject* d, int) { PickedToDrag(d); });
  AddCandidate(clip, isClip, {.arrow = ArrowHint::At(kFittingArrow)}, [this](GameObject* c, int) { PickedToDrag(c); });
  // A tap: the trigger hides at once and stays the held object, unseen, until the finger lifts.
  // Its hand hint, if the child waited for one, goes with it.
  AddCandidate(colliderObj, isCollderObj, {.arrow = ArrowHint::Untouched(), .mold = false},
               [this](GameObject* t, int) {
                 isCollderObj = false;  // pressed once: nothing is left to offer here
                 if (selection) selection->ArrowIndecator(0, 0, 0, 0, 0, false);
                 Show(cokeParticle, true);
                 Show(t, false);
                 if (selection) Show(ValueAt(selection->Items2, item2::kCandiesIn), false);
                 // The candies drop out of the tube into the cola.
                 for (GameObject* candy : mentos)
                   if (candy) DoLocalMove(candy, candy->localPosition() + Vec3{0, -1.6f, 0}, 0.4f);
                 StartCoroutine(CokeActive());
                 Sound(sfx::Bloop);
               });

  AddDrop("Bottle", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos2, item::kBottle)); }, 1),
           .disablesTarget = true,
           .onArrive = [this](GameObject*) { BottlePlaced(); }});
  AddDrop("Door", mentosCollider,
          {.place = Placement::MoveTo(kDoorPlace, 1),
           .disablesTarget = true,
           .toDefault = true,
           .onArrive = [this](GameObject*) { DoorPlaced(); }});
  AddDrop("Clip", mentosCollider,
          {.place = Placement::LocalMoveTo(kClipPlace, 1),
           .disablesTarget = true,
           .toDefault = true,
           .onArrive = [this](GameObject*) { ClipPlaced(); }});
  // A candy goes to its own slot in the tube over the bottle, wherever it touched the bottle.
  AddDrop(mentos, bottle,
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos1, counter)); }, 0.5f),
           .clearsStop = true,
           .atDrop =
               [this](GameObject* candy) {
                 if (mentosCollider) candy->SetParent(mentosCollider, /*worldPositionStays=*/true);
                 candy->SetLocalScale({0.7f, 0.7f, candy->localScale().z});
               },
           .onArrive = [this](GameObject* candy) { CandyPlaced(candy); }});
}

void Experment3::RestoreOnRelease(GameObject* item) {
  if (item->name() == "Bottle") ResetReleasedBottle(item, kRestingBottleScale);
  if (item == cover) {
    SetDrawLayerRecursive(item, "Default");
    StartCoroutine(HopCapOff(item, {.landAt = kCapRest, .height = 2.0f, .seconds = 0.8f, .turn = 200}));
  }
}

void Experment3::BottlePlaced() {
  Task(task::VeryGood);
  SetDrawLayerRecursive(bottle, "Default");
  isCover = true;
  Sound(sfx::Whoosh);
  Effect(fx::Fizz);
  if (selection) selection->ArrowAt(kCoverArrow.x, kCoverArrow.y, -90);
  isBottle = false;
  stop = false;
}

void Experment3::DoorPlaced() {
  Task(task::Super);
  Sound(sfx::Twinkle);
  Effect(fx::Fizz);
  CloseCandyBox(selection);
  if (selection) {
    Show(ValueAt(selection->Items2, item2::kDoorTarget), false);  // its target ring gives way to the done mark
    Show(ValueAt(selection->Items2, item2::kDoorDone), true);
  }
  SetCollider(mentosCollider, true);
  StartCoroutine(NextButtonSoon(item::kClip));
  stop = false;
}

void Experment3::ClipPlaced() {
  Task(task::GreatJob);
  Sound(sfx::Click);
  Effect(fx::Fizz);
  CloseCandyBox(selection);
  if (selection) {
    Show(ValueAt(selection->Items2, item2::kClipTarget), false);
    Show(ValueAt(selection->Items2, item2::kClipDone), true);
  }
  StartCoroutine(TriggerReadySoon());
  stop = false;
  isCollderObj = true;
}

void Experment3::CandyPlaced(GameObject* candy) {
  // The candy's own index, not counter: counter could have changed during the move.
  const auto found = std::find(mentos.begin(), mentos.end(), candy);
  const int c = found == mentos.end() ? counter : static_cast<int>(found - mentos.begin());
  SetDrawLayerRecursive(candy, "Default");  // inside the tube, not drawn over it
  if (c >= candies::kLast) {
    Task(task::WellDone);
    CloseCandyBox(selection);
    if (selection) Show(ValueAt(selection->Items2, item2::kCandiesIn), true);
    StartCoroutine(NextButtonSoon(item::kDoor));
    return;
  }
  Task(task::GreatJob);
  Sound(sfx::Squish);
  Effect(fx::SteamPuff);
  GameObject* next = ValueAt(mentos, c + 1);
  GameController::ColliderOn(next);
  GameController::AnimationOn(next);
  if (selection && next) {
    // The hand starts on the next candy in the box, not where the first one lay.
    const Vec2 base = ValueAt(pos2, item::kCandies);
    selection->HandHintOn(next->position().xy(), {base.x + 1, base.y - 0.5f, 0},
                          ValueAt(selection->rot, item::kCandies));
  }
}

Routine Experment3::NextButtonSoon(int id) {
  co_await Wait(1.0);
  Effect(fx::Sparkle);
  if (selection) {
    Show(ValueAt(selection->Items, item::kCandies), false);
    Show(ValueAt(selection->Items2, item2::kDoorDone), false);  // the tick has been seen: the step is over
    selection->NextPhaseButton(id);
  }
  Sound(sfx::Arpeggio);
}

Routine Experment3::TriggerReadySoon() {
  co_await Wait(1.0);
  if (!selection) co_return;
  Show(ValueAt(selection->Items2, item2::kClipDone), false);
  GameObject* trigger = ValueAt(selection->Items2, item2::kTrigger);
  GameController::ColliderOn(trigger);
  GameController::AnimationOn(trigger);
  // The last thing to do is said at once, with an arrow on the button; the hand comes if the
  // child waits.
  if (trigger) selection->ArrowAt(trigger->position().x, trigger->position().y + kTriggerArrowAbove, -90);
  selection->Narrate(text::kPressTrigger, GameController::kCallOutLine);
}

Routine Experment3::CokeActive() {
  co_await Wait(1.0);
  isDrink = true;
  gush_ = Gush::Rising;
  sprayed_ = 0;
  colaAtStart_ = LevelOf(coke);
  Show(cokeParticle, false);
  for (GameObject* candy : mentos) Show(candy, false);  // in the cola by now
  PlayParticles(Child(water, fountain::kSpray));
  // Once, not on a loop channel: nothing is left playing if the child leaves while it gushes.
  Sound(sfx::Pouring);
}

void Experment3::ContinuousWork() {
  if (isDrink) MixtureFilling();
  RetireFallenCap(cover);
}

void Experment3::MixtureFilling() {
  const float dt = Time::deltaTime();
  // The cola drains out while the foam rises and sprays, and is gone as the fountain falls back.
  const float gushSeconds = kFountainTop / kFoamGrowth + kGushHold;
  if (gush_ != Gush::Falling) ChangeLevel(coke, -colaAtStart_ / gushSeconds, dt);
  GameObject* spray = Child(water, fountain::kSpray);
  switch (gush_) {
    case Gush::Rising: {
      const float h = std::min(LevelOf(water) + kFoamGrowth * dt, kFountainTop);
      SetSize(water, {kFountainWidth * h / kFountainTop, h});
      if (h >= kFountainTop) gush_ = Gush::Spraying;
      break;
    }
    case Gush::Spraying:
      // A foam column does not stand still: it bobs a little at its top while it sprays.
      sprayed_ += dt;
      SetSize(water, {kFountainWidth, kFountainTop - 0.25f * (1 - std::cos(sprayed_ * 9.0f))});
      if (sprayed_ >= kGushHold) {
        gush_ = Gush::Falling;
        StopParticles(spray);
        SetLevel(coke, 0);
        SpillOver(Child(water, fountain::kSpiltFoam));
      }
      break;
    case Gush::Falling: {
      const float h = std::max(LevelOf(water) - kFoamFall * dt, 0.0f);
      SetSize(water, {kFountainWidth * std::max(h / kFountainTop, 0.6f), h});
      if (h <= 0) EndGush();
      break;
    }
  }
  if (spray && gush_ != Gush::Falling) spray->SetLocalPosition({0, LevelOf(water), 0});
}

void Experment3::EndGush() {
  isDrink = false;
  HideSprite(water);
  SetLevel(coke, 0);
  Narrate(text::kFountain, line::kToPrize);
}

}  // namespace tl
