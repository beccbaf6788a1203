// The clay mountain on the drag model: each drop starts its reaction as a chain; the baking soda's
// level rises each frame while the box is shaken, and the vinegar sets off the foam in stages.
#include "experiments/05_clay_volcano/clay_volcano.h"

#include "experiments/05_clay_volcano/indices.h"
#include "experiments/shared/cap_hop.h"
#include "experiments/shared/pouring.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

using namespace volcano;

namespace {

constexpr Vec3 kBottlePlace{0, -1, 0};
constexpr Vec3 kPaperPlace{-0.06f, -1.08f, 0};
constexpr Vec3 kTapeStart{-1.04f, -0.31f, 0};
constexpr Vec3 kMountainPlace{-0.06f, -2.43f, 0};
constexpr Vec3 kVinegarPlace{-0.81f, 1.64f, 0};
// The vinegar stands on the table at the left; the colour bottle tips over its mouth.
constexpr Vec3 kColourPlace{-3.55f, -0.78f, 0};
constexpr Vec2 kColourArrow{-2.88f, -0.8f};
constexpr Vec3 kCraterAim{-0.4f, 0.98f, 0};
constexpr Vec3 kSodaHigh{-0.692f, 2.033f, 0}, kSodaLow{-0.512f, 1.929f, 0};
constexpr float kTapeLeg = 0.4f;

// The tape's strokes after it is set down: where each move ends, and the mark of the paper it
// shows before it starts (an item2 entry, or kPullStrip: a strip is pulled off the roll instead).
constexpr int kPullStrip = -1;
struct TapeLeg {
  Vec3 to;
  int mark;
};
constexpr TapeLeg kTapeLegs[] = {
    {{1, -0.31f, 0}, kPullStrip},         {{-1.33f, -0.85f, 0}, item2::kTape0}, {{1.1f, -0.85f, 0}, kPullStrip},
    {{-1.58f, -1.28f, 0}, item2::kTape1}, {{1.46f, -1.28f, 0}, kPullStrip},     {{-1.55f, -1.78f, 0}, item2::kTape2},
    {{1.68f, -1.78f, 0}, kPullStrip},
};
// The foam's stages (item2::kFirstFoam to kLastFoam) show this far apart once the vinegar is in.
constexpr double kFoamStep = 0.3;

// How a stage of the foam comes: from this fraction of its scale in x and y to the whole, over
// `seconds`. The streams are drawn from their top, so growing in y runs them down the slope.
struct FoamGrowth {
  float fromX, fromY, seconds;
};
FoamGrowth GrowthOf(int stage) {
  if (stage >= item2::kFirstStream && stage <= item2::kLastStream) return {1, 0, 1.2f};
  if (stage == item2::kLastFoam) return {0.3f, 0.4f, 1.4f};
  return {0.3f, 0.3f, 0.4f};  // the foam in the crater bubbles up
}

void Grow(GameObject* o, FoamGrowth g) {
  if (!o) return;
  const Vec3 whole = o->localScale();
  o->SetLocalScale({whole.x * g.fromX, whole.y * g.fromY, whole.z});
  DoScale(o, whole, g.seconds);
}

void TakeCapOff(GameObject* cap, Vec3 restAt, Experment5& script) {
  if (!cap || !cap->activeSelf()) return;
  SetDrawLayerRecursive(cap, "Default");  // put down in the tray, not drawn over what comes later
  script.StartCoroutine(HopCapOff(cap, {.landAt = restAt, .height = 1.0f, .seconds = 0.8f}));
}

}  // namespace

Experment5::Experment5() : DragScript({.tapSound = sfx::Pop, .tapParticle = fx::TapStars}) {}

void Experment5::Bind(FieldBinder& b) {
  DragScript::Bind(b);
  BindSceneFields(b);
  BindState(b);
  b.Field("prevPosition", prevPosition);
}

void Experment5::Start() {
  stop = false;
  counter = 0;
  ResetState();

  // --- picks, in the order a press tests them; each waits for its step button to enable it ---
  AddCandidate(bottle, isBottle, {.arrow = ArrowHint::At({0, 0.5f})}, [](GameObject* b, int) {
    SetAnimator(b, false);
    SetScale(b, 0.7f);
  });
  AddCandidate(funel, isFunel, {.arrow = ArrowHint::At({0, 1.06f})});
  AddCandidate(glue, isglue, {.arrow = ArrowHint::At({0, -1.47f})});
  AddCandidate(soda, isSoda, {.arrow = ArrowHint::At({0, 1.2f})});
  AddCandidate(paper, isPaper, {.arrow = ArrowHint::At({0, 0})});
  AddCandidate(ClayMountain, isClay, {.arrow = ArrowHint::At({0, 0})});
  AddCandidate(tape, isTape, {.arrow = ArrowHint::At({0, 0})});
  AddCandidate(vinegar, isVinsgar, {.arrow = ArrowHint::At({0, 0})});
  AddCandidate(colorBottle, isColorBottle, {.arrow = ArrowHint::At(kColourArrow)});

  // --- drops, by the held object's name; all but the colour bottle land on the work place ---
  AddDrop("Bottle", CenterCollider, {.place = Placement::MoveTo(kBottlePlace, 1), .onArrive = [this](GameObject* o) {
                                       StartChain(BottlePlaced(o));
                                     }});
  // Every box and bottle that pours is opened first: its lid or cap hops off as it is set down.
  AddDrop("Soda", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kSoda)); }, 1),
           .atDrop = [this](GameObject* o) { TakeCapOff(Child(o, child::kSodaLid), kSodaLidRest, *this); },
           .onArrive = [this](GameObject* o) { StartChain(SodaShaken(o)); }});
  AddDrop("Paper", CenterCollider, {.place = Placement::MoveTo(kPaperPlace, 1), .onArrive = [this](GameObject* o) {
                                      StartChain(PaperLaid(o));
                                    }});
  AddDrop("Tape", CenterCollider,
          {.place = Placement::MoveTo(kTapeStart, kTapeLeg),
           .toDefault = true,
           .clearsStop = true,
           .onArrive = [this](GameObject* o) { StartChain(TapeStrokes(o)); }});
  AddDrop("Funel", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kFunnel)); }, 1),
           .toDefault = true,
           .atDrop =
               [this](GameObject*) {
                 isFunel = false;
                 funnelHome_ = previousPosition;
               },
           .onArrive = [this](GameObject* o) { StartChain(FunnelSeated(o)); }});
  AddDrop("Glue", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kGlue)); }, 1),
           .onArrive = [this](GameObject* o) { StartChain(GlueApplied(o)); }});
  AddDrop("ClayMountain", CenterCollider,
          {.place = Placement::MoveTo(kMountainPlace, 1),
           .onArrive = [this](GameObject* o) { StartChain(MountainSet(o)); }});
  AddDrop("Vinegar", CenterCollider,
          {.place = Placement::MoveTo(kVinegarPlace, 1), .toDefault = true, .onArrive = [this](GameObject* o) {
             StartChain(VinegarPoured(o));
           }});
  // The colour goes into the vinegar, so both are opened.
  AddDrop("ColorBottle", vinegar,
          {.place = Placement::MoveTo(kColourPlace, 1),
           .atDrop =
               [this](GameObject* o) {
                 TakeCapOff(Child(o, child::kColourCap), kColourCapRest, *this);
                 TakeCapOff(Child(vinegar, child::kVinegarCap), kVinegarCapRest, *this);
               },
           .onArrive = [this](GameObject* o) { StartChain(ColourPoured(o)); }});
}

void Experment5::ContinuousWork() {
  if (isBakingSoda) MixtureFilling();
}

void Experment5::MixtureFilling() {
  if (RiseLevel(bakingSoda, kFillRate, kFillTop, Time::deltaTime())) isBakingSoda = false;
}

void Experment5::RestoreOnRelease(GameObject* item) {
  if (item->name() != "Bottle") return;
  SetScale(item, 0.5f);
  RestartAnimator(item);
}

GameObject* Experment5::Mark(int i) const { return selection ? ValueAt(selection->Items2, i) : nullptr; }

// 1. The bottle stands on the plate at the work place, and its cap comes off for the funnel.
Routine Experment5::BottlePlaced(ObjectRef item) {
  Task(task::Brilliant);
  SetScale(item.Get(), 1);
  TakeCapOff(Child(item.Get(), child::kBottleCap), kBottleCapRest, *this);
  ToDefault(item.Get());
  Effect(fx::Fizz);
  Sound(sfx::Plonk);
  if (selection) selection->NextPhaseButton(item::kGlue);
  isBottle = false;
  stop = false;
  co_return;
}

// 2. The glue is pressed on at the bottle's foot (its blob grows meanwhile) and goes back.
Routine Experment5::GlueApplied(ObjectRef item) {
  if (const ObjectRef blob = Child(item.Get(), child::kGlueBlob)) {
    DoScale(blob.Get(), {1, 1, 0}, 1).OnComplete([blob] { Show(blob.Get(), false); });
  }
  co_await Move(item.Get(), Vec3(ValueAt(pos2, press::kGlue)), 1);
  Task(task::GreatJob);
  Show(Mark(item2::kGlueDab), true);
  co_await Move(item.Get(), previousPosition, 1);
  stop = false;
  Sound(sfx::Click);
  Effect(fx::Bubbles);
  Show(item.Get(), false);
  if (selection) selection->NextPhaseButton(item::kFunnel);
}

// 3. The funnel settles into the bottle's mouth; the character asks for the baking soda.
Routine Experment5::FunnelSeated(ObjectRef item) {
  co_await Move(item.Get(), Vec3(ValueAt(pos2, press::kFunnel)), 1);
  Task(task::WellDone);
  Sound(sfx::Ding);
  Narrate(text::kFunnelOn, line::kToSoda);
  stop = false;
}

// 4. The soda box tips over the funnel and is shaken twice; the soda's level rises in the bottle.
Routine Experment5::SodaShaken(ObjectRef item) {
  co_await Rotate(item.Get(), {0, 0, -120}, 0.5f);
  StartCoroutine(SaltRotation(item));
  stop = false;
  isSoda = false;
  co_await ShakeBox(item, kSodaHigh, kSodaLow, 2, 0.3f, [this, item] {
    isBakingSoda = true;
    Sound(sfx::Rattle);
    PlayParticles(Child(item.Get(), child::kSodaPowder));
    PlayParticles(Mark(item2::kSodaFall));
  });
}

// Beside the shaking: the powder stops, and the box turns up and goes back.
Routine Experment5::SaltRotation(ObjectRef other) {
  const Vec3 home = previousPosition;
  co_await Wait(2.0);
  StopParticles(Child(other.Get(), child::kSodaPowder));
  co_await Wait(1.0);
  if (!other) co_return;
  Task(task::WellDone);
  co_await Rotate(other.Get(), {0, 0, 0}, 1);
  // The funnel is done with too: it goes back with the box, and the table is clear for the paper.
  if (funel && funel->activeSelf()) {
    GameObject* f = funel;
    SetDrawLayerRecursive(f, "Mold");
    DoMove(f, funnelHome_, 1).OnComplete([f] { Show(f, false); });
  }
  co_await Move(other.Get(), home, 1);
  Show(other.Get(), false);
  if (selection) selection->NextPhaseButton(item::kPaper);
}

// 5. The paper is laid round the bottle: the flat stack becomes a cone standing on the plate, the
// mountain's shape.
Routine Experment5::PaperLaid(ObjectRef item) {
  Task(task::NiceOne);
  HideSprite(item.Get());
  Show(Child(item.Get(), child::kPaperCone), true);
  SetScale(item.Get(), 0.8f);
  ToDefault(item.Get());
  Effect(fx::Fizz);
  Sound(sfx::Arpeggio);
  if (selection) selection->NextPhaseButton(item::kTape);
  isPaper = false;
  stop = false;
  co_return;
}

// 6. Four strokes of tape across the paper, from the top down; each leaves a strip behind.
Routine Experment5::TapeStrokes(ObjectRef item) {
  const Vec3 home = previousPosition;
  for (const TapeLeg& leg : kTapeLegs) {
    if (leg.mark == kPullStrip) {
      Sound(sfx::Tape);
    } else {
      Show(Mark(leg.mark), true);
    }
    co_await Move(item.Get(), leg.to, kTapeLeg);
  }
  Task(task::YouDidIt);
  Show(Mark(item2::kTape3), true);
  co_await Move(item.Get(), home, 1);
  Show(item.Get(), false);
  Sound(sfx::Arpeggio);
  if (selection) selection->NextPhaseButton(item::kMountain);
  Effect(fx::Sparkle);
}

// 7. The clay mountain goes over the bottle; only its mouth shows at the top.
Routine Experment5::MountainSet(ObjectRef item) {
  Task(task::NiceOne);
  SetScale(item.Get(), 0.8f);
  ToDefault(item.Get());
  Effect(fx::Fizz);
  Sound(sfx::Arpeggio);
  if (selection) selection->NextPhaseButton(item::kVinegar);
  isClay = false;
  stop = false;
  co_return;
}

// 8. The colour drops into the vinegar; the colour bottle goes away and the vinegar may be poured.
Routine Experment5::ColourPoured(ObjectRef item) {
  ToDefault(item.Get());
  co_await PourColour(item, vinegar, [this] { stop = false; });
  Task(task::WellDone);
  co_await Move(item.Get(), previousPosition, 1);
  Sound(sfx::Click);
  if (selection) {
    selection->isActive = true;
    if (vinegar) selection->HandHintOn(vinegar->position().xy(), kCraterAim, {0, 0, -70});
  }
  Effect(fx::Sparkle);
  Show(item.Get(), false);
  isVinsgar = true;
}

// 9. The vinegar tips over the mountain's mouth and pours.
Routine Experment5::VinegarPoured(ObjectRef item) {
  co_await Rotate(item.Get(), {0, 0, -106.5f}, 1);
  Loop(loop::Pouring, true);
  PlayParticles(Child(item.Get(), child::kVinegarPour));
  StartCoroutine(ChemicalActive(item));
}

// The eruption: the foam rises out of the mouth and runs down the mountain in stages; the vinegar
// turns up and goes back; the last line.
Routine Experment5::ChemicalActive(ObjectRef other) {
  const Vec3 home = previousPosition;
  co_await Wait(1.0);
  for (int i = item2::kFirstFoam; i < item2::kLastFoam; ++i) {
    FoamComes(i);
    co_await Wait(kFoamStep);
  }
  FoamComes(item2::kLastFoam);
  Show(Child(other.Get(), child::kVinegarPour), false);
  co_await Wait(0.5);
  if (!other) co_return;
  Show(Child(other.Get(), child::kVinegarRed), false);
  Loop(loop::Stop, false);
  co_await Rotate(other.Get(), {0, 0, 0}, 1);
  Task(task::WowLook);
  co_await Move(other.Get(), home, 1);
  Show(other.Get(), false);
  Narrate(text::kEruption, line::kToPrize);
  Sound(sfx::Arpeggio);
  Effect(fx::Sparkle);
  stop = false;
}

void Experment5::FoamComes(int i) {
  GameObject* foam = Mark(i);
  Show(foam, true);
  Grow(foam, GrowthOf(i));
  if (i == item2::kLastFoam) Grow(Child(foam, child::kStreamOnPool), GrowthOf(item2::kFirstStream));
}

}  // namespace tl
