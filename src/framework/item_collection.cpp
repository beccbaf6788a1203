// Item collection: a step button flies its item onto the table. The press that every experiment
// shares is here; what an item does when it lands is the experiment's own (experiment_kit.h).
#include <string>

#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"

namespace tl {

// Carries a step button's press to its experiment and supplies the blocks a kit can build its
// reaction from. CollectItem finds the kit by operation name; the kit may call back into FlyItem,
// whose callback can continue with a hint, a button or narration. List sizes come from the active
// kit, except for the character's fixed four, and without a kit no list has a minimum.
size_t GameController::ListMinimum(std::string_view list) const {
  const ExperimentKit* kit = ActiveExperimentKit();
  if (!kit) return 0;
  if (list == "character") return 4;  // the character, its idle pose and the two talking parts
  return kit->info().lists.Of(list);
}

void GameController::CollectItem(std::string_view operation, int id) {
  if (ExperimentKit* kit = ExperimentKitForOperation(operation))
    kit->CollectItem(*this, id);
  else
    Debug::Warn("item collection: no experiment is registered for " + std::string(operation));
}

void GameController::PressCues() {
  Sound(sfx::Pop);
  ArrowIndecator(0, 0, 0, 0, 0, false);
}

void GameController::ButtonPressed(int id) {
  PressCues();
  Show(ObjectEntry(Btn, id, "Btn"), false);
}

// The button hides before the entries are checked, so with an item or place missing the press
// still counts but `landed` never runs.
void GameController::FlyItem(int id, std::function<void()> landed) {
  ButtonPressed(id);
  GameObject* item = ObjectEntry(Items, id, "Items");
  GameObject* place = ObjectEntry(pos, id, "pos");
  if (!item || !place) return;
  item->SetActive(true);
  // The place's position is read once, at the start of the flight.
  DoMove(item, place->position(), 1.0f).OnComplete(std::move(landed));
}

void GameController::HintFrom(GameObject* from, Vec3 rotation) {
  if (!from) return;
  const Vec2 p = from->position().xy();
  IndicatorMove(p, p, rotation, true);
}

void GameController::StandardHint(int id) {
  // Set before the hint starts, since the hand cycles only while this flag holds.
  isActive = true;
  GameObject* start = ObjectEntry(indePos, id, "indePos");
  const Vec3* turn = Entry(rot, id, "rot");
  if (start && turn) HintFrom(start, *turn);
  // Without a pos1 entry, movePos keeps its previous value.
  if (const Vec2* target = Entry(pos1, id, "pos1")) movePos = Vec3(*target);
}

void GameController::StandardLanding(int id) {
  isActive = true;
  EffectAt(fx::Sparkle, ObjectEntry(Items, id, "Items"));
  StandardHint(id);
}

void GameController::NextButton(int k) {
  GameObject* button = ObjectEntry(Btn, k, "Btn");
  // A missing button ends the step here, with no animation started.
  if (!button) return;
  button->SetActive(true);
  StartCoroutine(ButtonAnimation(k));
}

void GameController::Narrate(int textIndex, int line) {
  // `line` returns as the id in HandOff after the text has been typed. Narrate(3, 5) types
  // text[3], then offers 5 to the kit; if the kit declines, Btn[5] shows.
  if (S2_PaperCircuit* narration = Needed(TextScript, "TextScript")) narration->NarrationStep(textIndex, line);
}

void GameController::ColliderOn(GameObject* o) {
  // A null object is skipped silently; only an existing object without a collider warns.
  if (!o) return;
  if (o->collider())
    o->collider()->enabled = true;
  else
    Debug::Warn("scene data: '" + o->Path() + "' has no collider to enable");
}

void GameController::AnimationOn(GameObject* o) {
  if (!o) return;
  if (o->animator())
    o->animator()->SetEnabled(true);
  else
    Debug::Warn("scene data: '" + o->Path() + "' has no animation player to enable");
}

}  // namespace tl
