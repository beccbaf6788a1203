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

namespace {

constexpr Vec2 kPopupArrow{0.09f, 0.83f};  // above the lemon in the popup
constexpr Vec3 kLightPlace{0.412f, -1.716f, 0};
constexpr Vec3 kKnifePlace{0, 0.16f, 0};
constexpr Vec3 kCoinPlace{0.291f, -0.187f, 0};
constexpr Vec3 kSteelPlace{-0.56f, -0.12f, 0};
constexpr int kLastLemon = 3;
constexpr int kLastWire = 5;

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
  b.Field("lemon", lemon);
  b.Field("knife", knife);
  b.Field("coin", coin);
  b.Field("Steal", Steal);
  b.Field("light", light);
  b.Field("lemons", lemons, kLastLemon + 1);
  b.Field("Wires", Wires, kLastWire + 1);
  b.Field("CenterCollider", CenterCollider);
  b.Field("lemonCollider", lemonCollider);
  b.Field("wireCollider", wireCollider);
  b.Field("pos1", pos1, kLastLemon + 1);
  b.Field("pos2", pos2);
  b.Field("prevPosition", prevPosition);
  b.Field("isKnife", isKnife);
  b.Field("isCoin", isCoin);
  b.Field("isLemon", isLemon);
  b.Field("isLight", isLight);
  b.Field("isSteal", isSteal);
  b.Field("isWire", isWire);
  b.Field("isLemonCount", isLemonCount);
  b.Method("LightOn", this, &Experment7::LightOn);
}

GameObject* Experment7::Items2(int i) const { return selection ? ValueAt(selection->Items2, i) : nullptr; }

void Experment7::Start() {
  stop = false;
  counter = 0;
  isKnife = isLemon = isLight = isWire = true;
  isCoin = isSteal = isLemonCount = false;
  wireSlot_.clear();
  wiresDropped_ = 0;

  const PickActions popupTool{.arrow = ArrowHint::At(kPopupArrow)};
  AddCandidate(lemon, isLemon, {.arrow = ArrowHint::At([this](int) { return ValueAt(pos1, counter); })},
               [](GameObject* l, int) {
                 l->SetLocalScale({0.5f, 0.5f, 0});
               });
  AddCandidate(knife, isKnife, popupTool, [this](GameObject*, int) { LogCounter(counter); });
  AddCandidate(light, isLight, {.arrow = ArrowHint::At({0.41f, -1.78f})});
  AddCandidate(coin, isCoin, popupTool);
  AddCandidate(Steal, isSteal, popupTool);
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
          {.place = Placement::MoveTo([this] { return PositionOf(Items2(7 + wiresDropped_ - 1)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .atDrop = [this](GameObject* w) { wireSlot_[w] = wiresDropped_++; },
           .onArrive = [this](GameObject* w) { WirePlaced(w); }});
}

void Experment7::Narrate(int text, int line) {
  if (TextScript) TextScript->NarrationStep(text, line);
}

void Experment7::PopupCloses() {
  GameObject* popup = Items2(0);
  if (!popup || !popup->animator()) return;
  popup->animator()->SetEnabled(true);
  popup->animator()->Play("MiniPopupClose");
}

// --- the four lemons in a row ---------------------------------------------------------------------

void Experment7::LemonPlaced(GameObject* item) {
  const int c = counter;
  GameObject* place = ValueAt(lemons, c);
  if (place && place->sprite()) place->sprite()->enabled = true;
  SetCollider(place, false);
  Show(Child(place, 3), false);  // the ring gives way to the lemon
  if (c >= kLastLemon) {
    Task(task::WellDone);
    Show(item, false);
    Sound(sfx::Arpeggio);
    Effect(fx::Sparkle);
    if (isLemon) {
      Narrate(0, 1);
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
      selection->HandHintOn(PositionOf(ValueAt(selection->indePos, 0)).xy(), {next.x, next.y - 1.5f, 0},
                            ValueAt(selection->rot, 0));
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
  if (GameObject* popup = Items2(0)) {
    if (Animator* a = popup->animator()) {
      a->SetEnabled(true);
      a->Reset();
    }
    popup->SetActive(true);
  }
  StartCoroutine(ItemsDisactive(true, 0));
  previousPosition = place->position();
}

Routine Experment7::KnifeCuts(ObjectRef item) {
  GameObject* k = item.Get();
  co_await Rotate(k, {0, 0, -81.84f}, 0.5f);
  Sound(sfx::Saw);
  Show(Items2(1), true);
  co_await Rotate(item.Get(), {0, 0, 0}, 0.5f);
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  co_await Move(item.Get(), previousPosition, 0.5f);
  SetDrawLayerRecursive(item.Get(), "Default");
  const int n = counter;
  Show(Child(ValueAt(lemons, n - 1), 0), true);
  PopupCloses();
  if (n > kLastLemon) {
    Task(task::WellDone);
    SetCollider(item.Get(), false);
    if (selection) Show(ValueAt(selection->Items, 1), false);
    StartCoroutine(MiniItems(2, 3, 2));
    SetCollider(Items2(3), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  } else {
    Task(task::Super);
    StartCoroutine(ItemsDisactive(false, 1));
  }
  isKnife = true;
  stop = false;
}

void Experment7::CoinIn(GameObject* item) {
  Show(Items2(4), true);
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  const int n = counter;
  Show(Child(ValueAt(lemons, n - 1), 1), true);
  Show(item, false);
  // Back where it was picked, away from the popup's lemon, so that the next pass needs a drag.
  item->SetPosition(previousPosition);
  SetDrawLayerRecursive(item, "Default");
  PopupCloses();
  if (n > kLastLemon) {
    Task(task::WellDone);
    if (selection) Show(ValueAt(selection->Items, 2), false);
    SetCollider(item, false);
    StartCoroutine(MiniItems(3, 5, 3));
    SetCollider(Items2(5), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  } else {
    Task(task::Awesome);
    if (GameObject* pile = Items2(3)) pile->SetPosition(previousPosition);
    StartCoroutine(ItemsDisactive(false, 2));
    StartCoroutine(Items(4));
  }
  isCoin = true;
  stop = false;
}

void Experment7::SteelIn(GameObject* item) {
  Show(Items2(6), true);
  Sound(sfx::Plonk);
  Effect(fx::Sparkle);
  const int n = counter;
  Show(Child(ValueAt(lemons, n - 1), 2), true);
  Show(item, false);
  item->SetPosition(previousPosition);  // as the coin: back in the tray, not over the popup's lemon
  SetDrawLayerRecursive(item, "Default");
  PopupCloses();
  if (n > kLastLemon) {
    Task(task::WellDone);
    if (selection) Show(ValueAt(selection->Items, 3), false);
    SetCollider(item, false);
    StartCoroutine(MiniItems(5, 5, 4));
    SetCollider(Items2(5), false);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  } else {
    Task(task::NiceOne);
    if (GameObject* pile = Items2(5)) pile->SetPosition(previousPosition);
    StartCoroutine(ItemsDisactive(false, 3));
    StartCoroutine(Items(6));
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
    if (selection) selection->HandHintOn(from, {1.02f, 0.25f, 0}, {0, 0, 188});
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
  if (id == 3) Show(Steal, true);
  if (id == 2) Show(coin, true);
  if (id == 1) Show(Items2(1), false);
}

Routine Experment7::MiniItems(int id1, int id2, int id3) {
  co_await Wait(1);
  Show(Items2(id1), false);
  Show(Items2(id2), true);
  if (id3 == 4)
    Narrate(2, 4);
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
  Show(Items2(w + 7), true);
  Sound(sfx::Whoosh);
  Effect(fx::Confetti);
  if (w >= kLastWire) {
    Narrate(3, 9);  // its hand-off brings the light
    counter = 0;
  } else if (w == kLastWire - 1) {
    // The last wire is already on the table; the light comes only once the circuit is closed.
    counter = w + 1;
    const auto waiting = std::find_if(Wires.begin(), Wires.end(), [](GameObject* o) {
      return o && o->activeInHierarchy() && o->collider() && o->collider()->enabled;
    });
    if (selection && waiting != Wires.end())
      selection->HandHintOn((*waiting)->position().xy(), Vec3(ValueAt(selection->pos1, 8)), ValueAt(selection->rot, 8));
  } else {
    if (selection) selection->NextPhaseButton(w + 5);
    counter = w + 1;
  }
  LogCounter(counter);
}

void Experment7::LightClipped(GameObject* item) {
  item->SetLocalScale({1, 1, item->localScale().z});
  SetDrawLayerRecursive(item, "Default");
  Sound(sfx::Click);
  Effect(fx::Sparkle);
  if (isLight) {
    Narrate(4, 10);
    isLight = false;
  }
  stop = false;
}

void Experment7::LightOn() {
  Task(task::WowLook);
  Sound(sfx::Zap);
  if (!selection) return;
  Show(ValueAt(selection->Btn, 10), false);
  selection->NextPhaseButton(11);
  SetAnimator(ValueAt(selection->Items, 9), true);
}

}  // namespace tl
