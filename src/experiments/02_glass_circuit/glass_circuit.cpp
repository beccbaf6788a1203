// The glass circuit on the drag model: four drops, each a short chain of tweens, sounds and
// particles; the item collection brings each object onto the table in turn.
#include "experiments/02_glass_circuit/glass_circuit.h"

#include <algorithm>

#include "experiments/02_glass_circuit/indices.h"
#include "experiments/shared/liquid_level.h"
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

// The pour: the jug tips its spout over the glass and the level rises to just under the rim.
constexpr float kJugTilt = 55;
constexpr float kWaterFull = 1.5f;       // the level's height when the jug stops
constexpr float kWaterRise = 0.75f;      // units per second
constexpr float kSurfaceEmpty = 1.3f;    // the surface's width at the bottom of the glass ...
constexpr float kSurfaceFull = 1.46f;    // ... and at the full level: the glass widens upwards
constexpr Vec3 kJugGone{9.5f, 1.5f, 0};  // past the right edge of the view

// The drawn water: the surface sits on the level's top and the stream reaches down to it.
void DrawWater(GameObject* glass, GameObject* spout) {
  GameObject* water = Child(glass, glass_child::kWater);
  GameObject* top = Child(glass, glass_child::kWaterTop);
  const float level = LevelOf(water);
  if (top && water) {
    top->SetLocalPosition({water->localPosition().x, water->localPosition().y + level, 0});
    if (Sprite* sprite = top->sprite())
      sprite->size.x = kSurfaceEmpty + (kSurfaceFull - kSurfaceEmpty) * std::min(level / kWaterFull, 1.0f);
  }
  GameObject* stream = Child(glass, glass_child::kStream);
  if (stream && spout && water && stream->sprite()) {
    const Vec3 from = spout->position();
    stream->SetPosition({from.x, from.y, 0});
    const float surface = water->position().y + level;  // the glass stands at scale 1
    stream->sprite()->size.y = std::max(from.y - surface, 0.0f);
  }
}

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
  StartCoroutine(SaltDissolves());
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

Routine Experiment1::SaltDissolves() {
  GameObject* pile = Child(glass, glass_child::kSaltPile);
  GameObject* cloud = Child(glass, glass_child::kCloud);
  co_await Wait(0.8);  // the first grains reach the bottom
  if (pile) {
    pile->SetLocalScale({0.2f, 0.2f, 1});
    Show(pile, true);
    DoScale(pile, {1, 1, 1}, 1.4f);
  }
  if (cloud && cloud->sprite()) {
    cloud->sprite()->color.a = 0;
    Show(cloud, true);
    DoFade(cloud, 0.8f, 1.5f);
  }
  co_await Wait(1.6);
  if (pile) DoScale(pile, {0, 0, 1}, 2.5f).SetEase(Ease::InOutQuad);
  co_await Wait(1.0);
  if (cloud) co_await Fade(cloud, 0, 2.0f);
  Show(pile, false);
  Show(cloud, false);
}

Routine Experiment1::PourWater(ObjectRef jug) {
  GameObject* water = Child(glass, glass_child::kWater);
  SetLevel(water, 0);
  Show(water, true);
  Show(Child(glass, glass_child::kWaterTop), true);
  co_await Rotate(jug.Get(), {0, 0, kJugTilt}, 0.5f);
  GameObject* spout = Child(jug.Get(), jug_child::kSpout);
  Show(Child(jug.Get(), jug_child::kUpright), false);
  Show(Child(jug.Get(), jug_child::kTipped), true);
  Show(Child(glass, glass_child::kStream), true);
  Loop(loop::Pouring, true);
  Effect(fx::Bubbles, PositionOf(Child(glass, glass_child::kDropPoint)).xy());
  DrawWater(glass, spout);
  while (water && jug && LevelOf(water) < kWaterFull) {
    co_await Wait(0);
    ChangeLevel(water, kWaterRise, Time::deltaTime(), kWaterFull);
    DrawWater(glass, spout);
  }
  Show(Child(glass, glass_child::kStream), false);
  Loop(loop::Stop, false);
  Sound(sfx::Bloop);
  Show(Child(jug.Get(), jug_child::kTipped), false);
  Show(Child(jug.Get(), jug_child::kUpright), true);
  co_await Rotate(jug.Get(), {0, 0, 0}, 0.5f);
  co_await Move(jug.Get(), kJugGone, 0.8f);
  Show(jug.Get(), false);
  if (selection) selection->NextButton(item::kSalt);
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
  // The clip slides down to the bulb's base, where its wire stays on as the bulb's lead; the
  // connection's sparks go with the step.
  co_await Move(dropped.Get(), ChildPosition(Bulb, bulb_child::kLead), 1);
  Sound(sfx::Click);
  Effect(fx::Sparkle);
  Show(dropped.Get(), false);
  Show(Child(Bulb, bulb_child::kLead), true);
  for (int spark : {bulb_child::kFirstSpark, bulb_child::kSecondSpark, bulb_child::kThirdSpark})
    Show(Child(Bulb, spark), false);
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
  if (selection) {
    selection->isCharacter = true;
    selection->CallOut(ValueAt(selection->Btn, item::kTrophy), text::kTapTrophy);
  }
  if (isBulb) {
    Narrate(text::kBulbGlows, line::kToTrophy);
    isBulb = false;
  }
}

}  // namespace tl
