// The candles and beaker on the drag model. One counter walks each of the three phases (candle,
// lighter, beaker) through the candle places; only the current place takes a drop, and the third
// place ends the phase. The vinegar's level rises in the beaker and sinks a step at each tilt.
#include "experiments/10_candles_beaker/candles_beaker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "experiments/shared/pouring.h"
#include "experiments/shared/screw_cap.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {
using namespace candles;

namespace {

constexpr Vec3 kWorkPlace{0, 0, 0};
constexpr Vec3 kSodaPlace{-0.55f, 1.93f, 0};
constexpr Vec3 kSodaHigh{-0.692f, 2.033f, 0}, kSodaLow{-0.512f, 1.929f, 0};
constexpr Vec3 kVinegarPlace{-0.77f, 1.89f, 0};
constexpr Vec3 kBeakerHintRot{0, 0, 115.9f};
constexpr Vec3 kVinegarCapRest{-2.3f, -1.3f, 0};  // on the table, beside the candles
constexpr Vec3 kCapOnVinegar{0, 0.83f, 0};        // its place on the vinegar's mouth
// After the gas leaves the lip it takes a moment to reach the flame; the flame gutters, then dies.
constexpr float kToWick = 0.5f;  // from a candle place's middle up to its wick
constexpr double kGasReachesFlame = 0.5, kGutter = 0.6;

Vec3 Plus(Vec2 p, float dx, float dy) { return {p.x + dx, p.y + dy, 0}; }

}  // namespace

Experment10::Experment10()
    : DragScript({.tapSound = sfx::Pop,
                  .tapParticle = fx::TapStars,
                  .handAtPick = HandAtPick::Killed,
                  .noFollowName = "Cap",
                  .tracksMovement = false,
                  .writesCounter = false}) {}

void Experment10::Bind(FieldBinder& b) {
  DragScript::Bind(b);
  BindSceneFields(b);
  BindState(b);
  b.Method("LightOn", this, &Experment10::LightOn);
}

void Experment10::Start() {
  stop = false;
  counter = place::kFirst;
  ResetState();
  vinegarCap_ = Child(vinegar, child::kVinegarCap);
  GameObject* layers[] = {water, selection ? ValueAt(selection->Items2, item2::kLiquidBack) : nullptr,
                          selection ? ValueAt(selection->Items2, item2::kLiquidTop) : nullptr};
  for (size_t i = 0; i < std::size(layers); ++i)
    uprightAlpha_[i] = layers[i] && layers[i]->sprite() ? layers[i]->sprite()->color.a : 1.0f;

  auto atCandle = ArrowHint::At([this](int) { return ValueAt(pos1, counter); });
  auto small = [this](GameObject* o, int) {
    SetCollider(ValueAt(candles, counter), true);
    SetAnimator(o, false);
    o->SetLocalScale({0.5f, 0.5f, o->localScale().z});
  };
  AddCandidate(candle, isCandle, {.arrow = atCandle}, small);
  AddCandidate(letter, isLetter, {.arrow = atCandle}, small);
  AddCandidate(beaker, isBeaker,
               {.arrow = ArrowHint::At([this](int) {
                  return beakerId == beakerStep::kOverCandles ? ValueAt(pos1, counter) : Vec2{0.09f, 0.83f};
                })},
               [this](GameObject* o, int) {
                 SetAnimator(o, false);
                 // Upright and at its own size, however the wobble left it.
                 o->SetLocalScale({1, 1, o->localScale().z});
                 o->SetLocalEulerAngles({0, 0, 0});
                 if (beakerId != beakerStep::kOverCandles) return;
                 SetCollider(ValueAt(candles, counter), true);
                 // The fizzing is over by the time the gas is poured.
                 Show(Child(o, child::kBeakerFizz), false);
                 Show(Child(o, child::kBeakerFroth), false);
               });
  AddCandidate(soda, isSoda, {.arrow = ArrowHint::At({0, 1.2f})},
               [this](GameObject*, int) { SetCollider(beaker, true); });
  AddCandidate(vinegar, isVinsgar, {.arrow = ArrowHint::At({0, 1.5f})},
               [this](GameObject*, int) { SetCollider(beaker, true); });

  auto currentPlace = [this] { return ValueAt(candles, counter); };
  AddDrop("Candle", DropTarget(currentPlace),
          {.place = Placement::MoveTo([this] { return PositionOf(ValueAt(candles, counter)); }, 1),
           .onArrive = [this](GameObject* c) { CandlePlaced(c); }});
  AddDrop("Soda", beaker,
          {.place = Placement::MoveTo(kSodaPlace, 1),
           .disablesTarget = true,
           .atDrop = [this](GameObject*) { isSoda = false; },
           .onArrive = [this](GameObject* s) { StartChain(SodaShaken(s)); }});
  AddDrop("Letter", DropTarget(currentPlace),
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos2, counter)); }, 1),
           .toDefault = true,
           .onArrive = [this](GameObject* l) {
             Sound(sfx::Lighter);
             Show(Child(l, child::kLighterFlame), true);
             SetCollider(ValueAt(candles, counter), false);
             StartChain(Letter(l));
             stop = false;
           }});
  AddDrop("Beaker", CenterCollider,
          {.place = Placement::MoveTo(kWorkPlace, 1),
           .toDefault = true,
           .when = [this] { return beakerId == beakerStep::kToWorkPlace; },
           .atDrop =
               [this](GameObject*) {
                 Show(CenterCollider, false);
                 isBeaker = false;
               },
           .onArrive = [this](GameObject*) { StartChain(BeakerPlaced()); }});
  AddDrop("Beaker", DropTarget(currentPlace),
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kBeakerAbove + counter)); }, 1),
           .disablesTarget = true,
           .when = [this] { return beakerId != beakerStep::kToWorkPlace; },
           .onArrive = [this](GameObject* b) { StartChain(TiltedOverCandle(b)); }});
  AddDrop("Vinegar", beaker,
          {.place = Placement::MoveTo(kVinegarPlace, 1), .disablesTarget = true, .onArrive = [this](GameObject* v) {
             StartChain(VinegarPoured(v));
           }});
}

void Experment10::ContinuousWork() {
  if (isDrink) MixtureFilling();
  ShowTippedLiquid();
}

// The liquid keeps a level surface while the beaker tips: as the beaker turns, the upright layers
// fade out and the pooled picture of the current level fades in, fully shown at the full tilt.
void Experment10::ShowTippedLiquid() {
  if (!beaker || !beaker->activeInHierarchy() || beakerId != beakerStep::kOverCandles) return;
  const float angle = beaker->localEulerAngles().z;
  const float tipped = std::clamp(angle / kTilt, 0.0f, 1.0f);
  const bool shown = tipped > 0.15f;
  const int level = TippedLevel();
  for (int i = 0; i < child::kTippedLevels; ++i) {
    GameObject* pool = Child(beaker, child::kBeakerTipped + i);
    Show(pool, shown && i == level);
    if (pool && pool->sprite()) pool->sprite()->color.a = tipped;
  }
  GameObject* layers[] = {water, selection ? ValueAt(selection->Items2, item2::kLiquidBack) : nullptr,
                          selection ? ValueAt(selection->Items2, item2::kLiquidTop) : nullptr};
  for (size_t i = 0; i < std::size(layers); ++i)
    if (layers[i] && layers[i]->sprite()) layers[i]->sprite()->color.a = uprightAlpha_[i] * (1 - tipped);
}

int Experment10::TippedLevel() const {
  const int poured = static_cast<int>(std::lround((kFull - waterSize) / kTiltStep));
  return std::clamp(poured, 0, child::kTippedLevels - 1);
}

void Experment10::SetLevel(float height) {
  // The liquid's back and top layers keep the liquid's own height.
  for (GameObject* o : {water, selection ? ValueAt(selection->Items2, item2::kLiquidBack) : nullptr,
                        selection ? ValueAt(selection->Items2, item2::kLiquidTop) : nullptr})
    if (o && o->sprite())
      o->sprite()->size = {water && water->sprite() ? water->sprite()->size.x : o->sprite()->size.x, height};
}

void Experment10::MixtureFilling() {
  const bool full = RiseLevel(water, kRiseRate, kFull, Time::deltaTime());
  if (water && water->sprite()) {
    SetLevel(water->sprite()->size.y);
    // The froth rides on the rising liquid.
    if (GameObject* froth = Child(beaker, child::kBeakerFroth))
      froth->SetLocalPosition({froth->localPosition().x, water->localPosition().y + water->sprite()->size.y, 0});
  }
  if (!full) return;
  isDrink = false;
  StartCoroutine(ChemicalActive());
}

// 1. A candle on its place: the place's own candle shows; the dragged one jumps back for the next.
void Experment10::CandlePlaced(GameObject* c) {
  const int k = counter;
  GameObject* place = ValueAt(candles, k);
  if (k < place::kLast) {
    Task(task::WellDone);
    c->SetPosition(previousPosition);
    SetCollider(c, true);
    if (place && place->sprite()) place->sprite()->enabled = true;
    SetCollider(place, false);
    Show(Child(place, child::kPlaceRing), false);
    Sound(sfx::Plonk);
    EffectAt(fx::Sparkle, place);
    counter = k + 1;
    if (selection) {
      selection->isActive = true;
      selection->HandHintOn(PositionOf(ValueAt(selection->indePos, item::kCandle)).xy(),
                            Plus(ValueAt(pos1, k + 1), 0, -1.5f), ValueAt(selection->rot, item::kCandle));
    }
  } else {
    Task(task::Awesome);
    Show(c, false);
    if (place && place->sprite()) place->sprite()->enabled = true;
    SetCollider(place, false);
    Show(Child(place, child::kPlaceRing), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Sparkle);
    Narrate(text::kCandlesPlaced, line::kThenLighter);
    counter = place::kFirst;
  }
  stop = false;
}

// 2. The lighter's flame lights the candle, then the lighter goes back.
Routine Experment10::Letter(ObjectRef other) {
  const int k = counter;
  const Vec3 home = previousPosition;
  co_await Wait(1.0);
  Show(Child(ValueAt(candles, k), child::kPlaceFlame), true);
  Show(Child(other.Get(), child::kLighterFlame), false);
  co_await Wait(0.5);
  if (!other) co_return;
  co_await Move(other.Get(), home, 1);
  SetCollider(other.Get(), true);
  if (k < place::kLast) {
    Task(task::GreatJob);
    Sound(sfx::Plonk);
    EffectAt(fx::Sparkle, ValueAt(candles, k));
    counter = k + 1;
    if (selection) {
      selection->isActive = true;
      // To the next candle's wick.
      selection->HandHintOn(PositionOf(ValueAt(selection->indePos, item::kLighter)).xy(),
                            PositionOf(ValueAt(candles, k + 1)) + Vec3{0, kToWick, 0},
                            ValueAt(selection->rot, item::kLighter));
    }
  } else {
    Show(other.Get(), false);
    SetCollider(ValueAt(candles, place::kLast), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Sparkle);
    if (selection) selection->NextPhaseButton(item::kBeaker);
    counter = place::kFirst;
  }
}

// 3. The beaker stands at the work place.
Routine Experment10::BeakerPlaced() {
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  Narrate(text::kBeakerPlaced, line::kThenSoda);
  stop = false;
  co_return;
}

// 4. The soda box tips over the beaker and is shaken twice; the foam spreads over the bottom.
Routine Experment10::SodaShaken(ObjectRef item) {
  ToDefault(item.Get());
  co_await Rotate(item.Get(), {0, 0, -120}, 0.5f);
  stop = false;
  co_await Move(item.Get(), kSodaHigh, 0.3f);
  co_await Move(item.Get(), kSodaLow, 0.3f);
  Sound(sfx::Rattle);
  PlayParticles(Child(item.Get(), child::kSodaPowder));
  co_await Move(item.Get(), kSodaHigh, 0.3f);
  DoScale(Child(beaker, child::kBeakerFoam), {0.9f, 1, 1}, 2);
  PlayParticles(Child(item.Get(), child::kSodaPowder));
  co_await Move(item.Get(), kSodaLow, 0.3f);
  Sound(sfx::Rattle);
  StartCoroutine(SaltRotation());
}

Routine Experment10::SaltRotation() {
  const ObjectRef box = soda;
  const Vec3 home = previousPosition;
  co_await Wait(0.5);
  Show(Child(box.Get(), child::kSodaPowder), false);
  co_await Wait(1.0);
  if (!box) co_return;
  co_await Rotate(box.Get(), {0, 0, 0}, 1);
  Task(task::GreatJob);
  co_await Move(box.Get(), home, 1);
  Show(box.Get(), false);
  if (selection) selection->NextPhaseButton(item::kVinegar);
  Effect(fx::Sparkle);
}

// 5. The vinegar tips over the beaker and pours until the level is full.
Routine Experment10::VinegarPoured(ObjectRef item) {
  ToDefault(item.Get());
  co_await CapOff(vinegarCap_, kVinegarCapRest);
  if (!item) co_return;
  co_await Rotate(item.Get(), {0, 0, -110}, 1);
  Loop(loop::Pouring, true);
  Show(Child(item.Get(), child::kVinegarStream), true);
  // The vinegar meets the soda: it bubbles and froths from the first drop.
  Show(Child(beaker, child::kBeakerFizz), true);
  Show(Child(beaker, child::kBeakerFroth), true);
  if (selection) {
    Show(ValueAt(selection->Items2, item2::kLiquidBack), true);
    Show(ValueAt(selection->Items2, item2::kLiquidTop), true);
  }
  isDrink = true;
}

Routine Experment10::ChemicalActive() {
  const ObjectRef jar = vinegar;
  const Vec3 home = previousPosition;
  Show(Child(jar.Get(), child::kVinegarLiquid), false);
  Show(Child(jar.Get(), child::kVinegarStream), false);
  co_await Wait(1.0);
  Loop(loop::Stop, false);
  if (!jar) co_return;
  co_await Rotate(jar.Get(), {0, 0, 0}, 1);
  co_await CapBackOn(vinegarCap_, jar, kCapOnVinegar);
  if (!jar) co_return;
  Task(task::Awesome);
  co_await Move(jar.Get(), home, 1);
  Show(jar.Get(), false);
  Show(CenterCollider, false);
  Sound(sfx::Arpeggio);
  Effect(fx::Sparkle);
  SetCollider(beaker, true);
  Narrate(text::kItFizzes, line::kTiltBeaker);
}

// 6. The beaker tips over a candle, its liquid held back at a level surface: the gas pours out over
// the lip and down onto the flame.
Routine Experment10::TiltedOverCandle(ObjectRef item) {
  const int k = counter;
  ToDefault(item.Get());
  co_await Rotate(item.Get(), {0, 0, kTilt}, 1);
  Sound(sfx::CandlesOut);
  Show(Child(item.Get(), child::kBeakerGas), true);
  StartCoroutine(FlameOut(k));
  StartCoroutine(Beaker(item, k));
}

// The gas flows down onto the flame: it flickers and shrinks, goes out, and smoke curls up.
Routine Experment10::FlameOut(int k) {
  const ObjectRef place = ValueAt(candles, k);
  co_await Wait(kGasReachesFlame);
  if (!place) co_return;
  PlayState(Child(place.Get(), child::kPlaceFlame), "Gutter");
  co_await Wait(kGutter);
  if (!place) co_return;
  Show(Child(place.Get(), child::kPlaceFlame), false);
  PlayParticles(Child(place.Get(), child::kPlaceSmoke));
  OpenFromStart(Child(place.Get(), child::kPlaceCurl));
}

Routine Experment10::Beaker(ObjectRef item, int c) {
  const Vec3 home = previousPosition;
  co_await Wait(1.0);
  waterSize -= kTiltStep;
  SetLevel(waterSize);
  co_await Wait(2.0);
  if (!item) co_return;
  Show(Child(item.Get(), child::kBeakerFoam), false);
  Show(Child(item.Get(), child::kBeakerGas), false);
  co_await Rotate(item.Get(), {0, 0, 0}, 1);
  Task(task::WellDone);
  co_await Move(item.Get(), home, 1);
  if (c < place::kLast) {
    SetCollider(item.Get(), true);
    SetAnimator(item.Get(), true);
    Sound(sfx::Plonk);
    EffectAt(fx::Sparkle, ValueAt(candles, c));
    counter = c + 1;
    if (selection) {
      selection->isActive = true;
      // From the beaker to the candle whose flame is next.
      selection->HandHintOn(PositionOf(item.Get()).xy(), PositionOf(ValueAt(candles, c + 1)), kBeakerHintRot);
    }
  } else {
    Task(task::WowLook);
    Show(item.Get(), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Sparkle);
    Narrate(text::kFlamesOut, line::kThenLamp);
    counter = place::kFirst;
  }
  stop = false;
}

// 7. The light button: the lamp lights. It waits for the lamp to be on the table, since its
// button shows together with the lamp's.
void Experment10::LightOn() {
  if (!selection) return;
  GameObject* lamp = ValueAt(selection->Items, item::kLamp);
  if (!lamp || !lamp->activeInHierarchy()) return;
  // Nothing picks the lamp, so its hint ends here.
  selection->isActive = false;
  selection->HandHintKilled();
  Show(ValueAt(selection->Btn, item::kLight), false);
  selection->NextPhaseButton(item::kPrize);
  selection->CallOut(ValueAt(selection->Btn, item::kPrize), text::kTapTrophy);
  SetAnimator(lamp, true);
  Show(Child(lamp, child::kLampGlow), true);
}

}  // namespace tl
