// The vinegar-and-soda bottle on the drag model: each drop starts its reaction as a chain; the
// vinegar's level rises and, at the end, the liquid drains while the gas pushes it out.
#include "experiments/09_vinegar_soda/vinegar_soda.h"

#include "experiments/shared/liquid_level.h"
#include "experiments/shared/pouring.h"
#include "experiments/shared/screw_cap.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {
using namespace fizz;

namespace {

constexpr Vec3 kBottlePlace{0, -1.4f, 0};
constexpr Vec3 kColourPlace{-2.659f, -0.26f, 0};
constexpr Vec3 kVinegarPlace{-0.76f, 1.8f, 0};
constexpr Vec3 kSodaPlace{-0.55f, 1.93f, 0};
constexpr Vec3 kSodaHigh{-0.692f, 2.033f, 0}, kSodaLow{-0.512f, 1.929f, 0};
constexpr Vec3 kCapAbove{3.0587f, 1.377f, 0}, kCapDown{3.0587f, 0.9017f, 0};  // in the cap's parent
constexpr Vec3 kCapOnBottle{-0.011f, 1.737f, 0};                              // in the bottle
constexpr Vec3 kDrillOn{0.34f, 1.25f, 0}, kDrillIn{0.34f, 0.9f, 0};
constexpr Vec3 kStrawOn{0.02f, 0.32f, 0}, kStrawIn{0.02f, -0.79f, 0};
// Where the cap's hand hint slides to: the bottle's mouth, a point above the bottle's middle.
constexpr float kBottleMouth = 1.2f;
constexpr Vec3 kVinegarCapRest{-3.0f, -2.6f, 0};  // on the mat beside the vinegar

}  // namespace

Experment9::Experment9() : DragScript({.tapSound = sfx::Pop, .tapParticle = fx::TapDots}) {}

void Experment9::Bind(FieldBinder& b) {
  DragScript::Bind(b);
  BindSceneFields(b);
  BindState(b);
  b.Method("PlayGame", this, &Experment9::PlayGame);
}

void Experment9::Start() {
  ResetState();
  stop = false;
  vinegarCap_ = Child(vinegar, child::kVinegarCap);
  AddTablePicks();
  AddCloseUpPicks();
  AddTableDrops();
  AddCloseUpDrops();
}

void Experment9::AddTablePicks() {
  AddCandidate(
      bottle, isBottle,
      {.arrow = ArrowHint::At([this](int) { return ValueAt(pos2, pos2::kBottleArrow); }), .particle = fx::TapDots},
      [](GameObject* b, int) {
        SetAnimator(b, false);
        b->SetLocalScale({1, 1, b->localScale().z});
      });
  AddCandidate(colorBottle, isColorBottle, {.arrow = ArrowHint::At({-2.11f, -0.29f}), .particle = fx::TapStars});
  AddCandidate(vinegar, isVinsgar, {.arrow = ArrowHint::At({0, 1}), .particle = fx::TapStars});
  AddCandidate(funel, isFunel,
               {.arrow = ArrowHint::At([this](int) {
                  return funelId == funnelStep::kPutAway ? Vec2{3.57f, -1.82f} : Vec2{0, 1.06f};
                }),
                .particle = fx::TapStars},
               [this](GameObject* f, int) {
                 SetAnimator(f, false);
                 if (funelId == funnelStep::kPutAway) Show(funelCollider, true);
               });
  AddCandidate(soda, isSoda, {.arrow = ArrowHint::At({0, 1.2f}), .particle = fx::TapStars});
  // The cap: a tap opens the close-up until the cap is sealed; then it is dragged onto the bottle.
  AddCandidate(cap, isCap,
               {.arrow = ArrowHint::Off(),
                .particle = fx::TapDots,
                .holds = false,
                .when = [this] { return capId == capStep::kOpensCloseUp; }},
               [this](GameObject* c, int) { OpenCloseUp(c); });
  AddCandidate(cap, isCap,
               {.arrow = ArrowHint::At({0, 1}),
                .particle = fx::TapDots,
                .when = [this] { return capId != capStep::kOpensCloseUp; }},
               [this](GameObject* c, int) {
                 c->SetLocalScale({0.33f, 0.33f, c->localScale().z});
                 SetCollider(bottle, true);
                 SetAnimator(c, false);
               });
}

void Experment9::AddCloseUpPicks() {
  // The close-up's tools leave the panel while they are dragged, so they stay where the finger is.
  auto closeUpTool = [this](GameObject* tool, int) {
    SetCollider(miniCap, true);
    tool->SetParent(nullptr, true);
  };
  AddCandidate(drill, isDrill, {.arrow = ArrowHint::At({0, 0}), .particle = fx::TapDots}, closeUpTool);
  AddCandidate(straw, isStraw, {.arrow = ArrowHint::At({0, 0}), .particle = fx::TapDots}, closeUpTool);
  AddCandidate(clay, isClay, {.arrow = ArrowHint::At({0, 0}), .particle = fx::TapDots}, closeUpTool);
}

// The drops, by the held object's name.
void Experment9::AddTableDrops() {
  // The work place stays open after the bottle: the funnel, the vinegar and the soda drop on it too.
  AddDrop("Bottle", CenterCollider, {.place = Placement::MoveTo(kBottlePlace, 1), .onArrive = [this](GameObject* b) {
                                       StartChain(BottlePlaced(b));
                                     }});
  AddDrop("ColorBottle", vinegar, {.place = Placement::MoveTo(kColourPlace, 1), .onArrive = [this](GameObject* c) {
                                     StartChain(ColourPoured(c));
                                   }});
  AddDrop("Vinegar", CenterCollider, {.place = Placement::MoveTo(kVinegarPlace, 1), .onArrive = [this](GameObject* v) {
                                        StartChain(VinegarPoured(v));
                                      }});
  AddDrop("Funel", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, funnelSpot::kAbove)); }, 1),
           .when = [this] { return funelId == funnelStep::kOntoBottle; },
           .onArrive = [this](GameObject* f) { StartChain(FunnelOnBottle(f)); }});
  AddDrop("Funel", funelCollider,
          {.place = Placement::MoveTo([this] { return PositionOf(funelCollider); }, 1),
           .toDefault = true,
           .when = [this] { return funelId == funnelStep::kPutAway; },
           .atDrop =
               [this](GameObject*) {
                 Show(funelCollider, true);
                 isFunel = false;
               },
           .onArrive =
               [this](GameObject* f) {
                 // The funnel is put away; its place on the table goes with it.
                 Show(f, false);
                 Show(funelCollider, false);
                 if (selection) selection->NextPhaseButton(item::kCap);
               }});
  AddDrop("Cap", bottle,
          {.place = Placement::LocalMoveTo(kCapAbove, 1),
           .disablesTarget = true,
           .toDefault = true,
           .atDrop = [this](GameObject*) { isCap = false; },
           .onArrive = [this](GameObject* c) { StartChain(CapOn(c)); }});
  AddDrop("Soda", CenterCollider,
          {.place = Placement::MoveTo(kSodaPlace, 1),
           .atDrop = [this](GameObject*) { isSoda = false; },
           .onArrive = [this](GameObject* s) { StartChain(SodaShaken(s)); }});
}

void Experment9::AddCloseUpDrops() {
  AddDrop("Drill", miniCap,
          {.place = Placement::MoveTo(kDrillOn, 1),
           .disablesTarget = true,
           .toDefault = true,
           .atDrop =
               [](GameObject* d) {
                 DoRotate(d, {0, 0, 69.24f}, 1);
               },
           .onArrive = [this](GameObject* d) { StartChain(Drilled(d)); }});
  AddDrop("Straw", miniCap,
          {.place = Placement::MoveTo(kStrawOn, 1),
           .disablesTarget = true,
           .toDefault = true,
           .atDrop = [this](GameObject*) { isStraw = false; },
           .onArrive = [this](GameObject* s) { StartChain(StrawIn(s)); }});
  AddDrop("Clay", miniCap,
          {.place = Placement::MoveTo(
               [this] { return PositionOf(selection ? ValueAt(selection->Items2, item2::kClayOn) : nullptr); }, 1),
           .disablesTarget = true,
           .toDefault = true,
           .atDrop = [this](GameObject*) { isClay = false; },
           .onArrive =
               [this](GameObject* c) {
                 // Exactly on its mark, whatever path the finger took.
                 c->SetPosition(PositionOf(selection ? ValueAt(selection->Items2, item2::kClayOn) : nullptr));
                 Show(c, false);
                 if (selection) {
                   Show(ValueAt(selection->Items2, item2::kClayOn), true);
                   Show(ValueAt(selection->Items2, item2::kCapClay), true);
                 }
                 CloseCloseUp();
                 StartCoroutine(ItemsDisactive(false));
                 isCap = true;
                 stop = false;
                 capId = capStep::kDragsOntoBottle;
               }});
}

void Experment9::ContinuousWork() {
  if (isDrink) MixtureFilling();
  if (isBottleWater) BottleFilling();
}

void Experment9::MixtureFilling() {
  if (!RiseLevel(water, kRiseRate, kRiseTop, Time::deltaTime())) return;
  isDrink = false;
  StartCoroutine(ChemicalActive());
}

// The level falls as the gas pushes the liquid up the straw.
void Experment9::BottleFilling() {
  if (ChangeLevel(water1, -kDrainRate, Time::deltaTime()) > 0) return;
  isBottleWater = false;
  Narrate(text::kAllDone, line::kThenPrize);
  if (selection) {
    // An empty bottle has nothing left to push out: the jet and the fizz stop with the drain.
    Show(ValueAt(selection->Items2, item2::kSpray), false);
    Show(ValueAt(selection->Items2, item2::kFountain), false);
    Show(ValueAt(selection->Items2, item2::kFizz), false);
  }
}

void Experment9::RestoreOnRelease(GameObject* item) {
  if (item->name() != "Bottle") return;
  item->SetLocalScale({0.5f, 0.5f, item->localScale().z});
  RestartAnimator(item);
}

void Experment9::PlayGame() {
  if (!selection) return;
  Show(ValueAt(selection->Btn, item::kPlay), false);
  Show(ValueAt(selection->Items, item::kBottle), false);
  Show(ValueAt(selection->Items, item::kBasinItem), false);
  Show(ValueAt(selection->Items, item::kFountainItem), true);
  // The vinegar and the soda fizz at once; the short line then lets the fountain go.
  Show(ValueAt(selection->Items2, item2::kFizz), true);
  Sound(sfx::BubblePop);
  Narrate(text::kGasPushes, line::kFountain);
}

void Experment9::OpenCloseUp(GameObject* c) {
  c->SetLocalScale({0.5f, 0.5f, c->localScale().z});
  if (selection) {
    OpenFromStart(ValueAt(selection->Items2, item2::kCloseUp));
    Show(ValueAt(selection->Items, item::kDrill), false);
  }
  Show(drill, true);
  SetCollider(c, false);
  SetAnimator(c, false);
  if (selection) selection->ArrowOff();
  isDrill = true;
  isCap = false;
  stop = false;
  StartCoroutine(ItemsDisactive(true));
}

void Experment9::CloseCloseUp() {
  PlayState(selection ? ValueAt(selection->Items2, item2::kCloseUp) : nullptr, "MiniPopupClose");
}

// 1. The bottle stands at the work place; the vinegar slides in beside it.
Routine Experment9::BottlePlaced(ObjectRef item) {
  ToDefault(item.Get());
  Task(task::WellDone);
  Sound(sfx::Whoosh);
  Effect(fx::Fizz);
  const ObjectRef jar = selection ? ValueAt(selection->Items2, item2::kVinegar) : nullptr;
  if (!jar) {
    stop = false;
    co_return;
  }
  jar->SetActive(true);
  TweenRef in = Move(jar.Get(), {-2.09f, -1.88f, 0}, 1);
  stop = false;
  co_await in;
  if (selection) selection->NextPhaseButton(item::kColour);
}

// 2. The colour goes into the vinegar; the colour bottle goes back and away.
Routine Experment9::ColourPoured(ObjectRef item) {
  const Vec3 home = previousPosition;
  ToDefault(item.Get());
  // The vinegar's cap comes off first; it stays off until the vinegar has poured.
  StartChain(CapOff(vinegarCap_, kVinegarCapRest));
  co_await PourColour(item, vinegar, [this] { stop = false; });
  Task(task::GreatJob);
  co_await Move(item.Get(), home, 1);
  Sound(sfx::Click);
  Effect(fx::Sparkle);
  Show(item.Get(), false);
  if (selection) selection->isCharacter = true;
  if (selection) selection->NextPhaseButton(item::kFunnel);
}

// 3. The funnel settles into the bottle's mouth; the character asks for the vinegar.
Routine Experment9::FunnelOnBottle(ObjectRef item) {
  ToDefault(item.Get());
  co_await Move(item.Get(), Vec3(ValueAt(pos1, funnelSpot::kInMouth)), 1);
  if (!isFunel) co_return;
  Narrate(text::kPourVinegar, line::kVinegarMayPour);
  isFunel = false;
}

// 4. The vinegar tips over the funnel and pours until the level is full.
Routine Experment9::VinegarPoured(ObjectRef item) {
  ToDefault(item.Get());
  co_await Rotate(item.Get(), {0, 0, -106.5f}, 1);
  Loop(loop::Pouring, true);
  Show(Child(item.Get(), child::kVinegarPour), true);
  PlayParticles(Child(item.Get(), child::kVinegarPour));
  PlayParticles(Child(bottle, child::kBottleBubbles));
  isDrink = true;
}

Routine Experment9::ChemicalActive() {
  const ObjectRef jar = vinegar;
  const Vec3 home = previousPosition;
  Show(Child(jar.Get(), child::kVinegarPour), false);
  Show(Child(bottle, child::kBottleBubbles), false);
  Loop(loop::Stop, false);
  co_await Wait(1.0);
  if (!jar) co_return;
  Show(Child(jar.Get(), child::kVinegarColoured), false);
  co_await Rotate(jar.Get(), {0, 0, 0}, 1);
  Task(task::Super);
  co_await Move(jar.Get(), home, 1);
  Show(jar.Get(), false);
  Show(vinegarCap_.Get(), false);  // the empty vinegar and its cap are put away together
  Narrate(text::kSodaNext, line::kThenSoda);
  Sound(sfx::Arpeggio);
  Effect(fx::Sparkle);
  stop = false;
}

// 5. The soda box tips over the funnel and is shaken twice; the soda fizzes in the bottle.
Routine Experment9::SodaShaken(ObjectRef item) {
  ToDefault(item.Get());
  co_await Rotate(item.Get(), {0, 0, -120}, 0.5f);
  stop = false;
  co_await ShakeBox(item, kSodaHigh, kSodaLow, 2, 0.3f, [this, item] {
    Sound(sfx::Rattle);
    PlayParticles(Child(item.Get(), child::kSodaPowder));
    PlayParticles(Child(bottle, child::kBottleFizz));
  });
  StartCoroutine(SaltRotation());
}

Routine Experment9::SaltRotation() {
  const ObjectRef box = soda;
  const Vec3 home = previousPosition;
  co_await Wait(0.5);
  StopParticles(Child(box.Get(), child::kSodaPowder));
  Show(Child(bottle, child::kBottleFoam), true);
  co_await Wait(1.0);
  if (!box) co_return;
  co_await Rotate(box.Get(), {0, 0, 0}, 1);
  co_await Move(box.Get(), home, 1);
  Show(box.Get(), false);
  GameController::ColliderOn(funel);
  GameController::AnimationOn(funel);
  Effect(fx::Sparkle);
  // Its place shows with the hint, so the hand ends on something the child can see.
  Show(funelCollider, true);
  if (selection) {
    selection->isActive = true;
    // The hand starts on the funnel where it sits on the bottle.
    const Vec2 start = funel ? funel->position().xy() : Vec2{0.35f, 1.63f};
    selection->HandHintOn(start, {3.63f, -1.81f, 0}, {0, 0, -113});
  }
  isFunel = true;
}

// 8. The drill turns down into the cap and goes back; the close-up closes.
Routine Experment9::Drilled(ObjectRef item) {
  const Vec3 home = previousPosition;
  Loop(loop::Drill, true);
  const ObjectRef bit = Child(item.Get(), child::kDrillBit);
  SetAnimator(bit.Get(), true);
  co_await Move(item.Get(), kDrillIn, 1);
  Loop(loop::Stop, false);
  SetAnimator(bit.Get(), false);
  TweenRef back = Move(item.Get(), home, 1);
  DoRotate(item.Get(), {0, 0, 0}, 1);
  co_await back;
  CloseCloseUp();
  Show(item.Get(), false);
  if (isDrill) {
    Narrate(text::kStrawNext, line::kThenStraw);
    isDrill = false;
  }
  stop = false;
}

// 9. The straw goes through the hole; the cap on the table now has its straw.
Routine Experment9::StrawIn(ObjectRef item) {
  co_await Move(item.Get(), kStrawIn, 1);
  Show(item.Get(), false);
  if (selection) {
    Show(ValueAt(selection->Items2, item2::kStrawIn), true);
    Show(ValueAt(selection->Items2, item2::kCapStraw), true);
  }
  CloseCloseUp();
  if (selection) selection->NextPhaseButton(item::kClay);
  stop = false;
}

Routine Experment9::ItemsDisactive(bool isActive) {
  co_await Wait(1.0);
  if (!selection) co_return;
  selection->isActive = true;
  if (isActive) {
    selection->HandHintOn({1.34f, 0.56f}, {0.78f, -0.96f, 0}, {0, 0, -255});
    SetCollider(drill, true);
    co_return;
  }
  GameController::ColliderOn(cap);
  GameController::AnimationOn(cap);
  const Vec3 mouth = PositionOf(bottle) + Vec3{0, kBottleMouth, 0};
  // The hand starts on the cap where it lies.
  selection->HandHintOn(PositionOf(cap).xy(), mouth, {0, 0, -70});
}

// 11. The cap comes down onto the bottle's mouth and stays on it.
Routine Experment9::CapOn(ObjectRef item) {
  co_await LocalMove(item.Get(), kCapDown, 1);
  if (bottle) {
    item->SetParent(bottle, false);
    item->SetLocalScale({0.66f, 0.66f, item->localScale().z});
    item->SetLocalPosition(kCapOnBottle);
  }
  stop = false;
  if (selection) selection->NextPhaseButton(item::kBasin);
}

}  // namespace tl
