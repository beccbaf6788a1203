// The vinegar-and-soda bottle's item presses (scene 11): the items, the close-up of the cap with
// the straw or the clay, the basin and the jug's 6 s pour; the hand-offs of the vinegar's line and
// the fountain's.
#include "experiments/09_vinegar_soda/indices.h"
#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "experiments/shared/landings.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/scene_access.h"
#include "framework/services.h"
#include "platform/scene/script_registry.h"

namespace tl {
using namespace fizz;

namespace {

constexpr float kBasinX = -1.9f;           // the basin stands on the mat, left of the middle
constexpr Vec3 kJugTray{4.6f, -2.3f, 0};  // the right tray

class VinegarSodaKit final : public ExperimentKit {
 public:
  // What each button does is in indices.h; the prize's landing ends the experiment.
  VinegarSodaKit()
      : ExperimentKit({.script = "Experment9",
                       .lists = {.Items = item::kCount,
                                 .pos = item::kCount,
                                 .Btn = item::kCount,
                                 .indePos = item::kHintedCount,
                                 .rot = item::kHintedCount,
                                 .pos1 = item::kHintedCount,
                                 .Items2 = item2::kCount,
                                 .text = text::kCount}}) {}

  void CollectItem(GameController& gc, int id) override {
    if (id == item::kPrize) {
      gc.FlyItem(id, [] { Sound(sfx::Whoosh); });
      return;
    }
    if (id >= item::kBottle && id <= item::kDrill) {
      gc.FlyItem(id, [&gc, id] { Landed(gc, id); });
      return;
    }
    gc.ButtonPressed(id);
    if (id == item::kStraw || id == item::kClay) {
      // The close-up of the cap opens from its start; the straw or the clay comes with it.
      OpenFromStart(ObjectEntry(gc.Items2, item2::kCloseUp, "Items2"));
      Show(ObjectEntry(gc.Items2, id == item::kStraw ? item2::kStraw : item2::kClay, "Items2"), true);
      gc.StartCoroutine(gc.ItemsDisactive(true, id));
    } else if (id == item::kBasin) {
      if (GameObject* basin = ObjectEntry(gc.Items, item::kBasinItem, "Items")) {
        basin->SetActive(true);
        DoMove(basin, {kBasinX, -1.83f, 0}, 1.0f).OnComplete([&gc] {
          Show(ObjectEntry(gc.Btn, item::kJug, "Btn"), true);
          gc.StartCoroutine(gc.ButtonAnimation(item::kBasin));
        });
      }
      // The bottle steps aside on the mat to make room for the basin.
      if (GameObject* first = ObjectEntry(gc.Items, item::kBottle, "Items")) DoMove(first, {2.5f, -1.4f, 0}, 1.0f);
    } else if (id == item::kJug) {
      gc.StartChain(PourVinegar(gc));
    }
  }

  // The delayed hint of the close-up: the straw or the clay may now be dragged.
  void AfterDelayedHint(GameController& gc, int id) override {
    Experment9* e = As<Experment9>(gc.exp9);
    GameObject* target = !e ? nullptr : id == item::kClay ? e->clay : id == item::kStraw ? e->straw : nullptr;
    if (target && target->collider()) target->collider()->enabled = true;
  }

  bool HandOff(S2_PaperCircuit& n, GameController& c, int line) override {
    Experment9* e = As<Experment9>(n.exp9);
    if (line == line::kVinegarMayPour) {
      c.isActive = true;
      // From the vinegar where it stands to the funnel.
      HintBetween(c, {-0.63f, 0.79f}, e && e->vinegar ? PositionOf(e->vinegar).xy() : Vec2{-2.53f, -0.42f},
                  {0, 0, -70});
      if (e) {
        e->isVinsgar = true;
        e->stop = false;
        e->funelId = funnelStep::kPutAway;
        e->isFunel = false;
      }
      return true;
    }
    if (line == line::kFountain) {
      if (e) e->isBottleWater = true;
      GameController::AnimationOn(ValueAt(c.Items2, item2::kBasinWater));
      Show(ValueAt(c.Items2, item2::kFountain), true);
      GameController::AnimationOn(ValueAt(c.Items2, item2::kLiquid));
      if (GameObject* o = ValueAt(c.Items2, item2::kSpray); o && o->particles()) o->particles()->Play();
      Task(task::WowLook);
      return true;
    }
    return false;
  }

 private:
  static void Landed(GameController& gc, int id) {
    Sound(sfx::Whoosh);
    if (id < item::kHintedCount) {
      gc.StandardLanding(id);
      GameController::ColliderOn(ObjectEntry(gc.Items, id, "Items"));
    } else if (id == item::kCap) {
      gc.Narrate(text::kCapNeedsHole, line::kThenDrill);
    } else {  // the drill: the cap on the table may now be tapped
      GameObject* cap = ObjectEntry(gc.Items, item::kCap, "Items");
      GameController::ColliderOn(cap);
      GameController::AnimationOn(cap);
      gc.ArrowIndecator(-2.35f, -0.4f, 0, 0, -90, true);
      if (Experment9* bottle = Needed(As<Experment9>(gc.exp9), "exp9")) bottle->stop = false;
    }
  }

  // The jug flies over the basin and pours until the basin's level is full (6 s), then goes back
  // to the tray; its line opens the play button.
  static Routine PourVinegar(GameController& gc) {
    // Held by handle across the awaits: a removed object reads as none.
    const ObjectRef jug = ObjectEntry(gc.Items, item::kJugItem, "Items");
    if (!jug) co_return;
    jug->SetActive(true);
    co_await Move(jug.Get(), {kBasinX - 1.19f, 1.34f, 0}, 1.0f);
    const ObjectRef flow = Child(jug.Get(), child::kJugPour);
    if (flow && flow->particles()) flow->particles()->Play();
    Loop(loop::Pouring, true);
    if (GameObject* level = Child(ObjectEntry(gc.Items, item::kBasinItem, "Items"), child::kBasinWater))
      co_await Scale(level, {1, 1, 0}, 6.0f);
    Show(flow.Get(), false);
    Loop(loop::Pouring, false);
    Task(task::WellDone);
    co_await Move(jug.Get(), kJugTray, 1.0f);  // back onto the tray
    gc.Narrate(text::kAllReady, line::kThenPlay);
  }
};

}  // namespace

const ExperimentFolder kVinegarSoda([](ScriptRegistry& registry) {
  registry.Add<Experment9>();
  RegisterExperimentKit(std::make_unique<VinegarSodaKit>());
});

}  // namespace tl
