// The race's scripts: obstacle spawning and the crash on the player's car, the scrolling road
// pieces and their spawner.
#include "experiments/04_bottle_car/race.h"

#include "experiments/04_bottle_car/bottle_car.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/core/run_state.h"
#include "platform/scene/script_registry.h"

namespace tl {

Car* Car::main = nullptr;
bool Car::isTrue = false;
bool Car::isActive = false;
bool BG::isActive = false;
bool PipeSpawner::isTrue = false;

namespace {

// Class-wide values outlive the scene's objects, so a new run must put back the same values as the
// definitions above; a flag added there needs a line here too.
void ResetRaceFlags() {
  Car::main = nullptr;
  Car::isTrue = Car::isActive = false;
  BG::isActive = false;
  PipeSpawner::isTrue = false;
}
[[maybe_unused]] const bool kRaceReset = RunState::OnReset(ResetRaceFlags);

// A copy of `original` beside it (so it is drawn and hidden with the race layer), shown at `at`.
GameObject* CopyAt(GameObject* original, Vec3 at) {
  // The callers check for null first. The position is set before the copy is switched on, so a
  // copy of a hidden template never appears at the template's own place.
  GameObject* copy = Instantiate(original, original->parent());
  copy->SetPosition(at);
  copy->SetActive(true);
  return copy;
}

}  // namespace

void RegisterBottleCarRace(ScriptRegistry& registry) {
  registry.Add<Car>();
  registry.Add<BG>();
  registry.Add<PipeSpawner>();
}

// --- Car ---

void Car::Bind(FieldBinder& b) {
  b.Field("exp4", exp4);
  b.Field("speed", speed);
  BindState(b);
  b.Field("prevPos", prevPos);
  b.Field("car", car);
  b.Method("SpawnCar", this, &Car::SpawnCar);
}

void Car::Start() {
  isActive = true;
  ResetState();
  prevPos = gameObject()->position();
}

void Car::Update() {
  // With empty lists the timer is not reset, so a spawn stays due. A null template still uses up
  // its turn: the timer restarts and the previous obstacle stays the newest.
  if (timer > maxTime && exp4 && !exp4->cars.empty() && !exp4->carPos.empty()) {
    a = Random::Range(0, static_cast<int>(exp4->cars.size()));
    const int b = Random::Range(0, static_cast<int>(exp4->carPos.size()));
    if (GameObject* original = exp4->cars[a]) car = CopyAt(original, PositionOf(exp4->carPos[b]));
    timer = 0;
  }
  // The handle, not a pointer: a retry removes every obstacle, this one too.
  if (GameObject* newest = car.Get(); newest && isActive)
    newest->SetPosition(newest->position() + Vec3{0, -speed * Time::deltaTime(), 0});
  if (isTrue) timer += Time::deltaTime();
}

void Car::Contact(GameObject* other) {
  if (!other || other->tag() != "Corn") return;
  Sound(sfx::Bonk);
  Loop(loop::Stop, false);
  isTrue = false;
  isActive = false;
  timer = 0;
  PipeSpawner::isTrue = false;
  BG::isActive = false;
  if (exp4) {
    exp4->isFill = false;
    exp4->isSkip = true;
    exp4->isRetry = true;
    Show(exp4->leftButton, false);
    Show(exp4->rightButton, false);
    exp4->isCarLeft = exp4->isCarRight = false;
    for (GameObject* part : exp4->carComponents) SetAnimator(part, false);
  }
  SetCollider(other, false);
  // The bump, the word and then skip and retry.
  if (exp4) exp4->Crashed();
}

// --- BG ---

void BG::Bind(FieldBinder& b) { b.Field("speed", speed); }

// The flag is shared, so one piece starting sets every piece scrolling.
void BG::Start() { isActive = true; }

void BG::Update() {
  if (!isActive) return;
  GameObject* o = gameObject();
  o->SetPosition(o->position() + Vec3{0, -speed * Time::deltaTime(), 0});
}

void BG::Contact(GameObject* other) {
  if (other && other->tag() == "Finish") Destroy(gameObject());
}

// --- PipeSpawner ---

void PipeSpawner::Bind(FieldBinder& b) {
  BindSceneFields(b);
  b.Field("maxTime", maxTime);
  b.Field("timer", timer);
  b.Method("SpawnPipe", this, &PipeSpawner::SpawnPipe);
}

void PipeSpawner::Update() {
  if (timer > maxTime) {
    if (pipe) CopyAt(pipe, {0, 12.5f, 0});
    timer = 0;
  }
  if (isTrue) timer += Time::deltaTime();
}

void PipeSpawner::SpawnPipe() {
  if (pipe) CopyAt(pipe, {0, 1.92f, 0});
  isTrue = true;
  // A head start for the next piece: with maxTime 1, a 0.02 s frame brings the timer to 1.02 and
  // the following Update lays a piece at height 12.5; with maxTime 4 it takes about 3 seconds.
  timer = 1;
}

}  // namespace tl
