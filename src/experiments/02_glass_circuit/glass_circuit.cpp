// The glass circuit on the drag model: four drops, each a short chain of tweens, sounds and
// particles; the item collection brings each object onto the table in turn.
#include "experiments/02_glass_circuit/glass_circuit.h"

#include "experiments/02_glass_circuit/indices.h"
#include "experiments/shared/pouring.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

using namespace circuit;

namespace {

constexpr Vec3 kAboveGlass{-0.05f, 1.4f, 0};
constexpr Vec3 kMagnetIn{-0.05f, -1.6f, 0};
constexpr Vec3 kShakeHigh{-0.85f, 1.55f, 0};
constexpr Vec3 kShakeLow{-0.7f, 1.3f, 0};
constexpr Vec3 kWireUp{-3.43f, 2.39f, 0};
constexpr Vec3 kWireDown{-3.43f, 1.11f, 0};
constexpr Vec3 kBulbAbove{0.03f, 1.53f, 0};
constexpr Vec3 kBulbIn{0.03f, 0.22f, 0};

}  // namespace

Experiment1::Experiment1()
    : DragScript({.tapSound = sfx::Bloop, .tapParticle = fx::TapDots, .handAtPick = HandAtPick::Hidden}) {}

void Experiment1::Bind(FieldBinder& b) {
  BindDragFields(b);
  BindSceneFields(b);
  BindState(b);
}

void Experiment1::Start() {
  stop = false;
  ResetState();

  AddCandidate(magnet, isMagnet);
  AddCandidate(Salt, isSalt);
  AddCandidate(Wire, fillSink, {.arrow = ArrowHint::At({-3.21f, 2.96f})});
  AddCandidate(Bulb, isBulb);

  AddDrop("Magnet", glass, {.place = Placement::MoveTo(kAboveGlass, 0.5f), .onArrive = [this](GameObject* m) {
                              StartChain(MagnetIn(m));
                            }});
  AddDrop("Salt", glass,
          {.place = Placement::MoveTo(
               [this] {
                 const Vec3 anchor = PositionOf(ValueAt(potatoes, potato::kSaltPour));
                 return Vec3{anchor.x + 0.5f, anchor.y, 0};
               },
               1),
           .atDrop = [this](GameObject*) { isSalt = false; },
           .onArrive = [this](GameObject* s) { StartChain(SaltPours(s)); }});
  AddDrop("Wire", Bulb,
          {.place = Placement::MoveTo(kWireUp, 0.5f), .onArrive = [this](GameObject* w) { StartChain(WirePumps(w)); }});
  AddDrop("Bulb", glass,
          {.place = Placement::MoveTo(kBulbAbove, 0.5f), .toDefault = true, .onArrive = [this](GameObject* bulb) {
             StartChain(BulbIn(bulb));
           }});
}

Routine Experiment1::MagnetIn(ObjectRef dropped) {
  SetDrawLayerRecursive(dropped.Get(), "Default");
  co_await Move(dropped.Get(), kMagnetIn, 1);
  Task(task::GreatJob);
  Sound(sfx::Plonk);
  Effect(fx::Fizz);
  SetCollider(glass, false);  // the salt's landing opens it again
  if (selection) selection->NextPhaseButton(item::kWater);
  stop = false;
}

Routine Experiment1::SaltPours(ObjectRef dropped) {
  // Kept apart from previousPosition, which the next pick overwrites.
  saltHome_ = previousPosition;
  co_await Rotate(dropped.Get(), {0, 0, -150}, 0.5f);
  Effect(fx::Bubbles);
  GameObject* salt = dropped.Get();
  Show(Child(salt, salt_child::kClosed), false);
  Show(Child(salt, salt_child::kPouring), true);
  StartCoroutine(SaltRotation(dropped));
  stop = false;
  co_await ShakeBox(dropped, kShakeHigh, kShakeLow, 2, 0.3f, [dropped] {
    Sound(sfx::Rattle);
    PlayParticles(Child(dropped.Get(), salt_child::kGrains));
  });
}

Routine Experiment1::SaltRotation(ObjectRef other) {
  co_await Wait(2);
  if (GameObject* grains = Child(other.Get(), salt_child::kGrains); grains && grains->particles())
    grains->particles()->Stop();
  Show(Child(other.Get(), salt_child::kPouring), false);
  co_await Wait(1);
  co_await Rotate(other.Get(), {0, 0, 0}, 1);
  Task(task::Awesome);
  co_await Move(other.Get(), saltHome_, 1);
  Sound(sfx::Whoosh);
  Show(other.Get(), false);
  if (selection) selection->NextPhaseButton(item::kBulb);
}

Routine Experiment1::WirePumps(ObjectRef dropped) {
  // Three pumps; each of the last three downstrokes lights one more spark on the bulb.
  co_await Move(dropped.Get(), kWireDown, 0.5f);
  Show(Child(Bulb, bulb_child::kFirstSpark), true);
  co_await Move(dropped.Get(), kWireUp, 0.5f);
  co_await Move(dropped.Get(), kWireDown, 0.5f);
  Show(Child(Bulb, bulb_child::kSecondSpark), true);
  co_await Move(dropped.Get(), kWireUp, 0.5f);
  co_await Move(dropped.Get(), kWireDown, 0.5f);
  Task(task::WellDone);
  Show(Child(Bulb, bulb_child::kThirdSpark), true);
  co_await Move(dropped.Get(), selection ? PositionOf(ValueAt(selection->pos, item::kWire)) : kWireDown, 1);
  Sound(sfx::Click);
  Effect(fx::Sparkle);
  Show(dropped.Get(), false);
  isBulb = true;
  stop = false;
  if (selection) {
    // The hand starts at the bulb, the object to drag, and ends in the glass.
    const Vec2 from = Bulb ? Bulb->position().xy() : Vec2{0.85f, 2.26f};
    selection->HandHintOn(from, ChildPosition(ValueAt(selection->Items, item::kGlass), glass_child::kDropPoint),
                          {0, 0, -177.2f});
  }
}

Routine Experiment1::BulbIn(ObjectRef dropped) {
  co_await Rotate(dropped.Get(), {0, 0, 0}, 1);
  co_await Move(dropped.Get(), kBulbIn, 1);
  Task(task::WowLook);
  stop = false;
  Sound(sfx::Plonk);
  Effect(fx::SteamPuff);
  GameObject* bulb = dropped.Get();
  Show(Child(bulb, bulb_child::kGlow), true);
  SetAnimator(bulb, true);  // the light pulses
  if (selection) selection->isCharacter = true;
  if (isBulb) {
    Narrate(text::kBulbGlows, line::kToTrophy);
    isBulb = false;
  }
}

}  // namespace tl
