// The spinner and balloons on the drag model. One counter walks each three-object phase; only the
// current object's collider is on, each placement wakes the next one, and the third ends the phase.
#include "experiments/08_spinner_balloons/spinner_balloons.h"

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
constexpr float kBalloonBlowSeconds = 2.0f;  // long enough to be seen around the bubble
constexpr float kBlownUp = 1.7f;

Vec3 Plus(Vec2 p, float dx) { return {p.x + dx, p.y, 0}; }

void LogCounter(int c) { Debug::Log("counter " + std::to_string(c)); }

void Wake(GameObject* o) {
  GameController::AnimationOn(o);
  GameController::ColliderOn(o);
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
  balloon->SetLocalScale({0.5f, 0.5f, 1});  // the air goes out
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
  if (selection) selection->NextPhaseButton(item::kPumpButton);
}

void Experment8::AirPump() {
  Sound(sfx::Pouring);
  if (selection) {
    selection->ArrowOff();
    Show(ValueAt(selection->Btn, item::kPumpButton), false);
  }
  Narrate(text::kPumpBlew, line::kToStickCup);
  if (selection) {
    Show(ValueAt(selection->Items, item::kPump), false);
    Show(ValueAt(selection->Items, item::kPumpPressed), true);
    // The balloons on the circles fill with air and grow up from their circles.
    for (int i = step::kFirst; i <= step::kLast; ++i)
      if (GameObject* b = ValueAt(selection->Items2, item2::kFirstFullBalloon + i)) {
        const Vec3 s = b->localScale();
        DoScale(b, {s.x * kBlownUp, s.y * kBlownUp, s.z}, kBalloonBlowSeconds);
      }
  }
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
  co_await LocalMove(ball.Get(), Vec3(ValueAt(pos1, pos1::kBall + c)), 1);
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
    if (counter <= step::kLast) Wake(ValueAt(ballons1, counter));
  }
  if (counter == step::kCount) {
    Task(task::WellDone);
    counter = step::kFirst;
    selection->NextPhaseButton(item::kPrize);
    selection->CallOut(ValueAt(selection->Btn, item::kPrize), text::kTapTrophy);
  }
}

}  // namespace tl
