// The balloon air pump on the drag model: what each pick does, where each held object drops, the
// reactions of the placements, the jug's pour, and the pump that moves the water into the glass.
#include "experiments/06_balloon_pump/balloon_pump.h"

#include <algorithm>

#include "experiments/06_balloon_pump/indices.h"
#include "experiments/shared/falling_cap.h"
#include "experiments/shared/liquid_level.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

using namespace pump;

namespace {

// Where each object is set down on the work place (world).
constexpr Vec3 kBottlePlace{0, -0.73f, 0};
constexpr Vec3 kGlassPlace{1.36f, -1.55f, 0};  // its foot on the table, level with the bottle's
constexpr Vec3 kDrillPlace{1.91f, -1.346f, 0};
// Turned nozzle-down, the glue's nozzle touches the joint of the straw and the hole.
constexpr Vec3 kGluePlace{0.62f, -0.72f, 0};
constexpr float kGlueNozzleDown = 180;
constexpr Vec3 kStrawPlace{0.86f, 0.05f, 0};
constexpr Vec3 kStrawIn{0.07f, -1.43f, 0};  // down into the bottle once it is over the hole
constexpr Vec3 kJugPlace{-0.77f, 2.02f, 0};
constexpr Vec3 kBalloonPlace{0, 1.95f, 0};
constexpr Vec3 kBalloonSquashed{0, 1.48f, 0};
constexpr Vec2 kRestingBottleScale{0.5f, 0.5f};
constexpr float kJugTilt = -100;
// A tapped cap pops up and off to the left and comes to rest on the table beside the bottle.
constexpr Vec3 kCapPop{-1.8f, 3.0f, 0};
constexpr float kCapSpinSeconds = 1.1f;
// The stream is never shorter than this, so it reaches into the water even when the level is
// close under the straw's end.
constexpr float kShortestStream = 0.12f;
// How far a bubble rises in its life (its preset's fastest speed times its longest life).
constexpr float kBubbleRise = 0.55f;
constexpr float kBubbleSpread = 0.25f;  // the preset's emission radius and a little

// World height of the top of a level sprite (pivot at its bottom).
float LevelTop(GameObject* level) { return level ? level->LocalToWorld().Apply({0, LevelOf(level)}).y : 0; }

}  // namespace

Experment6::Experment6()
    : DragScript({.tapSound = sfx::Pop, .tapParticle = fx::TapStars, .noFollowName = "Cap", .tracksMovement = false}) {}

void Experment6::Bind(FieldBinder& b) {
  DragScript::Bind(b);
  BindSceneFields(b);
  BindState(b);
  b.Field("prevPosition", prevPosition);
  b.Method("AirPump", this, &Experment6::AirPump);
  b.Method("StopLoops", this, &Experment6::StopLoops);
}

void Experment6::Start() {
  stop = false;
  counter = 0;
  ResetState();

  const ArrowHint toTheSide = ArrowHint::At({1.55f, -0.72f}, -180);
  const ArrowHint toTheTop = ArrowHint::At({0.02f, 2.76f}, -90);
  AddCandidate(bottle, isBottle, {.arrow = ArrowHint::At({0, 0.5f}, -90)}, [](GameObject* b, int) {
    SetAnimator(b, false);
    SetScale(b, 0.7f);
  });
  AddCandidate(drill, isDrill, {.arrow = toTheSide}, [](GameObject* d, int) {
    if (d->parent()) d->SetParent(nullptr, /*worldPositionStays=*/true);
  });
  AddCandidate(glue, isglue, {.arrow = toTheSide}, [](GameObject* g, int) { SetScale(g, 0.8f); });
  AddCandidate(straw, isStraw, {.arrow = toTheSide}, [](GameObject* s, int) {
    SetAnimator(s, false);
    SetScale(s, 0.8f);
  });
  // The glass sparkles where it stands, not under the finger, and makes no tap sound.
  AddCandidate(glass, isGlass, {.arrow = ArrowHint::At({1.54f, -1.01f}, -90), .tapFeedback = false},
               [](GameObject* g, int) { EffectAt(fx::TapStars, g); });
  // The cap is a tap: it comes off and falls, and the jug's button opens at once.
  AddCandidate(cap, isCap, {.arrow = ArrowHint::Off(), .handHint = false}, [this](GameObject* c, int) {
    FreeFallingCap(c);
    if (Body* body = c->body()) body->velocity = kCapPop;
    DoRotate(c, {0, 0, 360}, kCapSpinSeconds);
    SetCollider(c, false);
    if (selection) selection->NextPhaseButton(item::kJug);
  });
  AddCandidate(jug, isJug, {.arrow = toTheTop});
  AddCandidate(ballon, isBallon, {.arrow = toTheTop});

  AddDrop("Bottle", CenterCollider, {.place = Placement::MoveTo(kBottlePlace, 1), .onArrive = [this](GameObject*) {
                                       StartChain(BottlePlaced());
                                     }});
  AddDrop("Glass", CenterCollider, {.place = Placement::MoveTo(kGlassPlace, 1), .onArrive = [this](GameObject* g) {
                                      StartChain(GlassPlaced(g));
                                    }});
  AddDrop("Drill", CenterCollider,
          {.place = Placement::MoveTo(kDrillPlace, 1),
           .toDefault = true,
           .atDrop = [this](GameObject*) { isDrill = false; },
           .onArrive = [this](GameObject* d) { StartChain(Drilling(d)); }});
  AddDrop("Glue", CenterCollider,
          {.place = Placement::MoveTo(kGluePlace, 1),
           .atDrop =
               [](GameObject* g) {
                 DoRotate(g, {0, 0, kGlueNozzleDown}, 1);
               },
           .onArrive = [this](GameObject* g) { StartChain(GluePlaced(g)); }});
  AddDrop("Straw", CenterCollider, {.place = Placement::MoveTo(kStrawPlace, 1), .onArrive = [this](GameObject* s) {
                                      StartChain(StrawPlaced(s));
                                    }});
  AddDrop("Jug", CenterCollider,
          {.place = Placement::MoveTo(kJugPlace, 1), .onArrive = [this](GameObject* j) { StartChain(JugPlaced(j)); }});
  AddDrop("Ballon", CenterCollider, {.place = Placement::MoveTo(kBalloonPlace, 1), .onArrive = [this](GameObject* b) {
                                       StartChain(BalloonPlaced(b));
                                     }});
}

void Experment6::OnTouchMoved() {
  // A held cap stays where physics takes it, and the cap's step is over once it is held.
  if (selectedItem && selectedItem->name() == "Cap") isCap = false;
  DragScript::OnTouchMoved();
}

void Experment6::RestoreOnRelease(GameObject* item) {
  if (item->name() == "Bottle") ResetReleasedBottle(item, kRestingBottleScale);
  if (item == cap) {  // let go where it was pressed, it pops off afresh from there
    RestartFall(item);
    if (Body* body = item->body()) body->velocity = kCapPop;
  }
}

void Experment6::ContinuousWork() {
  if (isDrink) MixtureFilling();
  LandCap();
  if (isGlassFilling) GlassFilling();
}

// The freed cap stops on the table instead of falling through it: on the frame its fall would
// take it below the table top it is set down there and its body is static again.
void Experment6::LandCap() {
  if (!cap || !cap->activeSelf() || cap->parent() || !cap->body() || !cap->body()->dynamic) return;
  Body& body = *cap->body();
  if (body.held || body.velocity.y > 0) return;
  const Vec3 p = cap->position();
  const float next = p.y + (body.velocity.y + kGravity * body.gravityScale * Time::deltaTime()) * Time::deltaTime();
  if (next > kCapResting) return;
  cap->SetPosition({p.x, kCapResting, p.z});
  body.velocity = {};
  body.dynamic = false;
}

// 1. The bottle stands in the middle; the character asks for the drill.
Routine Experment6::BottlePlaced() {
  Task(task::YouDidIt);
  SetScale(bottle, 0.8f);
  ToDefault(bottle);
  Sound(sfx::Twinkle);
  Effect(fx::Fizz);
  if (isBottle) {
    Narrate(text::kAskDrill, line::kToDrill);
    isBottle = false;
  }
  stop = false;
  co_return;
}

// 2. The drill turns against the bottle.
Routine Experment6::Drilling(ObjectRef item) {
  Loop(loop::Drill, true);
  SetAnimator(Child(item.Get(), child::kDrillBit), true);
  StartChain(DrillOff(item));
  co_return;
}

Routine Experment6::DrillOff(ObjectRef tmp) {
  co_await Wait(0.5);
  if (selection) Show(ValueAt(selection->Items2, item2::kHole), true);
  co_await Wait(0.5);
  if (!tmp) co_return;
  SetAnimator(Child(tmp.Get(), child::kDrillBit), false);
  Loop(loop::Stop, false);
  Task(task::WellDone);
  co_await Move(tmp.Get(), previousPosition, 1);
  Sound(sfx::Arpeggio);
  Effect(fx::Confetti);
  if (selection) selection->NextPhaseButton(item::kStraw);
  Show(tmp.Get(), false);
  stop = false;
}

// 3. The straw goes into the hole.
Routine Experment6::StrawPlaced(ObjectRef item) {
  ToDefault(item.Get());
  co_await Move(item.Get(), kStrawIn, 1);
  Task(task::Super);
  stop = false;
  Sound(sfx::Plonk);
  Effect(fx::Confetti);
  if (selection) selection->NextPhaseButton(item::kGlue);
}

// 4. A blob of glue seals the straw in the hole; the glue goes back and away.
Routine Experment6::GluePlaced(ObjectRef item) {
  const ObjectRef blob = Child(item.Get(), child::kGlueBlob);
  co_await Scale(blob.Get(), {1, 1, 1}, 1);
  Task(task::GreatJob);
  Show(blob.Get(), false);
  if (selection) Show(ValueAt(selection->Items2, item2::kGlueDone), true);
  if (!item) co_return;
  DoRotate(item.Get(), {0, 0, 0}, 1);  // upright again on its way back to the tray
  co_await Move(item.Get(), previousPosition, 1);
  isglue = true;
  stop = false;
  Sound(sfx::Plonk);
  Effect(fx::Bubbles);
  Show(item.Get(), false);
  if (selection) selection->NextPhaseButton(item::kGlass);
}

// 5. The glass stands under the straw; the arrow points at the cap.
Routine Experment6::GlassPlaced(ObjectRef item) {
  Task(task::Perfect);
  ToDefault(item.Get());
  Sound(sfx::Click);
  Effect(fx::Sparkle);
  isCap = true;
  stop = false;
  if (selection) selection->ArrowAt(0, 2.7f, -90);
  co_return;
}

// 7. The jug tips over the open bottle and pours.
Routine Experment6::JugPlaced(ObjectRef item) {
  ToDefault(item.Get());
  co_await Rotate(item.Get(), {0, 0, kJugTilt}, 0.5f);
  Show(Child(item.Get(), child::kJugWater), false);
  Show(Child(item.Get(), child::kJugStream), true);
  Effect(fx::SteamPuff);
  PlayParticles(Child(item.Get(), child::kJugSplash));
  Loop(loop::Pouring, true);
  isDrink = true;
}

void Experment6::MixtureFilling() {
  if (LevelOf(water) < kBottleFull) {
    ChangeLevel(water, kBottleFill, Time::deltaTime(), kBottleFull);  // rises to full, never past it
    return;
  }
  isDrink = false;
  SetLevel(water, kBottleFull);
  StartChain(JugRotation());
}

Routine Experment6::JugRotation() {
  const ObjectRef j = jug;
  const Vec3 home = previousPosition;
  StopParticles(Child(j.Get(), child::kJugSplash));
  Loop(loop::Stop, false);
  co_await Wait(0.5);
  if (!j) co_return;
  Show(Child(j.Get(), child::kJugStream), false);
  Task(task::WellDone);
  co_await Rotate(j.Get(), {0, 0, 0}, 1);
  co_await Move(j.Get(), home, 0.5f);
  Show(j.Get(), false);
  Narrate(text::kAskBalloon, line::kToBalloon);
  stop = false;
}

// 8. The balloon sits on the bottle's mouth; the character asks for the pump.
Routine Experment6::BalloonPlaced(ObjectRef item) {
  Task(task::Perfect);
  ToDefault(item.Get());
  Sound(sfx::Whoosh);
  if (selection) Show(ValueAt(selection->Items2, item2::kBalloonNeck), true);
  if (isBallon) {
    Narrate(text::kAskPump, line::kToPump);
    isBallon = false;
  }
  co_return;  // stop stays set until the pump has squeezed the balloon
}

void Experment6::AirPump() {
  if (isGlassFilling || !ballon) return;  // one pump; a second press while it runs does nothing
  if (selection) {
    Show(ValueAt(selection->Btn, item::kPump), false);
    selection->isActive = false;  // the hand that showed the pump goes
    selection->HandHintKilled();
    PlayParticles(ValueAt(selection->Items2, item2::kBubbles));
    Show(ValueAt(selection->Items2, item2::kStrawStream), true);
  }
  isGlassFilling = true;
  Loop(loop::Pouring, true);
  StartChain(BalloonSquashed());
  DoScale(ballon, {0.5f, 0.5f, 0.5f}, kPumpSeconds).OnComplete([] { Task(task::WowLook); });
}

// The water running out of the straw's end, straight down to the level in the glass.
void Experment6::DrawStream(GameObject* inGlass) {
  GameObject* stream = selection ? ValueAt(selection->Items2, item2::kStrawStream) : nullptr;
  GameObject* outlet = Child(straw, child::kStrawOutlet);
  if (!stream || !stream->sprite() || !outlet) return;
  const Vec3 top = outlet->position();
  stream->SetPosition(top);
  stream->sprite()->size.y = std::max(kShortestStream, top.y - LevelTop(inGlass));
}

// The bubbles rise from under the water's surface, no deeper than the bottom of the water, so they
// burst at the surface rather than float in the empty top of the bottle.
void Experment6::KeepBubblesInTheWater() {
  GameObject* bubbles = selection ? ValueAt(selection->Items2, item2::kBubbles) : nullptr;
  if (!bubbles || !water) return;
  const Vec3 p = bubbles->position();
  const float bottom = water->position().y;
  bubbles->SetPosition({p.x, std::max(bottom + kBubbleSpread, LevelTop(water) - kBubbleRise - kBubbleSpread), p.z});
}

void Experment6::StopLoops() { Loop(loop::Stop, false); }

Routine Experment6::BalloonSquashed() {
  co_await Move(ballon, kBalloonSquashed, kPumpSeconds);
  stop = false;
  Effect(fx::Confetti);
}

void Experment6::GlassFilling() {
  GameObject* inGlass = selection ? ValueAt(selection->Items2, item2::kGlassWater) : nullptr;
  const float dt = Time::deltaTime();
  if (LevelOf(water) > 0) {
    ChangeLevel(water, -kBottleDrain, dt);
    // The glass fills at its own rate and stops at its full mark rather than spilling past it.
    ChangeLevel(inGlass, kGlassFill, dt, kGlassFull);
    DrawStream(inGlass);
    KeepBubblesInTheWater();
    return;
  }
  Loop(loop::Stop, false);
  isGlassFilling = false;
  if (selection) {
    Show(ValueAt(selection->Items2, item2::kBubbles), false);
    Show(ValueAt(selection->Items2, item2::kStrawStream), false);
    if (cap && !cap->parent()) Show(cap, false);  // the build is done: the cap is swept off the table
    // What happened, then the trophy's button (the hand-off of the line).
    Narrate(text::kWhatHappened, line::kToPrize);
    selection->CallOut(ValueAt(selection->Btn, item::kPrize), text::kTapTrophy);
  }
  SetLevel(water, 0);
  SetLevel(inGlass, kGlassFull);
}

}  // namespace tl
