// The bottle car's steps on the drag model: what each pick changes, where each drop goes, and the
// chain that each placement starts.
#include "experiments/04_bottle_car/bottle_car.h"

#include <algorithm>

#include "experiments/04_bottle_car/indices.h"
#include "experiments/04_bottle_car/race.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "shell/scenes.h"

namespace tl {

using namespace car;

namespace {

// The element's own index in its list (the reaction's record), or `fallback` when it is gone.
int IndexIn(const std::vector<GameObject*>& list, const GameObject* o, int fallback) {
  const auto found = std::find(list.begin(), list.end(), o);
  return found == list.end() ? fallback : static_cast<int>(found - list.begin());
}

}  // namespace

Experment4::Experment4() : DragScript({.tapSound = sfx::Pop, .tapParticle = fx::TapDots}) {}

void Experment4::Bind(FieldBinder& b) {
  BindDragFields(b);
  BindSceneFields(b);
  b.Field("prevPosition", prevPosition);
  BindState(b);
  b.Method("CarRace", this, &Experment4::CarRace);
  b.Method("LoadingFillin", this, &Experment4::LoadingFillin);
  b.Method("ShowPrize", this, &Experment4::ShowPrize);
  b.Method("StopLoops", this, &Experment4::StopLoops);
}

Vec3 Experment4::Work(Vec2 offset) const {
  const Vec3 middle = CenterCollider ? CenterCollider->position() : Vec3{};
  return {middle.x + offset.x, middle.y + offset.y, 0};
}

GameObject* Experment4::Mark(int i) const { return selection ? ObjectEntry(selection->Items2, i, "Items2") : nullptr; }

void Experment4::ShowMark(int i) {
  GameObject* mark = Mark(i);
  if (!mark || mark->activeSelf()) return;
  // A hole, a glue drop or a fitted tire grows onto the bottle rather than blinking in.
  const Vec3 size = mark->localScale();
  mark->SetLocalScale({0, 0, size.z});
  mark->SetActive(true);
  DoScale(mark, size, kMarkGrowSeconds).SetEase(Ease::OutBack);
}

void Experment4::Start() {
  counter = 0;
  stop = false;
  ResetState();
  DeclarePicks();
  DeclareDrops();
}

void Experment4::DeclarePicks() {
  auto at = [this](Vec2 offset) { return [this, offset](int) { return Work(offset).xy(); }; };
  auto markAbove = [this](int first) {
    return [this, first](int i) {
      const Vec3 p = PositionOf(Mark((first == mark::kTire ? i : counter) + first));
      return Vec2{p.x, p.y + (first == mark::kTire ? 1.0f : 0.0f)};
    };
  };
  // Beside the drill place of element i (straws) or of the drill's repetition.
  auto besideDrillPlace = [this](bool byIndex) {
    return [this, byIndex](int i) {
      const Vec2 p = ValueAt(pos1, place::kDrill + (byIndex ? i : counter));
      return Vec2{p.x - 1, p.y + 0.85f};
    };
  };

  // The press tests the candidates in this order.
  AddCandidate(bottle, isBottle, {.arrow = ArrowHint::At(at({0, 0.5f}), -90)}, [](GameObject* b, int) {
    SetAnimator(b, false);
    SetScale(b, 0.7f);
  });
  AddCandidate(drill, isDrill, {.arrow = ArrowHint::At(besideDrillPlace(false), -180)},
               [](GameObject* d, int) { d->SetParent(nullptr, true); });  // keeps its world position
  AddCandidate(glue, isglue, {.arrow = ArrowHint::At([this](int) {
                                const Vec2 p = ValueAt(pos1, place::kGlue + counter);
                                return Vec2{p.x - 0.2f, p.y};
                              })},
               [](GameObject* g, int) { SetScale(g, 0.8f); });
  AddCandidate(Glue1, isglue1, {.arrow = ArrowHint::At(markAbove(mark::kGlue1))},
               [](GameObject* g, int) { SetScale(g, 0.8f); });
  AddCandidate(battery, isBattery, {.arrow = ArrowHint::At(at({0, 0.5f}))}, [this](GameObject*, int) {
    // The bottle stays as its placement left it.
    SetAnimator(bottle, false);
    SetScale(bottle, 1);
  });
  AddCandidate(motor, isMotor, {.arrow = ArrowHint::At(at({kMotorAt.x, kMotorAt.y + 0.6f}))},
               [](GameObject* m, int) { SetScale(m, 1); });
  AddCandidate(fan, isFan, {.arrow = ArrowHint::At(at({kFanAt.x, kFanAt.y + 1.3f}))},
               [](GameObject* f, int) { SetScale(f, 0.8f); });
  auto strawPick = [](GameObject* s, int) {
    SetAnimator(s, false);
    SetScale(s, 1);
  };
  AddCandidate(straws, isStraw, {.arrow = ArrowHint::At(besideDrillPlace(true), -180)}, strawPick);
  AddCandidate(redsStraws, isStraw, {.arrow = ArrowHint::At(besideDrillPlace(true), -180)}, strawPick);
  AddCandidate(Tires, isTire, {.arrow = ArrowHint::At(markAbove(mark::kTire))});
}

void Experment4::DeclareDrops() {
  // The first branch whose identity matches is the only one tested.
  auto toWork = [this](Vec2 offset) { return Placement::MoveTo([this, offset] { return Work(offset); }, 1); };
  AddDrop("Bottle", CenterCollider,
          {.place = toWork({0, 0}), .onArrive = [this](GameObject* b) { StartChain(BottlePlaced(b)); }});
  AddDrop("Battery", CenterCollider, {.place = toWork({0, 0}), .onArrive = [this](GameObject*) { BatteryPlaced(); }});
  AddDrop("Motor", CenterCollider, {.place = toWork(kMotorAt), .onArrive = [this](GameObject*) { MotorPlaced(); }});
  AddDrop("Fan", CenterCollider, {.place = toWork(kFanAt), .onArrive = [this](GameObject*) { FanPlaced(); }});
  AddDrop("Drill", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kDrill + counter)); }, 1),
           .toDefault = true,
           .atDrop = [this](GameObject*) { isDrill = false; },
           .onArrive = [this](GameObject* d) { StartChain(Drilled(d)); }});
  // The glue tools stay on "Mold" through their chains.
  AddDrop("Glue", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kGlue + counter)); }, 1),
           .onArrive = [this](GameObject* g) { StartChain(Glued(g)); }});
  AddDrop("Glue1", CenterCollider,
          {.place = Placement::MoveTo([this] { return Vec3(ValueAt(pos1, place::kGlue1 + counter)); }, 1),
           .onArrive = [this](GameObject* g) { StartChain(Glued1(g)); }});
  AddDrop(straws, CenterCollider,
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos1, place::kStraw + counter)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .onArrive = [this](GameObject* s) { StartChain(StrawPlaced(s, IndexIn(straws, s, counter))); }});
  AddDrop(redsStraws, CenterCollider,
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos1, place::kStraw + counter)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .onArrive = [this](GameObject* s) { StartChain(RedStrawPlaced(s, IndexIn(redsStraws, s, counter))); }});
  AddDrop(Tires, CenterCollider,
          {.place = Placement::LocalMoveTo([this] { return Vec3(ValueAt(pos1, place::kTire + counter)); }, 1),
           .toDefault = true,
           .clearsStop = true,
           .atDrop =
               [](GameObject* t) {
                 t->SetEulerAngles({0, 0, 0});
               },
           .onArrive = [this](GameObject* t) { TirePlaced(t, IndexIn(Tires, t, counter)); }});
}

void Experment4::RestoreOnRelease(GameObject* item) {
  if (item->name() != "Bottle") return;
  SetScale(item, 0.5f);
  RestartAnimator(item);
}

void Experment4::NextHint(int hintItem, Vec3 target) {
  if (!selection) return;
  selection->HandHintOn(PositionOf(ObjectEntry(selection->indePos, hintItem, "indePos")).xy(), target,
                        ValueAt(selection->rot, hintItem));
}

// The first straw of a pair is in: the second one wobbles, may be picked, and the hand shows it
// its place.
void Experment4::OpenSecondOfPair(const std::vector<GameObject*>& pair, const char* name) {
  GameObject* next = ObjectEntry(pair, part::kSecond, name);
  GameController::AnimationOn(next);
  GameController::ColliderOn(next);
  const Vec2 p = ValueAt(pos1, place::kSecondDrill);
  NextHint(item::kStraws, {p.x - 1, p.y + 0.85f, 0});
}

Routine Experment4::BottlePlaced(ObjectRef item) {
  Task(task::GreatJob);
  SetScale(item.Get(), 1);
  SetDrawLayerRecursive(item.Get(), "Default");
  Sound(sfx::Plonk);
  Effect(fx::SteamPuff, Work().xy());
  Effect(fx::Fizz, Work().xy());
  if (isBottle) {
    Narrate(text::kDrill, line::kToDrill);
    isBottle = false;
  }
  stop = false;
  co_return;
}

Routine Experment4::Drilled(ObjectRef tool) {
  GameObject* bit = Child(tool.Get(), child::kDrillBit);
  Loop(loop::Drill, true);
  ShowMark(counter == hole::kFirst ? mark::kFirstDrillDust : mark::kSecondDrillDust);
  SetAnimator(bit, true);
  co_await Move(tool.Get(), Vec3(ValueAt(pos2, place::kDrill + counter)), 3);

  Loop(loop::Drill, false);
  SetAnimator(Child(tool.Get(), child::kDrillBit), false);
  if (counter == hole::kFirst) {
    Sound(sfx::Click);
    ShowMark(mark::kFirstHole);
  } else {
    Sound(sfx::Plonk);
    ShowMark(mark::kSecondHole);
  }
  Task(task::Awesome);
  co_await Move(tool.Get(), previousPosition, 1);

  Effect(fx::Confetti, Work().xy());
  SetCollider(tool.Get(), true);
  isDrill = true;
  stop = false;
  if (counter != hole::kFirst) {
    Sound(sfx::Arpeggio);
    if (selection) selection->NextPhaseButton(item::kStraws);
    Show(tool.Get(), false);
    isDrill = false;
    counter = 0;
  } else {
    counter = hole::kSecond;
    const Vec2 p = ValueAt(pos1, place::kSecondDrill);
    NextHint(item::kDrill, {p.x - 1, p.y + 0.85f, 0});
  }
}

Routine Experment4::StrawPlaced(ObjectRef straw, int index) {
  co_await LocalMove(straw.Get(), Vec3(ValueAt(pos2, place::kStraw + index)), 3);

  Effect(fx::Bubbles, Work().xy());
  SetCollider(straw.Get(), false);
  isStraw = true;
  if (index != part::kFirst) {
    Task(task::WellDone);
    Sound(sfx::TwoNotes);
    counter = 0;
    if (selection) selection->NextPhaseButton(item::kGlue);
  } else {
    Task(task::VeryGood);
    Sound(sfx::Plonk);
    counter = part::kSecond;
    OpenSecondOfPair(straws, "straws");
  }
}

Routine Experment4::Glued(ObjectRef tool) {
  co_await Move(tool.Get(), Vec3(ValueAt(pos2, place::kGlue + counter)), 1);

  Task(task::WellDone);
  if (counter >= glue::kFirst && counter <= glue::kLast) ShowMark(mark::kGlue + counter);
  co_await Move(tool.Get(), previousPosition, 1);

  isglue = true;
  stop = false;
  SetCollider(tool.Get(), true);
  Effect(fx::Fizz, Work().xy());
  if (counter == glue::kLast) {
    Sound(sfx::Ding);
    Effect(fx::Bubbles, Work().xy());
    Show(tool.Get(), false);
    if (selection) selection->NextPhaseButton(item::kRedStraws);
    counter = 0;
  } else {
    Sound(sfx::Whoosh);
    const Vec2 p = ValueAt(pos1, place::kGlue + counter + 1);
    NextHint(item::kGlue, {p.x, p.y - 1, 0});
    counter += 1;
  }
}

Routine Experment4::RedStrawPlaced(ObjectRef straw, int index) {
  co_await LocalMove(straw.Get(), Vec3(ValueAt(pos2, place::kStraw + index)), 3);

  Effect(fx::Sparkle, Work().xy());
  SetCollider(straw.Get(), false);
  isRedStraw = true;
  if (index != part::kFirst) {
    Task(task::WellDone);
    Sound(sfx::Twinkle);
    if (selection) selection->NextPhaseButton(item::kSecondGlue);
    counter = 0;
  } else {
    Task(task::KeepGoing);
    Sound(sfx::Click);
    counter = part::kSecond;
    OpenSecondOfPair(redsStraws, "redsStraws");
  }
}

Routine Experment4::Glued1(ObjectRef tool) {
  co_await Move(tool.Get(), Vec3(ValueAt(pos2, place::kGlue1 + counter)), 1);

  Task(task::KeepGoing);
  if (counter >= glue1::kFirst && counter <= glue1::kLast) ShowMark(mark::kGlue1 + counter);
  co_await Move(tool.Get(), previousPosition, 1);

  isglue1 = true;
  stop = false;
  SetCollider(tool.Get(), true);
  Effect(fx::Fizz, Work().xy());
  if (counter == glue1::kLast) {
    Sound(sfx::Ding);
    Effect(fx::Confetti, Work().xy());
    Show(tool.Get(), false);
    Narrate(text::kBattery, line::kToBattery);
    counter = 0;
  } else {
    Sound(sfx::Plonk);
    NextHint(item::kSecondGlue, PositionOf(Mark(mark::kLastGlue1)));
    counter += 1;
  }
}

void Experment4::BatteryPlaced() {
  Task(task::Perfect);
  SetDrawLayerRecursive(battery, "Default");
  Sound(sfx::Plonk);
  Effect(fx::Fizz, Work().xy());
  if (selection) selection->NextPhaseButton(item::kMotor);
  isBattery = false;
  stop = false;
}

void Experment4::MotorPlaced() {
  Task(task::YouDidIt);
  SetDrawLayerRecursive(motor, "Default");
  Sound(sfx::Twinkle);
  Effect(fx::Fizz, Work().xy());
  if (isMotor) {
    Narrate(text::kFan, line::kToFan);
    isMotor = false;
  }
  stop = false;
}

void Experment4::FanPlaced() {
  Task(task::Super);
  SetScale(fan, 0.7f);
  SetDrawLayerRecursive(fan, "Default");
  // Wired to the battery through the motor, the fan spins and blows the air back.
  SetAnimator(fan, true);
  Show(Child(fan, child::kFanAir), true);
  Sound(sfx::Plonk);
  Effect(fx::Fizz, Work().xy());
  if (selection) selection->NextPhaseButton(item::kTires);
  isFan = false;
  stop = false;
}

void Experment4::TirePlaced(ObjectRef tire, int index) {
  Effect(fx::Fizz, Work().xy());
  isTire = true;
  if (index > part::kLastTire) return;
  Sound(sfx::Whoosh);
  Show(tire.Get(), false);
  ShowMark(mark::kTire + index);
  if (index == part::kLastTire) {
    // The car is built: the drill dust is swept off the bottle.
    for (int dust : {mark::kFirstDrillDust, mark::kSecondDrillDust})
      if (GameObject* d = Mark(dust)) DoScale(d, {0, 0, 1}, kMarkGrowSeconds).OnComplete([d] { d->SetActive(false); });
    Task(task::WowLook);
    Sound(sfx::Arpeggio);
    Narrate(text::kRace, line::kToRace);
    counter = 0;
    return;
  }
  Task(task::GreatJob);
  GameObject* nextTire = ObjectEntry(Tires, index + 1, "Tires");
  GameController::ColliderOn(nextTire);
  const Vec3 next = PositionOf(Mark(mark::kTire + index + 1));
  // The hand starts on the tire that is to go on next, wherever it waits on the tray.
  if (selection && nextTire)
    selection->HandHintOn(nextTire->position().xy(), {next.x - 1, next.y, 0}, ValueAt(selection->rot, item::kTires));
}

void Experment4::StopLoops() {
  Loop(loop::Stop, false);
  FireLoop(loop::Stop, false);
}

void Experment4::CarRace() {
  Loop(loop::EnginePurr, true);
  Show(leftButton, true);
  Show(rightButton, true);
  Show(car, true);
  Show(battery, false);
  Show(motor, false);
  Show(fan, false);
  Show(bottle, false);
  if (selection) {
    Show(ValueAt(selection->Btn, item::kRace), false);
    Show(Mark(mark::kTrayLeft), false);
    Show(Mark(mark::kTrayRight), false);
  }
  Show(minigame, true);
  isFill = true;
  Car::isTrue = true;
}

// A child who does nothing gets the hand: on the control that steers round the nearest obstacle
// while racing, on retry after a crash. No line: the bubble would hide the road.
void Experment4::RaceHints() {
  const bool steering = leftButton && leftButton->activeInHierarchy() && isFill;
  const bool retrying = retry && retry->activeInHierarchy();
  const bool touched = Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
  if (touched || (!steering && !retrying)) {
    raceQuiet_ = 0;
    HideRaceHint();
    return;
  }
  raceQuiet_ += Time::deltaTime();
  if (raceHintShown_ || raceQuiet_ < kRaceHintSeconds) return;
  if (retrying) {
    ShowRaceHint(retry);
    return;
  }
  // Away from the newest obstacle still ahead of the car, or towards the middle.
  GameObject* ahead = carObj ? carObj->car.Get() : nullptr;
  const float carX = PositionOf(car).x;
  const bool goRight = ahead && ahead->position().y > PositionOf(car).y ? ahead->position().x <= carX : carX < 0;
  ShowRaceHint(goRight ? rightButton : leftButton);
}

void Experment4::HideRaceHint() {
  if (!raceHintShown_) return;
  raceHintShown_ = false;
  if (!selection) return;
  selection->isActive = false;  // the running cycle ends at its next check
  selection->HandHintKilled();
}

void Experment4::ShowRaceHint(GameObject* control) {
  if (!selection || !control) return;
  raceHintShown_ = true;
  const Vec2 at = control->ColliderBounds().Center();
  // The hand comes up from below the control and presses it.
  selection->HandHintOn({at.x, at.y - 1.2f}, {at.x, at.y, 0}, {0, 0, 0});
}

void Experment4::ContinuousWork() {
  RaceHints();
  if (car && (isCarLeft || isCarRight)) {
    const float step = kSteerSpeed * Time::deltaTime();
    Vec3 p = car->localPosition();
    // The edges are not symmetric: a held control at an edge puts the car just inside it.
    if (isCarLeft) {
      p.x = p.x > -1.64f ? p.x - step : -1.6f;
      car->SetLocalPosition({p.x, p.y, 0});
    }
    if (isCarRight) {
      p.x = p.x < 1.71f ? p.x + step : 1.65f;
      car->SetLocalPosition({p.x, p.y, 0});
    }
  }
  if (isFill) LoadingFillin();
}

void Experment4::LoadingFillin() {
  Sprite* bar = loadingImag ? loadingImag->sprite() : nullptr;
  if (!bar) return;
  if (bar->size.x < kBarFull) {
    bar->size.x += kFillSpeed * Time::deltaTime();
    return;
  }
  isFill = false;
  bar->size.x = kBarFull;
  Show(skip, false);
  Show(retry, false);
  Show(leftButton, false);
  Show(rightButton, false);
  // The controls are gone: a control held at the win would otherwise steer the car into the verge.
  isCarLeft = isCarRight = false;
  StartCoroutine(WinShow());
}

// The win: no more traffic, the finish line rolls down the road to the car, a cheer and confetti,
// and then the trophy's button.
Routine Experment4::WinShow() {
  Car::isTrue = false;  // no new obstacle
  for (GameObject* obstacle : FindAllWithTag("Corn")) {
    SetCollider(obstacle, false);
    DoMove(obstacle, obstacle->position() + Vec3{obstacle->position().x < PositionOf(car).x ? -6.0f : 6.0f, 0, 0}, 0.8f)
        .SetEase(Ease::InQuad);
  }
  if (finishLine && car) {
    const Vec3 line = finishLine->localPosition();
    finishLine->SetLocalPosition({line.x, kFinishLineStartY, line.z});
    finishLine->SetActive(true);
    co_await Move(finishLine, {finishLine->position().x, car->position().y + kFinishLineAhead, 0}, kFinishRollSeconds)
        .SetEase(Ease::OutQuad);
  }
  for (GameObject* obstacle : FindAllWithTag("Corn")) Destroy(obstacle);
  Sound(sfx::Fanfare);
  Task(task::Fantastic);
  for (GameObject* confetti : cheerConfetti) PlayParticles(confetti);
  if (car) {
    const Vec3 size = car->localScale();
    co_await Scale(car, size * 1.25f, kCheerSeconds / 2).SetEase(Ease::OutBack);
    co_await Scale(car, size, kCheerSeconds / 2);
  }
  if (selection) {
    Show(ValueAt(selection->Btn, item::kPrize), true);
    selection->NextPhaseButton(item::kPrize);
    selection->CallOut(ValueAt(selection->Btn, item::kPrize), text::kTapTrophy);
  }
}

void Experment4::Crashed() {
  raceQuiet_ = 0;
  HideRaceHint();
  StartCoroutine(CrashShow());
}

// The car is knocked back and wobbles, stars fly and the word pops up; then the two controls.
Routine Experment4::CrashShow() {
  if (car) {
    KillTweens(car);
    if (crashStars) {
      crashStars->SetPosition({PositionOf(car).x, PositionOf(car).y + 0.8f, 0});  // the car's nose
      PlayParticles(crashStars);
    }
    if (crashWord) {
      crashWord->SetPosition({PositionOf(car).x, PositionOf(car).y + 1.9f, 0});
      const Vec3 size = crashWord->localScale();
      crashWord->SetLocalScale({0, 0, size.z});
      crashWord->SetActive(true);
      DoScale(crashWord, size, 0.25f).SetEase(Ease::OutBack);
    }
    DoMove(car, car->position() + Vec3{0, -kCrashBump, 0}, 0.15f);
    for (float turn : {14.0f, -11.0f, 7.0f, -4.0f, 0.0f}) co_await Rotate(car, {0, 0, turn}, kCrashShowSeconds / 5);
  }
  // A retry or a skip while the car wobbled is not possible: both are hidden until now.
  if (!isRetry || !minigame || !minigame->activeSelf()) co_return;
  Show(skip, true);
  Show(retry, true);
}

void Experment4::OnTouchBegin() {
  const bool wasStopped = stop;
  DragScript::OnTouchBegin();
  if (!wasStopped) RaceControls();
}

void Experment4::RaceControls() {
  auto hit = [this](const GameObject* o) { return o && o->ColliderBounds().Contains(location.xy()); };
  if (hit(rightButton)) isCarRight = true;
  if (hit(leftButton)) isCarLeft = true;
  if (isSkip && hit(skip)) {
    // Skipping the race still ends the experiment: the car back on the table, the trophy, the
    // card and the star.
    isSkip = false;
    ShowPrize();
  }
  if (isRetry && hit(retry)) Retry();
}

void Experment4::Retry() {
  StopAllCoroutines();  // a bump or a win still playing out
  Loop(loop::EnginePurr, true);
  isRetry = false;
  Car::isTrue = true;
  Car::isActive = true;
  BG::isActive = true;
  PipeSpawner::isTrue = true;
  isFill = true;
  Show(skip, false);
  Show(retry, false);
  Show(leftButton, true);
  Show(rightButton, true);
  if (car && carObj) {
    KillTweens(car);
    car->SetEulerAngles({0, 0, 0});
    car->SetPosition(carObj->prevPos);
  }
  Show(crashWord, false);
  Show(finishLine, false);
  raceQuiet_ = 0;
  HideRaceHint();
  for (GameObject* part : carComponents) SetAnimator(part, true);
  if (loadingImag && loadingImag->sprite()) loadingImag->sprite()->size.x = 0;
  for (GameObject* obstacle : FindAllWithTag("Corn")) Destroy(obstacle);
}

void Experment4::OnTouchEnded() {
  DragScript::OnTouchEnded();
  // location is still the press point unless something was dragged: a finger that slid off a
  // control still stops it.
  if (rightButton && rightButton->ColliderBounds().Contains(location.xy())) isCarRight = false;
  if (leftButton && leftButton->ColliderBounds().Contains(location.xy())) isCarLeft = false;
}

void Experment4::ShowPrize() {
  if (selection) Show(ValueAt(selection->Btn, item::kPrize), false);
  Loop(loop::Stop, false);
  Show(minigame, false);
  Show(car, false);
  Show(leftButton, false);
  Show(rightButton, false);
  Show(skip, false);
  Show(retry, false);
  // The finished car is back on the table for its prize.
  Show(bottle, true);
  Show(battery, true);
  Show(motor, true);
  Show(fan, true);
  if (!prize || prize->activeSelf()) return;
  Sound(sfx::Whoosh);
  prize->SetActive(true);
  DoMove(prize, Work({3.4f, 0.2f}), 1.0f);  // clear of the car's cap
}

}  // namespace tl
