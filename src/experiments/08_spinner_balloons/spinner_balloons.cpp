// The spinner and balloons on the drag model. One counter walks each three-object phase; only the
// current object's collider is on, each placement wakes the next one, and the third ends the phase.
#include "experiments/08_spinner_balloons/spinner_balloons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/core/log.h"

namespace tl {

using namespace spinner;

namespace {

constexpr Vec3 kSpinnerPlace{1.3f, 0.86f, 0};
constexpr float kDegrees = 57.2957795f;

// Pumping: the hose reaches each balloon in turn, then one stroke blows it up to its full size.
constexpr float kHoseReachSeconds = 0.5f;
constexpr float kBlowSeconds = 0.8f;
constexpr float kHoseFollow = 8;  // per second: how fast the hose's tip swings to its balloon
constexpr Vec3 kBlownUp{1, 1, 1};

// Letting the air go: the balloon shrinks as it empties, and while it does its jet drives the
// wheel; air drag and the axle's friction then slow the wheel down until it stops.
constexpr float kEmptySeconds = 1.0f;
constexpr float kEmptyScale = 0.45f;
constexpr int kPuffs = 5;
constexpr float kThrust = 1500;   // degrees per second squared while a balloon empties
constexpr float kDrag = 1.4f;     // per second, of the speed
constexpr float kFriction = 80;   // degrees per second squared
constexpr float kBallRadius = 0.32f;

Vec3 Plus(Vec2 p, float dx) { return {p.x + dx, p.y, 0}; }

void LogCounter(int c) { Debug::Log("counter " + std::to_string(c)); }

void Wake(GameObject* o) {
  GameController::AnimationOn(o);
  GameController::ColliderOn(o);
}

// A tap hint: the hand rests on the thing to tap.
void HintOnto(GameController* gc, GameObject* o) {
  if (!gc || !o) return;
  const Rect r = o->ColliderBounds();
  const Vec2 at = r.empty ? o->position().xy() : r.Center();
  gc->HandHintOn(at, Vec3(at), {0, 0, 0});
}

}  // namespace

Experment8::Experment8()
    : DragScript({.tapSound = sfx::Pop,
                  .tapParticle = fx::TapDots,
                  .handAtPick = HandAtPick::Killed,
                  .noFollowName = "Cap",
                  .tracksMovement = false,
                  .writesCounter = false}) {}

void Experment8::Bind(FieldBinder& b) {
  BindDragFields(b);
  BindSceneFields(b);
  BindState(b);
  b.Method("AirPump", this, &Experment8::AirPump);
}

void Experment8::Start() {
  counter = step::kFirst;
  stop = false;
  ResetState();
  wheelSpeed_ = 0;
  emptying_ = 0;
  filling_ = nullptr;

  // Press order: the spinner, the stick, then the tap balloons, the circles and the balloons.
  AddCandidate(spinner, isSpinner, {.arrow = ArrowHint::At({1.27f, 1.14f}), .particle = fx::TapStars},
               [](GameObject* s, int) {
                 s->SetLocalScale({0.5f, 0.5f, 1});
               });
  AddCandidate(stick, isStick,
               {.arrow = ArrowHint::At([this](int) { return ValueAt(pos2, pos2::kBallPlace + counter); }),
                .particle = fx::TapStars},
               [this](GameObject*, int) { PickStick(); });
  AddCandidate(ballons1, isBallon1,
               {.arrow = ArrowHint::Off(), .particle = fx::TapDots, .handHint = false, .holds = false},
               [this](GameObject* b, int) { TapBalloon(b); });
  AddCandidate(circles, isCircles,
               {.arrow = ArrowHint::At([this](int i) {
                  return circleId == circle_pass::kBack ? ValueAt(circlePos, i).xy()
                                                        : ValueAt(pos2, pos2::kCirclePlace + i);
                }),
                .particle = fx::TapDots},
               [this](GameObject* c, int i) { PickCircle(c, i); });
  AddCandidate(ballons, isBallonsCount,
               {.arrow = ArrowHint::At([this](int) { return ValueAt(pos2, pos2::kCirclePlace + counter); }),
                .particle = fx::TapDots},
               [this](GameObject* b, int) {
                 if (selection) Show(ValueAt(selection->Items2, item2::kPickRing), true);
                 SetAnimator(b, false);
                 b->SetLocalScale({0.5f, 0.5f, 1});
               });

  AddDrop("Spinner", CenterCollider,
          {.place = Placement::MoveTo(kSpinnerPlace, 1), .toDefault = true, .onArrive = [this](GameObject* s) {
             SpinnerPlaced(s);
           }});
  AddDrop(
      "Stick", spinnerCollider,
      {.place = Placement::MoveTo(
           [this] { return PositionOf(selection ? ValueAt(selection->Items2, item2::kFirstBall + counter) : nullptr); },
           1),
       .disablesTarget = true,
       .onArrive = [this](GameObject* s) { StickPlaced(s); }});
  AddDrop(circles, spinner,
          {.place = Placement::MoveTo([this] { return ValueAt(circlePos, counter); }, 1),
           .disablesTarget = true,
           .toDefault = true,
           .clearsStop = true,
           .when = [this] { return circleId == circle_pass::kBack; },
           .atDrop =
               [this](GameObject* circle) {
                 // On the wheel each balloon lies along the rim, all pointing the same way round,
                 // so that their jets all push the wheel the same way.
                 const Vec3 d = ValueAt(circlePos, counter) - PositionOf(wheel);
                 if (wheel) DoRotate(circle, {0, 0, std::atan2(d.y, d.x) * kDegrees}, 1);
               },
           .onArrive = [this](GameObject*) { CircleBack(); }});
  AddDrop(circles, circleCollider,
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos1, pos1::kCircle + counter)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .when = [this] { return circleId == circle_pass::kDown; },
           .atDrop =
               [this](GameObject*) {
                 if (selection) Show(ValueAt(selection->Items2, item2::kPickRing), false);
               },
           .onArrive = [this](GameObject*) { CirclePlaced(); }});
  AddDrop(ballons, circleCollider,
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos1, pos1::kBalloon + counter)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .atDrop =
               [this](GameObject*) {
                 if (selection) Show(ValueAt(selection->Items2, item2::kPickRing), false);
                 LogCounter(counter);
               },
           .onArrive = [this](GameObject* b) { StartChain(BalloonPlaced(b)); }});
}

void Experment8::PickCircle(GameObject* circle, int index) {
  // The ring marks the table place; in the second pass the target is the spinner, so it stays off.
  if (selection && circleId == circle_pass::kDown) Show(ValueAt(selection->Items2, item2::kPickRing), true);
  SetAnimator(circle, false);
  circle->SetLocalScale({0.5f, 0.5f, 1});
  if (circleId == circle_pass::kBack)
    SetCollider(spinner, true);
  else if (index >= 0 && index < static_cast<int>(circlePos.size()))
    circlePos[static_cast<size_t>(index)] = circle->position();
}

void Experment8::PickStick() {
  SetCollider(spinnerCollider, true);
  SetAnimator(stick, false);
  stick->SetLocalScale({0.5f, 0.5f, 1});
  if (selection) selection->HandHintOff();
  isIndecator = true;
  LogCounter(counter);
}

void Experment8::TapBalloon(GameObject* balloon) {
  stop = false;
  SetAnimator(balloon, false);
  SetCollider(balloon, false);
  StartChain(EmptyBalloon(balloon));
  if (selection) {
    selection->isActive = false;
    selection->HandHintKilled();
  }
  const int c = counter;
  GameObject* ball = selection ? ValueAt(selection->Items2, item2::kFirstBall + c) : nullptr;
  previousPosition = balloon->position();
  if (ball) StartChain(BallReleased(ball, c));
}

void Experment8::SpinnerPlaced(GameObject* s) {
  if (isSpinner) {
    s->SetLocalScale({0.9f, 0.9f, 1});
    Sound(sfx::Arpeggio);
    Effect(fx::Sparkle);
    Narrate(text::kDragCircles, line::kFirstCircle);
    isSpinner = false;
    Show(spinnerSpot, false);  // the spinner stands on it now
  }
  stop = false;
  isCircles = true;
}

void Experment8::CirclePlaced() {
  const int c = counter;
  Sound(sfx::Whoosh);
  Effect(fx::Confetti);
  if (c < step::kLast) {
    Sound(sfx::Wheee);
    if (selection) {
      Wake(ValueAt(selection->Items2, item2::kFirstCircle + c + 1));
      selection->HandHintOn(ValueAt(pos2, pos2::kCircle1 + c), Vec3(ValueAt(pos2, pos2::kCirclePlace + c + 1)),
                            {0, 0, 190});
    }
    Task(task::Awesome);
    counter = c + 1;
    return;
  }
  Task(task::WellDone);
  counter = step::kFirst;
  circleId = circle_pass::kBack;
  Narrate(text::kThreeCircles, line::kToBalloons);
}

Routine Experment8::BalloonPlaced(ObjectRef balloon) {
  const int c = counter;
  co_await Rotate(balloon.Get(), {0, 0, 10}, 0.3f);
  co_await Rotate(balloon.Get(), {0, 0, -10}, 0.3f);
  co_await Rotate(balloon.Get(), {0, 0, 10}, 0.3f);
  Sound(sfx::Whoosh);
  Effect(fx::Confetti);
  Show(balloon.Get(), false);
  Show(Child(ValueAt(circles, c), circle_child::kBalloon), true);
  Task(task::NiceOne);
  if (c < step::kLast) {
    Wake(ValueAt(ballons, c + 1));
    if (selection)
      selection->HandHintOn(ValueAt(pos2, pos2::kBalloon1 + c), Vec3(ValueAt(pos2, pos2::kCirclePlace + c + 1)),
                            {0, 0, -87.09f});
    counter = c + 1;
    co_return;
  }
  counter = step::kFirst;
  Wake(ValueAt(circles, step::kFirst));
  if (selection)
    selection->HandHintOn(Plus(ValueAt(pos2, pos2::kCirclePlace), -1).xy(), ValueAt(circlePos, step::kFirst),
                          {0, 0, 10});
}

void Experment8::CircleBack() {
  const int c = counter;
  Sound(sfx::Whoosh);
  Effect(fx::Confetti);
  LogCounter(c);
  if (c < step::kLast) {
    Task(task::GoodWork);
    if (selection) {
      Wake(ValueAt(selection->Items2, item2::kFirstCircle + c + 1));
      selection->HandHintOn(Plus(ValueAt(pos2, pos2::kCirclePlace + c + 1), -1).xy(), ValueAt(circlePos, c + 1),
                            {0, 0, 10});
    }
    counter = c + 1;
    return;
  }
  Task(task::WellDone);
  counter = step::kFirst;
  // The pump's button pulses with the arrow on it, as every other next button does.
  if (selection) {
    selection->NextPhaseButton(item::kPumpButton);
    HintOnto(selection, ValueAt(selection->Btn, item::kPumpButton));
  }
}

void Experment8::AirPump() {
  Sound(sfx::Pouring);
  if (selection) {
    selection->ArrowOff();
    selection->isActive = false;
    selection->HandHintKilled();
    Show(ValueAt(selection->Btn, item::kPumpButton), false);
  }
  Narrate(text::kPumpBlew, line::kToStickCup);
  if (selection) {
    Show(ValueAt(selection->Items, item::kPump), false);
    Show(ValueAt(selection->Items, item::kPumpPressed), true);
    StartChain(PumpBalloons());
  }
}

// The hose goes to each balloon on the wheel in turn and one stroke of the pump blows it up.
Routine Experment8::PumpBalloons() {
  GameObject* up = ValueAt(selection->Items, item::kPump);
  GameObject* down = ValueAt(selection->Items, item::kPumpPressed);
  if (hose) {
    hoseTip_ = hose->position();
    Show(hose, true);
    AimHose();
  }
  for (int i = step::kFirst; i <= step::kLast; ++i) {
    GameObject* balloon = ValueAt(selection->Items2, item2::kFirstFullBalloon + i);
    filling_ = balloon;
    if (i > step::kFirst) {  // the handle goes up while the hose moves on
      Show(down, false);
      Show(up, true);
    }
    co_await Wait(kHoseReachSeconds);
    Show(up, false);
    Show(down, true);
    if (balloon) co_await Scale(balloon, kBlownUp, kBlowSeconds);
  }
  filling_ = nullptr;  // the hose goes back to the pump
  co_await Wait(kHoseReachSeconds * 2);
  Show(hose, false);
}

void Experment8::AimHose() {
  if (!hose || !hose->activeSelf()) return;
  const Vec3 from = hose->position();
  const Vec3 target = filling_ ? filling_->position() : from;
  hoseTip_ = hoseTip_ + (target - hoseTip_) * std::min(1.0f, kHoseFollow * Time::deltaTime());
  const Vec3 d = hoseTip_ - from;
  const float length = std::max(0.05f, std::sqrt(d.x * d.x + d.y * d.y));
  hose->SetEulerAngles({0, 0, std::atan2(d.y, d.x) * kDegrees});
  hose->SetLocalScale({length, 1, 1});
  if (GameObject* nozzle = Child(hose, 0)) {
    nozzle->SetLocalPosition({1, 0, 0});
    nozzle->SetLocalScale({1 / length, 1, 1});
  }
}

void Experment8::ContinuousWork() {
  const float dt = Time::deltaTime();
  if (dt > 0) {
    if (emptying_ > 0) wheelSpeed_ += kThrust * static_cast<float>(emptying_) * dt;
    wheelSpeed_ = std::max(0.0f, wheelSpeed_ - (kDrag * wheelSpeed_ + kFriction) * dt);
    if (wheel && wheelSpeed_ > 0) {
      Vec3 e = wheel->localEulerAngles();
      e.z += wheelSpeed_ * dt;
      wheel->SetLocalEulerAngles(e);
    }
  }
  AimHose();
}

// The air rushes out of the balloon's neck and the balloon shrinks; its jet turns the wheel.
Routine Experment8::EmptyBalloon(ObjectRef balloon) {
  GameObject* b = balloon.Get();
  if (!b) co_return;
  ++emptying_;
  DoScale(b, {kEmptyScale, kEmptyScale, 1}, kEmptySeconds);
  // The air rushes out of the neck in gusts, wherever the turning wheel has carried it.
  ObjectRef air = Child(b, balloon_child::kAir);
  Show(air.Get(), true);
  for (int puff = 0; puff < kPuffs && balloon.Get(); ++puff) {
    EffectAt(fx::SteamPuff, balloon.Get());
    if (GameObject* a = air.Get()) a->SetLocalScale({1, puff % 2 ? 0.8f : 1.15f, 1});
    co_await Wait(kEmptySeconds / kPuffs);
  }
  Show(air.Get(), false);
  emptying_ = std::max(0, emptying_ - 1);
}

// The next balloon's tap hint waits until the wheel is still, so the hand finds it where it is.
Routine Experment8::HintWhenStill(int c) {
  while (wheelSpeed_ > 0 || emptying_ > 0) co_await Wait(0.1);
  GameObject* next = ValueAt(ballons1, c);
  if (counter == c && next && next->collider() && next->collider()->enabled) HintOnto(selection, next);
}

void Experment8::StickPlaced(GameObject* placed) {
  const int c = counter;
  Show(placed, false);
  if (selection) Show(ValueAt(selection->Items2, item2::kFirstBall + c), true);
  SetDrawLayerRecursive(placed, "Default");
  if (c < step::kLast && isIndecator) {
    Task(task::GreatJob);
    if (selection) {
      GameObject* from = ValueAt(selection->indePos, item::kStickCup);
      selection->HandHintOn(PositionOf(from).xy(), Vec3(ValueAt(pos2, pos2::kBallPlace + c + 1)), {0, 0, -77.62f});
    }
    placed->SetPosition(previousPosition);
    Show(Child(placed, c), false);  // the ball it carried is on the mat; the next one is on its tip
    Show(Child(placed, c + 1), true);
    Wake(placed);
    Show(placed, true);
    Sound(sfx::Click);
    Effect(fx::Sparkle);
    counter = c + 1;
  } else if (c == step::kLast) {
    Task(task::WellDone);
    counter = step::kFirst;
    if (selection) selection->NextButton(item::kTapBalloons);
    Sound(sfx::Arpeggio);
    Effect(fx::Confetti);
  }
  stop = false;
}

Routine Experment8::BallReleased(ObjectRef ball, int c) {
  // The air pushes the ball along the mat, and it rolls as it goes.
  if (!ball.Get()) co_return;
  EffectAt(fx::SteamPuff, ball.Get());
  const Vec3 to = Vec3(ValueAt(pos1, pos1::kBall + c));
  const float roll = -(to.x - ball.Get()->localPosition().x) / kBallRadius * kDegrees;
  DoRotate(ball.Get(), {0, 0, ball.Get()->eulerAngles().z + roll}, 1);
  co_await LocalMove(ball.Get(), to, 1);
  GameObject* b = ball.Get();
  if (!b || !selection) co_return;
  if (c <= step::kLast) {
    Sound(sfx::Wheee);
    Task(task::GreatJob);
    if (b->body()) b->body()->dynamic = true;
    b->SetParent(nullptr, true);
    Show(ValueAt(selection->Items2, item2::kFirstFullBalloon + c), false);
    Show(ValueAt(selection->Items2, item2::kFirstFlatBalloon + c), true);
    counter = c + 1;
    if (counter <= step::kLast) {
      Wake(ValueAt(ballons1, counter));
      StartChain(HintWhenStill(counter));
    }
  }
  if (counter == step::kCount) {
    Task(task::WellDone);
    counter = step::kFirst;
    selection->NextPhaseButton(item::kPrize);
    HintOnto(selection, ValueAt(selection->Btn, item::kPrize));
    // What happened, said while the wheel still turns; the line hands off to nothing.
    Narrate(text::kTapTrophy, GameController::kCallOutLine);
  }
}

}  // namespace tl
