// The lemon battery on the drag model: the lemon onto its four places, then three passes over the
// lemons (tap one, the popup opens, the knife, coin or steel goes in), six wires, and the light.
#include "experiments/07_lemon_battery/lemon_battery.h"

#include <algorithm>
#include <string>

#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/core/log.h"

namespace tl {

using namespace lemon;

namespace {

constexpr Vec2 kPopupArrow{0.09f, 0.83f};  // above the lemon in the popup
constexpr Vec3 kLightPlace{0.412f, -1.716f, 0};
constexpr Vec3 kKnifePlace{0, 0.16f, 0};
constexpr Vec3 kCoinPlace{0.291f, -0.187f, 0};
constexpr Vec3 kSteelPlace{-0.56f, -0.12f, 0};
constexpr Vec3 kPopupLemonMiddle{0, 0, 0};
// The close-up shows its lemon bigger than the row does; a tool picked for it grows to match.
constexpr float kCloseUpToolScale = 1.6f;

void LogCounter(int counter) { Debug::Log("counter " + std::to_string(counter)); }

}  // namespace

Experment7::Experment7()
    : DragScript({.tapSound = sfx::Pop,
                  .tapParticle = fx::TapStars,
                  .noFollowName = "Cap",
                  .tracksMovement = false,
                  // counter counts taps and placed wires; a pick never writes it
                  .writesCounter = false}) {}

void Experment7::Bind(FieldBinder& b) {
  BindDragFields(b);
  BindSceneFields(b);
  BindState(b);
  b.Method("LightOn", this, &Experment7::LightOn);
}

GameObject* Experment7::Items2(int i) const { return selection ? ValueAt(selection->Items2, i) : nullptr; }

void Experment7::Start() {
  stop = false;
  counter = 0;
  ResetState();
  wireSlot_.clear();
  wiresDropped_ = 0;

  const PickActions popupTool{.arrow = ArrowHint::At(kPopupArrow)};
  AddCandidate(lemon, isLemon, {.arrow = ArrowHint::At([this](int) { return ValueAt(pos1, counter); })},
               [](GameObject* l, int) {
                 l->SetLocalScale({0.5f, 0.5f, 0});
               });
  AddCandidate(knife, isKnife, popupTool, [this](GameObject* k, int) {
    LogCounter(counter);
    SetScale(k, kCloseUpToolScale);
  });
  AddCandidate(light, isLight, {.arrow = ArrowHint::At({0.41f, -1.78f})});
  AddCandidate(coin, isCoin, popupTool, [](GameObject* c, int) { SetScale(c, kCloseUpToolScale); });
  AddCandidate(Steal, isSteal, popupTool, [](GameObject* s, int) { SetScale(s, kCloseUpToolScale); });
  // A lemon place is tapped, not dragged: nothing is held, so stop cannot stay set with nothing
  // in the hand.
  AddCandidate(lemons, isLemonCount, {.arrow = ArrowHint::Off(), .particle = fx::TapDots, .holds = false},
               [this](GameObject* place, int) { LemonTapped(place); });
  AddCandidate(Wires, isWire, {.arrow = ArrowHint::At({0, 0}), .particle = fx::TapDots, .mold = false});

  AddDrop("Lemon", DropTarget([this] { return ValueAt(lemons, counter); }),
          {.place = Placement::MoveTo([this] { return PositionOf(ValueAt(lemons, counter)); }, 1),
           .onArrive = [this](GameObject* l) { LemonPlaced(l); }});
  AddDrop("Light", wireCollider,
          {.place = Placement::MoveTo(kLightPlace, 1), .disablesTarget = true, .onArrive = [this](GameObject* l) {
             LightClipped(l);
           }});
  AddDrop("Knife", lemonCollider,
          {.place = Placement::MoveTo(kKnifePlace, 1),
           .atDrop = [this](GameObject*) { isKnife = false; },
           .onArrive = [this](GameObject* k) { StartChain(KnifeCuts(k)); }});
  AddDrop("Coin", lemonCollider,
          {.place = Placement::MoveTo(kCoinPlace, 1),
           .atDrop = [this](GameObject*) { isCoin = false; },
           .onArrive = [this](GameObject* c) { CoinIn(c); }});
  AddDrop("Steal", lemonCollider,
          {.place = Placement::MoveTo(kSteelPlace, 1),
           .atDrop = [this](GameObject*) { isSteal = false; },
           .onArrive = [this](GameObject* s) { SteelIn(s); }});
  AddDrop(Wires, CenterCollider,
          {.place =
               Placement::MoveTo([this] { return PositionOf(Items2(item2::kFirstPlacedWire + wiresDropped_ - 1)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .atDrop = [this](GameObject* w) { wireSlot_[w] = wiresDropped_++; },
           .onArrive = [this](GameObject* w) { WirePlaced(w); }});
}

void Experment7::PopupCloses() {
  PlayState(Items2(item2::kPopup), "MiniPopupClose");
  for (GameObject* place : lemons) Show(Child(place, place_child::kInCloseUp), false);  // no lemon is worked on now
}

// A close-up tool let go beside the popup's lemon, or back in its tray after its work: table size.
void Experment7::RestoreOnRelease(GameObject* item) {
  if (item == knife || item == coin || item == Steal) SetScale(item, 1);
}

// --- the four lemons in a row ---------------------------------------------------------------------

void Experment7::LemonPlaced(GameObject* item) {
  const int c = counter;
  GameObject* place = ValueAt(lemons, c);
  if (place && place->sprite()) place->sprite()->enabled = true;
  SetCollider(place, false);
  Show(Child(place, place_child::kRing), false);  // the ring gives way to the lemon
  if (c >= place::kLast) {
    Task(task::WellDone);
    Show(item, false);
    Sound(sfx::Arpeggio);
    Effect(fx::Sparkle);
    if (isLemon) {
      Narrate(text::kLemonsInRow, line::kToKnife);
      isLemon = false;
    }
    isLemonCount = true;
    counter = 0;
  } else {
    Task(task::GreatJob);
    item->SetPosition(previousPosition);
    SetDrawLayerRecursive(item, "Default");
    SetCollider(item, true);
    Sound(sfx::Plonk);
    EffectAt(fx::Sparkle, place);
    counter = c + 1;
    // The next place takes the next lemon; nothing else would open it.
    GameController::ColliderOn(ValueAt(lemons, c + 1));
    if (selection) {
      const Vec2 next = ValueAt(pos1, c + 1);
      selection->HandHintOn(PositionOf(ValueAt(selection->indePos, item::kLemon)).xy(), {next.x, next.y - 1.5f, 0},
                            ValueAt(selection->rot, item::kLemon));
    }
  }
  stop = false;
}

// --- the popup passes: knife, coin, steel ---------------------------------------------------------

void Experment7::LemonTapped(GameObject* place) {
  ++counter;
  stop = false;
  SetAnimator(place, false);
  SetCollider(place, false);
  place->SetLocalScale({0.5f, 0.5f, place->localScale().z});
  if (selection) selection->ArrowOff();
  OpenFromStart(Items2(item2::kPopup));
  StartCoroutine(ItemsDisactive(true, item::kLemon));  // the id is read only when a pass ends
  previousPosition = place->position();
  Show(Child(place, place_child::kInCloseUp), true);  // the row marks the lemon the close-up shows
}

Routine Experment7::KnifeCuts(ObjectRef item) {
  GameObject* k = item.Get();
  co_await Rotate(k, {0, 0, -81.84f}, 0.5f);
  Sound(sfx::Saw);
  Show(Items2(item2::kPopupCut), true);
  co_await Rotate(item.Get(), {0, 0, 0}, 0.5f);
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  DoScale(item.Get(), {1, 1, 1}, 0.5f);
  co_await Move(item.Get(), previousPosition, 0.5f);
  SetDrawLayerRecursive(item.Get(), "Default");
  const int n = counter;
  Show(Child(ValueAt(lemons, n - 1), place_child::kCut), true);
  PopupCloses();
  if (n > place::kLast) {
    Task(task::WellDone);
    SetCollider(item.Get(), false);
    if (selection) Show(ValueAt(selection->Items, item::kKnife), false);
    StartCoroutine(MiniItems(item2::kPopupWhole, item2::kCoinSpot, item::kCoin));
    SetCollider(Items2(item2::kCoinSpot), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  } else {
    Task(task::Super);
    StartCoroutine(ItemsDisactive(false, item::kKnife));
  }
  isKnife = true;
  stop = false;
}

void Experment7::CoinIn(GameObject* item) {
  Show(Items2(item2::kPopupCoin), true);
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  const int n = counter;
  Show(Child(ValueAt(lemons, n - 1), place_child::kCoin), true);
  Show(item, false);
  // Back where it was picked, away from the popup's lemon, so that the next pass needs a drag.
  item->SetPosition(previousPosition);
  SetScale(item, 1);
  SetDrawLayerRecursive(item, "Default");
  PopupCloses();
  if (n > place::kLast) {
    Task(task::WellDone);
    if (selection) Show(ValueAt(selection->Items, item::kCoin), false);
    SetCollider(item, false);
    StartCoroutine(MiniItems(item2::kCoinSpot, item2::kSteelSpot, item::kSteel));
    SetCollider(Items2(item2::kSteelSpot), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  } else {
    Task(task::Awesome);
    if (GameObject* pile = Items2(item2::kCoinSpot)) pile->SetPosition(previousPosition);
    StartCoroutine(ItemsDisactive(false, item::kCoin));
    StartCoroutine(Items(item2::kPopupCoin));
  }
  isCoin = true;
  stop = false;
}

void Experment7::SteelIn(GameObject* item) {
  Show(Items2(item2::kPopupSteel), true);
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  const int n = counter;
  Show(Child(ValueAt(lemons, n - 1), place_child::kSteel), true);
  Show(item, false);
  item->SetPosition(previousPosition);  // as the coin: back in the tray, not over the popup's lemon
  SetScale(item, 1);
  SetDrawLayerRecursive(item, "Default");
  PopupCloses();
  if (n > place::kLast) {
    Task(task::WellDone);
    if (selection) Show(ValueAt(selection->Items, item::kSteel), false);
    SetCollider(item, false);
    // The steel spot goes with the last steel piece (nothing waits in that tray any more); the
    // wire pair comes through the narration.
    StartCoroutine(MiniItems(item2::kSteelSpot, item2::kNone, item::kWirePair));
    SetCollider(Items2(item2::kSteelSpot), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  } else {
    Task(task::NiceOne);
    if (GameObject* pile = Items2(item2::kSteelSpot)) pile->SetPosition(previousPosition);
    StartCoroutine(ItemsDisactive(false, item::kSteel));
    StartCoroutine(Items(item2::kPopupSteel));
  }
  isSteal = true;
  stop = false;
}

Routine Experment7::Items(int id) {
  co_await Wait(1);
  Show(Items2(id), false);
}

Routine Experment7::ItemsDisactive(bool isActive, int id) {
  co_await Wait(1);
  if (isActive) {
    // The hand starts at the tool of this pass in its tray, so that it shows what to drag.
    Vec2 from{0.78f, 1.76f};
    for (GameObject* tool : {knife, coin, Steal})
      if (tool && tool->activeInHierarchy()) {
        from = tool->position().xy();
        break;
      }
    // It slides to the middle of the close-up's lemon, where every tool goes in.
    if (selection) selection->HandHintOn(from, kPopupLemonMiddle, {0, 0, 188});
    GameController::ColliderOn(knife);
    GameController::ColliderOn(coin);
    GameController::ColliderOn(Steal);
    co_return;
  }
  GameObject* next = ValueAt(lemons, counter);
  SetAnimator(next, true);
  SetCollider(next, true);
  if (selection) {
    const Vec2 at = ValueAt(pos1, counter);
    selection->ArrowAt(at.x, at.y, -90);
  }
  if (id == item::kSteel) Show(Steal, true);
  if (id == item::kCoin) Show(coin, true);
  if (id == item::kKnife) Show(Items2(item2::kPopupCut), false);
}

Routine Experment7::MiniItems(int id1, int id2, int id3) {
  co_await Wait(1);
  Show(Items2(id1), false);
  Show(Items2(id2), true);
  if (id3 == item::kWirePair)
    Narrate(text::kJoinWithWires, line::kToWirePair);
  else if (selection)
    selection->NextPhaseButton(id3);
  isCoin = true;
  isSteal = true;
  counter = 0;
}

// --- the wires and the light ----------------------------------------------------------------------

void Experment7::WirePlaced(GameObject* wire) {
  const auto slot = wireSlot_.find(wire);
  const int w = slot == wireSlot_.end() ? counter : slot->second;
  Task(task::GreatJob);
  wire->SetLocalScale({0.9f, 0.9f, wire->localScale().z});
  wire->SetActive(false);
  Show(Items2(item2::kFirstPlacedWire + w), true);
  Sound(sfx::Whoosh);
  Effect(fx::Confetti);
  if (w >= wire::kLast) {
    Narrate(text::kWiresJoin, line::kToLight);
    counter = 0;
  } else if (w == wire::kLast - 1) {
    // The last wire is already on the table; the light comes only once the circuit is closed.
    counter = w + 1;
    const auto waiting = std::find_if(Wires.begin(), Wires.end(), [](GameObject* o) {
      return o && o->activeInHierarchy() && o->collider() && o->collider()->enabled;
    });
    if (selection && waiting != Wires.end())
      selection->HandHintOn((*waiting)->position().xy(), Vec3(ValueAt(selection->pos1, item::kWire5)),
                            ValueAt(selection->rot, item::kWire5));
  } else {
    // The button of the next loose wire: wires 0 and 1 came as the pair, wire w + 2 has its own.
    if (selection) selection->NextPhaseButton(item::kWire2 + w);
    counter = w + 1;
  }
  LogCounter(counter);
}

void Experment7::LightClipped(GameObject* item) {
  item->SetLocalScale({1, 1, item->localScale().z});
  Show(Child(wireCollider, light_place_child::kRing), false);  // the ring gives way to the light
  SetDrawLayerRecursive(item, "Default");
  Sound(sfx::Click);
  Effect(fx::Sparkle);
  if (isLight) {
    Narrate(text::kLightClipped, line::kToLightSwitch);
    isLight = false;
  }
  stop = false;
}

void Experment7::LightOn() {
  Task(task::WowLook);
  Sound(sfx::Zap);
  if (!selection) return;
  Show(ValueAt(selection->Btn, item::kLightSwitch), false);
  selection->isActive = false;  // the hand that showed the switch goes
  selection->HandHintKilled();
  // What happened, then the trophy's button (the hand-off of the line).
  Narrate(text::kWhatHappened, line::kToPrize);
  selection->CallOut(ValueAt(selection->Btn, item::kPrize), text::kTapTrophy);
  SetAnimator(ValueAt(selection->Items, item::kLight), true);
}

}  // namespace tl
