// The vinegar-and-soda bottle's item presses (scene 11): the items, the close-up of the cap with
// the straw or the clay, the cap's lid and the vinegar's 6 s pour; the hand-offs of lines 2 and 12.
#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
namespace {

class VinegarSodaKit final : public ExperimentKit {
 public:
  // Items 0-5 fly; buttons 8 and 9 fly Items[6] and [7], 8 opens button 9, 9's line (text 4)
  // button 10; 6 and 7 show Items2[1], [2], [5]; line 12 switches Items2[8]-[11]; 4 narrates text 0;
  // button 11 (after the last line) brings the prize, Items[11], whose landing ends the experiment.
  // The script reads Items[8], Btn[10] and text[1]-[6] too.
  VinegarSodaKit()
      : ExperimentKit(
            {.scene = 11,
             .operation = "Experiment9",
             .script = "Experment9",
             .lists = {
                 .Items = 12, .pos = 12, .Btn = 12, .indePos = 4, .rot = 4, .pos1 = 4, .Items2 = 12, .text = 7}}) {}

  void CollectItem(GameController& gc, int id) override {
    if (id == 11) {  // the prize
      gc.FlyItem(id, [] { Sound(sfx::Whoosh); });
      return;
    }
    if (id >= 0 && id <= 5) {
      gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
      return;
    }
    gc.ButtonPressed(id);
    if (id == 6 || id == 7) {
      // The close-up of the cap opens from its start; the straw or the clay comes with it. It is
      // shown after the reset, which puts back what its animations change, its visibility included.
      if (GameObject* popup = ObjectEntry(gc.Items2, 1, "Items2")) {
        if (Animator* a = popup->animator()) {
          a->SetEnabled(true);
          a->Reset();
        }
        popup->SetActive(true);
      }
      Show(ObjectEntry(gc.Items2, id == 6 ? 2 : 5, "Items2"), true);
      gc.StartCoroutine(gc.ItemsDisactive(true, id));
    } else if (id == 8) {
      if (GameObject* item = ObjectEntry(gc.Items, 6, "Items")) {
        item->SetActive(true);
        DoMove(item, {-2.37f, -1.83f, 0}, 1.0f).OnComplete([&gc] {
          Show(ObjectEntry(gc.Btn, 9, "Btn"), true);
          gc.StartCoroutine(gc.ButtonAnimation(8));
        });
      }
      if (GameObject* first = ObjectEntry(gc.Items, 0, "Items")) DoMove(first, {4.13f, -1.4f, 0}, 1.0f);
    } else if (id == 9) {
      gc.StartChain(PourVinegar(gc));
    }
  }

  // The delayed hint of the close-up: the straw (6) or the clay (7) may now be dragged.
  void AfterDelayedHint(GameController& gc, int id) override {
    Experment9* e = As<Experment9>(gc.exp9);
    GameObject* target = !e ? nullptr : id == 7 ? e->clay : id == 6 ? e->straw : nullptr;
    if (target && target->collider()) target->collider()->enabled = true;
  }

  bool HandOff(S2_PaperCircuit& n, GameController& c, int line) override {
    Experment9* e = As<Experment9>(n.exp9);
    if (line == 2) {
      c.isActive = true;
      HintBetween(c, {-0.63f, 0.79f}, {-2.53f, -0.42f}, {0, 0, -70});
      if (e) {
        e->isVinsgar = true;
        e->stop = false;
        e->funelId = 1;
        e->isFunel = false;
      }
      return true;
    }
    if (line == 12) {
      if (e) e->isBottleWater = true;
      GameController::AnimationOn(ValueAt(c.Items2, 8));
      Show(ValueAt(c.Items2, 9), true);
      GameController::AnimationOn(ValueAt(c.Items2, 11));
      if (GameObject* o = ValueAt(c.Items2, 10); o && o->particles()) o->particles()->Play();
      Task(task::WowLook);
      return true;
    }
    return false;
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    if (id <= 3) {
      gc.StandardLanding(id);
      GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
    } else if (id == 4) {
      gc.Narrate(0, 5);
    } else {  // 5: the cap
      GameObject* cap = ObjectEntry(gc.Items, 4, "Items");
      GameController::ColliderOn(cap);
      GameController::AnimationOn(cap);
      gc.ArrowIndecator(-2.35f, -0.4f, 0, 0, -90, true);
      if (Experment9* bottle = Needed(As<Experment9>(gc.exp9), "exp9")) bottle->stop = false;
    }
  }

  // Button 9: the vinegar flies over the bottle and pours until the level in Items[6] is full (6 s),
  // then leaves upwards; line 10.
  static Routine PourVinegar(GameController& gc) {
    // Held by handle across the awaits: a removed object reads as none.
    const ObjectRef item = ObjectEntry(gc.Items, 7, "Items");
    if (!item) co_return;
    item->SetActive(true);
    co_await Move(item.Get(), {-3.56f, 1.34f, 0}, 1.0f);
    const ObjectRef flow = Child(item.Get(), 0);
    if (flow && flow->particles()) flow->particles()->Play();
    Loop(loop::Pouring, true);
    if (GameObject* level = Child(ObjectEntry(gc.Items, 6, "Items"), 0)) co_await Scale(level, {1, 1, 0}, 6.0f);
    Show(flow.Get(), false);
    Loop(loop::Pouring, false);
    Task(task::WellDone);
    co_await Move(item.Get(), {-3.56f, 6.91f, 0}, 1.0f);
    gc.Narrate(4, 10);
  }
};

}  // namespace

const ExperimentFolder kVinegarSoda([](ScriptRegistry& registry) {
  registry.Add<Experment9>();
  RegisterExperimentKit(std::make_unique<VinegarSodaKit>());
});

}  // namespace tl
