// Item collection through the experiment scenes: what a step button's press does at once, what each
// experiment's landings play and open (hints, colliders, buttons, narration), and the presses that fly no item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "experiments/01_stick_drone/stick_drone.h"
#include "experiments/03_cola_fountain/cola_fountain.h"
#include "experiments/07_lemon_battery/lemon_battery.h"
#include "experiments/09_vinegar_soda/vinegar_soda.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "support/experiments.h"

namespace tl {
namespace {

using ::testing::ElementsAre;

// The item operation the step buttons of experiment scene `scene` are bound to.
std::string Operation(int scene) { return scene == 3 ? "SelectItems" : "Experiment" + std::to_string(scene - 2); }

// The sounds and particle effects of the services object, as "OneShotSound 5" or "Particles 6".
bool IsCue(const CallRecord& r) {
  return r.call == "OneShotSound" || r.call == "TaskSound" || r.call == "Particles" || r.call == "AudioSourceLoop" ||
         r.call == "AudioFireLoop";
}

// Finds an int operation a script declares for its controls.
class OperationFinder : public FieldBinder {
 public:
  explicit OperationFinder(std::string name) : name_(std::move(name)) {}
  std::function<void(int)> found;
  void MethodInt(std::string_view n, std::function<void(int)> f) override {
    if (n == name_) found = std::move(f);
  }

 private:
  std::string name_;
};

// One experiment scene opened the way a player reaches it, with the services object already made.
// Its intro is stopped, so that the intro's line does not mix with the ones under test.
class Stage {
 public:
  explicit Stage(int scene) : scene_(scene) {
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(1);
    game_->Frame();  // the menu makes the services object
    game_->engine().LoadSceneNow(scene);
    game_->Frame();  // the scene's scripts start
    gc_ = game_->engine().FindScript<GameController>();
    if (!gc_)
      ADD_FAILURE() << "scene " << scene << " has no GameController";
    else
      gc_->StopAllCoroutines();
  }

  Game& game() { return *game_; }
  GameController& gc() { return *gc_; }
  void Seconds(double s) { game_->Seconds(s); }

  // Presses step button `id` through its binding in the scene, with the button and the arrow
  // hint shown as a hand-off would leave them. Calls made from here on count as the press's.
  void Press(int id) {
    GameObject* button = id >= 0 && static_cast<size_t>(id) < gc_->Btn.size() ? gc_->Btn[id] : nullptr;
    ASSERT_TRUE(button && button->button()) << "scene " << scene_ << " has no step button " << id;
    ASSERT_EQ(button->button()->bindingText,
              std::string("GameController.") + Operation(scene_) + "(" + std::to_string(id) + ")");
    button->SetActive(true);
    if (gc_->arrowIndicator) gc_->arrowIndicator->SetActive(true);
    mark_ = game_->calls().Records().size();
    button->button()->onClick();
  }
  // Calls the scene's item operation directly, for ids no button carries.
  void Call(int id) {
    OperationFinder finder(Operation(scene_));
    gc_->Bind(finder);
    ASSERT_TRUE(finder.found);
    if (gc_->arrowIndicator) gc_->arrowIndicator->SetActive(true);
    mark_ = game_->calls().Records().size();
    finder.found(id);
  }

  // Sounds and particle effects since the press, as "OneShotSound 13" (positions apart).
  std::vector<std::string> Cues() const {
    std::vector<std::string> out;
    const auto& records = game_->calls().Records();
    for (size_t i = mark_; i < records.size(); ++i)
      if (IsCue(records[i])) {
        std::string s = records[i].call;
        for (size_t a = 0; a < records[i].args.size() && (records[i].call != "Particles" || a < 1); ++a)
          s += " " + records[i].args[a];
        out.push_back(s);
      }
    return out;
  }
  // Where the particle effects since the press were played.
  std::vector<Vec2> EffectPoints() const {
    std::vector<Vec2> out;
    const auto& records = game_->calls().Records();
    for (size_t i = mark_; i < records.size(); ++i)
      if (records[i].call == "Particles")
        out.push_back({std::stof(records[i].args.at(1)), std::stof(records[i].args.at(2))});
    return out;
  }

  template <class T>
  T* Exp() const {
    return game_->engine().FindScript<T>();
  }

 private:
  int scene_;
  std::unique_ptr<Game> game_;
  GameController* gc_ = nullptr;
  size_t mark_ = 0;
};

bool Shown(const GameObject* o) { return o && o->activeSelf(); }
bool ColliderEnabled(const GameObject* o) { return o && o->collider() && o->collider()->enabled; }
bool AnimationEnabled(const GameObject* o) { return o && o->animator() && o->animator()->enabled(); }

MATCHER_P2(Near, x, y, "") { return std::abs(arg.x - x) < 1e-3f && std::abs(arg.y - y) < 1e-3f; }

// --- a press: its cues at once, the flight ---------------------------------------------------

class PressTest : public ::testing::TestWithParam<int> {};

TEST_P(PressTest, PlaysItsCuesAtOnceThenTheItemLandsAfterOneSecond) {
  Stage stage(GetParam());
  GameController& gc = stage.gc();
  GameObject* item = gc.Items.at(0);
  const Vec3 start = item->position(), place = gc.pos.at(0)->position();
  stage.Press(0);
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5"));
  EXPECT_FALSE(Shown(gc.arrowIndicator));
  EXPECT_FALSE(Shown(gc.Btn[0]));
  EXPECT_TRUE(Shown(item));
  EXPECT_THAT(item->position(), Near(start.x, start.y)) << "the item moved before the first frame";
  stage.Seconds(0.95);
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5")) << "landed early";
  EXPECT_GT(Distance(item->position(), place), 1e-3f);
  stage.Seconds(0.1);
  EXPECT_THAT(item->position(), Near(place.x, place.y));
  EXPECT_GT(stage.Cues().size(), 1u) << "no landing reaction";
}

INSTANTIATE_TEST_SUITE_P(EveryExperiment, PressTest, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return Operation(info.param); });

// An id no item has: the cues, and nothing flies or hides. Experiments 2 and 3 test the id against
// the items they have (here cut to two), so even a button of that id stays.
struct NoItem {
  const char* name;
  int scene;
  int id;
};
void PrintTo(const NoItem& c, std::ostream* os) { *os << "scene " << c.scene << " id " << c.id; }

class NoItemTest : public ::testing::TestWithParam<NoItem> {};

TEST_P(NoItemTest, GivesTheCuesAndFliesNothing) {
  Stage stage(GetParam().scene);
  GameController& gc = stage.gc();
  const int id = GetParam().id;
  const bool boundsChecked = GetParam().scene == 4 || GetParam().scene == 5;
  if (boundsChecked) gc.Items.resize(2);
  if (id >= 0 && static_cast<size_t>(id) < gc.Btn.size() && gc.Btn[id]) gc.Btn[id]->SetActive(true);
  std::vector<bool> buttons;
  for (GameObject* b : gc.Btn) buttons.push_back(Shown(b));
  stage.Call(id);
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5"));
  EXPECT_FALSE(Shown(gc.arrowIndicator));
  EXPECT_EQ(stage.game().engine().tweens().Count(), 0u);
  if (boundsChecked) {
    for (size_t i = 0; i < gc.Btn.size(); ++i) EXPECT_EQ(Shown(gc.Btn[i]), buttons[i]) << "Btn[" << i << "]";
  }
  stage.Seconds(1.5);
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5"));
}

INSTANTIATE_TEST_SUITE_P(
    Ids, NoItemTest,
    ::testing::Values(NoItem{"Experiment2AfterItsItems", 4, 2}, NoItem{"Experiment2Negative", 4, -1},
                      NoItem{"Experiment3AfterItsItems", 5, 3}, NoItem{"Experiment3Negative", 5, -1},
                      NoItem{"SelectItemsPastTheLists", 3, 99}, NoItem{"Experiment7Negative", 9, -1},
                      NoItem{"Experiment9PastTheButtons", 11, 42}, NoItem{"Experiment10PastTheLists", 12, 12}),
    [](const auto& info) { return std::string(info.param.name); });

// --- landings -------------------------------------------------------------------------------

// A point of the scene, found when the landing is checked.
struct Point {
  enum Kind { Fixed, Item, IndePos, Pos1, Exp3Pos2, Item0Child3, Items2First, Exp7Pos1 } kind = Fixed;
  float x = 0, y = 0;
};
constexpr Point At(float x, float y) { return {Point::Fixed, x, y}; }
constexpr Point kItem{Point::Item}, kIndePos{Point::IndePos}, kPos1{Point::Pos1}, kExp3Pos2{Point::Exp3Pos2},
    kItem0Child3{Point::Item0Child3}, kItems2First{Point::Items2First}, kExp7Lemon{Point::Exp7Pos1};

// A scene object a landing switches.
struct Thing {
  enum Kind { Item, Items2, Sticks, FanSticks, Motors, Batteries, Wires, Fans, Mentos, Door, Clip, Lemon } kind;
  int index = -1;  // Item and Items2: the entry (-1: the pressed id's item)
};
constexpr Thing kThisItem{Thing::Item};
constexpr Thing Item(int i) { return {Thing::Item, i}; }
constexpr Thing Items2(int i) { return {Thing::Items2, i}; }

struct Cue {
  std::string call;  // "OneShotSound 13", "Particles 6"
  Point at{};        // particle effects: where
};

// A hand hint: the cycle starts at `start` turned to `rotZ` (NAN: rot[id]) and slides to `target`.
struct Hint {
  Point start = kIndePos;
  float rotZ = NAN;
  Point target = kPos1;
};
const Hint kStandardHint{};

struct Landing {
  int id;
  std::vector<Cue> cues;  // after the press's own effect sound 5, in order
  std::optional<Hint> hint;
  std::vector<Thing> colliders;
  std::vector<Thing> animations;
  int nextButton = -1;
  int narration = -1;          // text index of the narration step started
  std::optional<Point> arrow;  // arrow hint shown at this local point
};

Cue Sound(int i) { return {"OneShotSound " + std::to_string(i)}; }
Cue Effect(int i, Point at = kItem) { return {"Particles " + std::to_string(i), at}; }

struct LandingCase {
  int scene;
  Landing landing;
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << "scene " << c.scene << " item " << c.landing.id; }

class LandingTest : public ::testing::TestWithParam<LandingCase> {
 protected:
  Vec2 Where(Stage& stage, Point p, int id) {
    GameController& gc = stage.gc();
    switch (p.kind) {
      case Point::Fixed:
        return {p.x, p.y};
      case Point::Item:
        return gc.Items.at(id)->position().xy();
      case Point::IndePos:
        return gc.indePos.at(id)->position().xy();
      case Point::Pos1:
        return gc.pos1.at(id);
      case Point::Exp3Pos2:
        return stage.Exp<Experment3>()->pos2.at(id);
      case Point::Item0Child3:
        return gc.Items.at(0)->GetChild(3)->position().xy();
      case Point::Items2First:
        return gc.Items2.at(1)->position().xy();
      case Point::Exp7Pos1:
        return stage.Exp<Experment7>()->pos1.at(0);
    }
    return {};
  }
  GameObject* Find(Stage& stage, Thing t, int id) {
    GameController& gc = stage.gc();
    auto first = [&](auto* exp, auto member) -> GameObject* { return exp ? (exp->*member).at(0) : nullptr; };
    const Experment3* cola = stage.Exp<Experment3>();
    switch (t.kind) {
      case Thing::Item:
        return gc.Items.at(t.index < 0 ? id : t.index);
      case Thing::Items2:
        return gc.Items2.at(t.index);
      case Thing::Sticks:
        return first(stage.Exp<SticksDraging>(), &SticksDraging::Sticks);
      case Thing::FanSticks:
        return first(stage.Exp<SticksDraging>(), &SticksDraging::fanSticks);
      case Thing::Motors:
        return first(stage.Exp<SticksDraging>(), &SticksDraging::motors);
      case Thing::Batteries:
        return first(stage.Exp<SticksDraging>(), &SticksDraging::batteries);
      case Thing::Wires:
        return first(stage.Exp<SticksDraging>(), &SticksDraging::Wires);
      case Thing::Fans:
        return first(stage.Exp<SticksDraging>(), &SticksDraging::fans);
      case Thing::Mentos:
        return first(stage.Exp<Experment3>(), &Experment3::mentos);
      case Thing::Door:
        return cola ? cola->Door : nullptr;
      case Thing::Clip:
        return cola ? cola->clip : nullptr;
      case Thing::Lemon:
        return first(stage.Exp<Experment7>(), &Experment7::lemons);
    }
    return nullptr;
  }
};

// Each landing, checked 0.4 s after the item arrived (a next button's animation has laid its arrow),
// with everything it switches found in the scene.
TEST_P(LandingTest, PlaysAndOpensWhatTheExperimentNeeds) {
  const Landing& want = GetParam().landing;
  const int id = want.id;
  Stage stage(GetParam().scene);
  GameController& gc = stage.gc();
  GameObject* item = gc.Items.at(id);
  const bool itemCollider = ColliderEnabled(item), itemAnimation = AnimationEnabled(item);
  const std::string line = gc.TextScript ? gc.TextScript->MyAutoType : "";
  Debug::Clear();
  stage.Press(id);
  stage.Seconds(1.4);
  for (const std::string& w : Debug::Warnings()) {
    EXPECT_NE(w.rfind("scene data:", 0), 0u) << "the scene lacks what the landing uses: " << w;
    EXPECT_NE(w.rfind("scene data:", 0), 0u) << "the scene lacks what the landing uses: " << w;
  }

  std::vector<std::string> cues{"OneShotSound 5"};
  std::vector<Vec2> points;
  for (const Cue& c : want.cues) {
    cues.push_back(c.call);
    if (c.call.rfind("Particles", 0) == 0) points.push_back(Where(stage, c.at, id));
  }
  EXPECT_EQ(stage.Cues(), cues);
  const std::vector<Vec2> played = stage.EffectPoints();
  for (size_t i = 0; i < played.size() && i < points.size(); ++i)
    EXPECT_THAT(played[i], Near(points[i].x, points[i].y)) << "particle effect " << i;

  if (want.hint) {
    const Vec2 start = Where(stage, want.hint->start, id), target = Where(stage, want.hint->target, id);
    const float rotZ = std::isnan(want.hint->rotZ) ? gc.rot.at(id).z : want.hint->rotZ;
    EXPECT_TRUE(gc.isActive);
    EXPECT_THAT(gc.movePos, Near(target.x, target.y)) << "slide target";
    EXPECT_THAT(gc.indicatorPos1, Near(start.x, start.y)) << "cycle start";
    EXPECT_TRUE(Shown(gc.handIndicator));
    if (gc.handIndicator) {
      EXPECT_NEAR(gc.handIndicator->eulerAngles().z, rotZ, 1e-3f);
    }
  } else {
    EXPECT_FALSE(gc.isActive);
    EXPECT_FALSE(Shown(gc.handIndicator));
  }

  bool itemListed = false;
  for (const Thing& t : want.colliders) {
    GameObject* o = Find(stage, t, id);
    itemListed |= o == item;
    EXPECT_TRUE(ColliderEnabled(o)) << "collider of " << (o ? o->Path() : "a missing object");
  }
  if (!itemListed) {
    EXPECT_EQ(ColliderEnabled(item), itemCollider) << "the item's collider changed";
  }
  itemListed = false;
  for (const Thing& t : want.animations) {
    GameObject* o = Find(stage, t, id);
    itemListed |= o == item;
    EXPECT_TRUE(AnimationEnabled(o)) << "animation player of " << (o ? o->Path() : "a missing object");
  }
  if (!itemListed) {
    EXPECT_EQ(AnimationEnabled(item), itemAnimation) << "the item's animation player changed";
  }

  if (want.nextButton >= 0) {
    EXPECT_TRUE(Shown(gc.Btn.at(want.nextButton))) << "next button";
  }
  if (want.narration >= 0) {
    ASSERT_NE(gc.TextScript, nullptr);
    EXPECT_EQ(gc.TextScript->MyAutoType, gc.text.at(want.narration)->text);
    EXPECT_TRUE(gc.isCharacter);
  } else if (gc.TextScript) {
    EXPECT_EQ(gc.TextScript->MyAutoType, line) << "a narration line was started";
  }
  if (want.arrow) {
    const Vec2 at = Where(stage, *want.arrow, id);
    EXPECT_TRUE(Shown(gc.arrowIndicator));
    if (gc.arrowIndicator) {
      EXPECT_THAT(gc.arrowIndicator->localPosition(), Near(at.x, at.y));
    }
  } else {
    EXPECT_FALSE(Shown(gc.arrowIndicator));
  }
}

std::vector<LandingCase> In(int scene, std::vector<Landing> rows) {
  std::vector<LandingCase> out;
  for (Landing& r : rows) out.push_back({scene, std::move(r)});
  return out;
}

std::string LandingName(const ::testing::TestParamInfo<LandingCase>& info) {
  return "Item" + std::to_string(info.param.landing.id);
}

constexpr Point kLeftRow = At(-2.46f, 2.5f), kRightRow = At(2.53f, 2.5f);  // where a button animation lays the arrow

// Experiment 1: effect sound 13; the standard hint and the first piece of the item's group, but
// item 3, which opens button 4.
INSTANTIATE_TEST_SUITE_P(
    SelectItems, LandingTest,
    ::testing::ValuesIn(In(
        3,
        {
            {.id = 0, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {{Thing::Sticks}}},
            {.id = 1, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {kThisItem}},
            {.id = 2, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {kThisItem}},
            {.id = 3, .cues = {Sound(13), Effect(6, At(0, 0))}, .nextButton = 4, .arrow = kLeftRow},
            {.id = 4, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {{Thing::FanSticks}}},
            {.id = 5, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {{Thing::Motors}}},
            {.id = 6, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {{Thing::Batteries}}},
            {.id = 7, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {{Thing::Wires}}},
            {.id = 8, .cues = {Sound(13), Effect(9)}, .hint = kStandardHint, .colliders = {{Thing::Fans}}},
            // The prize: nothing more than its landing, then the scene's celebration.
            {.id = 10, .cues = {Sound(13), Sound(10), {"TaskSound 7"}}},
        })),
    LandingName);

// Experiment 2: effect sound 12; hints to the glass (child 3 of item 0) in fixed turns.
INSTANTIATE_TEST_SUITE_P(
    Experiment2, LandingTest,
    ::testing::ValuesIn(In(
        4,
        {
            {.id = 0, .cues = {Sound(12), Effect(6)}, .nextButton = 1, .arrow = kLeftRow},
            {.id = 1,
             .cues = {Sound(12), Effect(1)},
             .hint = Hint{kIndePos, 139.5f, kItem0Child3},
             .colliders = {kThisItem}},
            // The jug pours first; the salt's button follows the pour (its walkthrough checks it).
            {.id = 3, .cues = {Sound(12), Effect(6)}},
            // The salt's landing opens the glass again, which the magnet's drop had closed.
            {.id = 4,
             .cues = {Sound(12), Effect(0)},
             .hint = Hint{kIndePos, 139.5f, kItems2First},
             .colliders = {kThisItem, Item(0)}},
            {.id = 7, .cues = {Sound(12), Effect(6)}, .colliders = {kThisItem}, .nextButton = 8, .arrow = kRightRow},
            {.id = 8,
             .cues = {Sound(12), Effect(7)},
             .hint = Hint{At(-4.62f, -0.53f), -25, At(-3.43f, 0.5f)},  // ends on the bulb
             .colliders = {kThisItem}},
            // The prize: nothing more than its landing, then the scene's celebration.
            {.id = 9, .cues = {Sound(12), Effect(6), Sound(10), {"TaskSound 7"}}},
        })),
    LandingName);

// Experiment 3: effect sound 13; each hint ends at the cola script's pos2[id].
INSTANTIATE_TEST_SUITE_P(
    Experiment3, LandingTest,
    ::testing::ValuesIn(In(
        5,
        {
            {.id = 0, .cues = {Sound(13), Effect(1)}, .hint = Hint{kIndePos, NAN, kExp3Pos2}, .colliders = {Item(0)}},
            {.id = 1,
             .cues = {Sound(13), Effect(1)},
             .hint = Hint{kIndePos, NAN, kExp3Pos2},
             .colliders = {{Thing::Mentos}}},
            {.id = 2,
             .cues = {Sound(13), Effect(1)},
             .hint = Hint{kIndePos, NAN, kExp3Pos2},
             .colliders = {{Thing::Door}}},
            {.id = 3,
             .cues = {Sound(13), Effect(1)},
             .hint = Hint{kIndePos, NAN, kExp3Pos2},
             .colliders = {Item(0), {Thing::Clip}}},
            // The prize: its landing, then the scene's celebration, whose card leads on.
            {.id = 10, .cues = {Sound(13), Effect(0), Sound(10), {"TaskSound 7"}}},
        })),
    LandingName);

// Experiment 4: effect sound 13 and the standard landing; a single item becomes pickable only once
// it has landed (the groups 2, 4 and 9 open their first element instead).
std::vector<Landing> BottleCar() {
  std::vector<Landing> rows;
  for (int id = 0; id <= 9; ++id) {
    Landing row{.id = id, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint};
    if (id != 2 && id != 4 && id != 9) row.colliders = {kThisItem};
    rows.push_back(row);
  }
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Experiment4, LandingTest, ::testing::ValuesIn(In(6, BottleCar())), LandingName);

// Experiment 5: items 0 and 8 open the next button with the arrow of their own row.
std::vector<Landing> ClayVolcano() {
  std::vector<Landing> rows;
  for (int id = 0; id <= 9; ++id)
    if (id == 0 || id == 8)
      rows.push_back({.id = id,
                      .cues = {Sound(13)},
                      .colliders = {kThisItem},
                      .nextButton = id + 1,
                      .arrow = id == 0 ? kLeftRow : kRightRow});
    else
      rows.push_back({.id = id, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}});
  // The prize only lands, and the scene's celebration follows.
  rows.push_back({.id = 10, .cues = {Sound(13), Sound(10), {"TaskSound 7"}}});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Experiment5, LandingTest, ::testing::ValuesIn(In(7, ClayVolcano())), LandingName);

// Experiment 6: the balloon (item 6) starts a narration line instead of a hint.
std::vector<Landing> BalloonPump() {
  std::vector<Landing> rows;
  for (int id = 0; id <= 5; ++id)
    rows.push_back({.id = id, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}});
  rows.push_back({.id = 6, .cues = {Sound(13)}, .narration = 2});
  // The prize: its landing, then the scene's celebration.
  rows.push_back({.id = 10, .cues = {Sound(13), Sound(10), {"TaskSound 7"}}});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Experiment6, LandingTest, ::testing::ValuesIn(In(8, BalloonPump())), LandingName);

// Experiment 7: items 1 to 3 point the arrow at the first lemon instead of a hand hint; item 4
// narrates; the prize (11) only lands; every landing ends with effect sound 18 and the sparkle.
std::vector<Landing> LemonBattery() {
  std::vector<Landing> rows;
  rows.push_back(
      {.id = 0, .cues = {Sound(18), Effect(6)}, .hint = kStandardHint, .colliders = {{Thing::Lemon}, kThisItem}});
  for (int id = 1; id <= 3; ++id)
    rows.push_back({.id = id,
                    .cues = {Sound(18), Effect(6)},
                    .colliders = {{Thing::Lemon}},
                    .animations = {{Thing::Lemon}},
                    .arrow = kExp7Lemon});
  rows.push_back({.id = 4, .cues = {Sound(18), Effect(6)}, .narration = 3});
  for (int id : {5, 6, 7, 8, 9})
    rows.push_back({.id = id, .cues = {Sound(18), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}});
  // The prize is not dragged: it lands without a hand hint that nothing would end, and the scene's
  // celebration follows.
  rows.push_back({.id = 11, .cues = {Sound(18), Effect(6), Sound(10), {"TaskSound 7"}}});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Experiment7, LandingTest, ::testing::ValuesIn(In(9, LemonBattery())), LandingName);

// Experiment 8: item 1 wakes the first balloon, item 2 the stick (item 4), item 3 narrates.
INSTANTIATE_TEST_SUITE_P(
    Experiment8, LandingTest,
    ::testing::ValuesIn(
        In(10,
           {
               {.id = 0, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}},
               {.id = 1,
                .cues = {Sound(13), Effect(6)},
                .hint = kStandardHint,
                .colliders = {Items2(4)},
                .animations = {Items2(4)}},
               {.id = 2,
                .cues = {Sound(13), Effect(6)},
                .hint = kStandardHint,
                .colliders = {Item(4)},
                .animations = {Item(4)}},
               {.id = 3, .cues = {Sound(13)}, .narration = 3},
               // The prize sparkles and the celebration follows, with no hand hint left to cycle.
               {.id = 9, .cues = {Sound(13), Effect(6), Sound(10), {"TaskSound 7"}}},
           })),
    LandingName);

// Experiment 9, the items that fly: the cap (item 5) gets the arrow and wakes item 4.
INSTANTIATE_TEST_SUITE_P(
    Experiment9, LandingTest,
    ::testing::ValuesIn(In(
        11,
        {
            {.id = 0, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}},
            {.id = 1, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}},
            {.id = 2, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}},
            {.id = 3, .cues = {Sound(13), Effect(6)}, .hint = kStandardHint, .colliders = {kThisItem}},
            {.id = 4, .cues = {Sound(13)}, .narration = 0},
            {.id = 5, .cues = {Sound(13)}, .colliders = {Item(4)}, .animations = {Item(4)}, .arrow = At(-2.35f, -0.4f)},
        })),
    LandingName);

// Experiment 10: effect sound 18, the sparkle, the standard hint; every item but 4 animates. The
// lamp, which nothing drags, has its line instead.
std::vector<Landing> CandlesBeaker() {
  std::vector<Landing> rows;
  for (int id : {0, 1, 2, 3, 4})
    rows.push_back({.id = id,
                    .cues = {Sound(18), Effect(6)},
                    .hint = kStandardHint,
                    .colliders = {kThisItem},
                    .animations = id == 4 ? std::vector<Thing>{} : std::vector<Thing>{kThisItem}});
  rows.push_back({.id = 9, .cues = {Sound(18), Effect(6)}, .narration = 6});
  // The prize lands and the scene's celebration follows.
  rows.push_back({.id = 11, .cues = {Sound(18), Effect(6), Sound(10), {"TaskSound 7"}}});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Experiment10, LandingTest, ::testing::ValuesIn(In(12, CandlesBeaker())), LandingName);

// --- what happens beside or instead of a landing -------------------------------------------

// The door and the clip of experiment 3 bring their pictures as soon as they show.
TEST(ColaFountainItems, DoorAndClipSwitchTheirPicturesAtThePress) {
  Stage stage(5);
  GameController& gc = stage.gc();
  gc.Items2.at(1)->SetActive(true);
  gc.Items2.at(2)->SetActive(false);
  gc.Items2.at(5)->SetActive(false);
  stage.Press(2);
  EXPECT_FALSE(Shown(gc.Items2[1]));
  EXPECT_TRUE(Shown(gc.Items2[2]));
  EXPECT_FALSE(Shown(gc.Items2[5]));
  stage.Press(3);
  EXPECT_TRUE(Shown(gc.Items2[5]));
}

TEST(VinegarSodaItems, TheCapLandingFreesTheScript) {
  Stage stage(11);
  Experment9* bottle = stage.Exp<Experment9>();
  ASSERT_NE(bottle, nullptr);
  bottle->stop = true;
  stage.Press(5);
  stage.Seconds(0.95);
  EXPECT_TRUE(bottle->stop);
  stage.Seconds(0.1);
  EXPECT_FALSE(bottle->stop);
}

// Buttons 6 and 7 of experiment 9 open the close-up with the straw or the clay and fly nothing; the
// object becomes draggable, with a hand hint, one second later.
struct CloseUp {
  int id;
  int part;  // the Items2 entry shown in the close-up
  GameObject* Experment9::*target;
};
void PrintTo(const CloseUp& c, std::ostream* os) { *os << "button " << c.id; }

class CloseUpTest : public ::testing::TestWithParam<CloseUp> {};

TEST_P(CloseUpTest, OpensWithoutAFlightAndTheObjectIsDraggableOneSecondLater) {
  Stage stage(11);
  GameController& gc = stage.gc();
  GameObject* target = stage.Exp<Experment9>()->*GetParam().target;
  ASSERT_TRUE(target && target->collider());
  GameObject* popup = gc.Items2.at(1);
  popup->SetActive(false);
  if (popup->animator()) popup->animator()->SetEnabled(false);
  std::vector<Vec3> items;
  for (GameObject* o : gc.Items) items.push_back(o ? o->position() : Vec3{});

  stage.Press(GetParam().id);
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5"));
  EXPECT_FALSE(Shown(gc.Btn[GetParam().id]));
  EXPECT_TRUE(Shown(popup));
  if (popup->animator()) {
    EXPECT_TRUE(popup->animator()->enabled());
    EXPECT_EQ(popup->animator()->CurrentState(), popup->animator()->Data().initial);
  }
  EXPECT_TRUE(Shown(gc.Items2.at(GetParam().part)));
  stage.Seconds(0.95);
  EXPECT_FALSE(target->collider()->enabled);
  EXPECT_FALSE(gc.isActive);
  stage.Seconds(0.1);
  EXPECT_TRUE(target->collider()->enabled);
  EXPECT_TRUE(gc.isActive);
  EXPECT_THAT(gc.indicatorPos1, Near(1.34f, 0.56f));
  for (size_t i = 0; i < gc.Items.size(); ++i)
    if (gc.Items[i]) {
      EXPECT_THAT(gc.Items[i]->position(), Near(items[i].x, items[i].y)) << "Items[" << i << "] moved";
    }
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5"));
}

INSTANTIATE_TEST_SUITE_P(VinegarSoda, CloseUpTest,
                         ::testing::Values(CloseUp{6, 2, &Experment9::straw}, CloseUp{7, 5, &Experment9::clay}),
                         [](const auto& info) { return info.param.id == 6 ? "Straw" : "Clay"; });

// Button 8 flies item 6 to its place and item 0 aside; button 9 appears when item 6 is there.
TEST(VinegarSodaItems, Button8MovesItems6And0ThenOpensButton9) {
  Stage stage(11);
  GameController& gc = stage.gc();
  gc.Btn.at(9)->SetActive(false);
  stage.Press(8);
  EXPECT_TRUE(Shown(gc.Items.at(6)));
  stage.Seconds(0.95);
  EXPECT_FALSE(Shown(gc.Btn[9]));
  stage.Seconds(0.1);
  EXPECT_THAT(gc.Items[6]->position(), Near(-1.9f, -1.83f));
  EXPECT_THAT(gc.Items[0]->position(), Near(2.5f, -1.4f)) << "aside, still on the mat";
  EXPECT_TRUE(Shown(gc.Btn[9]));
  stage.Seconds(0.35);  // the animation of button 8's row lays the arrow on the right
  EXPECT_TRUE(Shown(gc.arrowIndicator));
  EXPECT_THAT(gc.arrowIndicator->localPosition(), Near(2.53f, 2.5f));
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5"));
}

// Button 9 pours for 1 + 6 + 1 s: item 7 flies in, pours into item 6 while loop 11 plays, flies back;
// only then the narration line starts.
TEST(VinegarSodaItems, Button9PoursForEightSecondsBeforeItsLine) {
  Stage stage(11);
  GameController& gc = stage.gc();
  GameObject* jug = gc.Items.at(7);
  GameObject* flow = jug->GetChild(0);
  GameObject* level = gc.Items.at(6)->GetChild(0);
  ASSERT_TRUE(flow && flow->particles() && level);
  const std::string before = gc.TextScript->MyAutoType;
  const std::string line = gc.text.at(4)->text;
  ASSERT_NE(before, line);
  flow->SetActive(true);

  stage.Press(9);
  stage.Seconds(0.95);
  EXPECT_EQ(flow->particles()->PlayCount(), 0);
  stage.Seconds(0.1);
  EXPECT_THAT(jug->position(), Near(-3.09f, 1.34f));
  EXPECT_EQ(flow->particles()->PlayCount(), 1);
  EXPECT_THAT(stage.Cues(), ElementsAre("OneShotSound 5", "AudioSourceLoop 11 true"));
  stage.Seconds(5.9);  // 6.95 s
  EXPECT_TRUE(Shown(flow));
  EXPECT_LT(level->localScale().x, 1);
  stage.Seconds(0.1);  // 7.05 s
  EXPECT_FALSE(Shown(flow));
  EXPECT_THAT(level->localScale(), Near(1, 1));
  EXPECT_THAT(stage.Cues(),
              ElementsAre("OneShotSound 5", "AudioSourceLoop 11 true", "AudioSourceLoop 11 false", "TaskSound 0"));
  stage.Seconds(0.9);  // 7.95 s
  EXPECT_EQ(gc.TextScript->MyAutoType, before);
  stage.Seconds(0.1);  // 8.05 s
  EXPECT_THAT(jug->position(), Near(4.6f, -2.3f)) << "back on its tray";
  EXPECT_EQ(gc.TextScript->MyAutoType, line);
  EXPECT_TRUE(gc.isCharacter);
}

// Every index the item collection reads in a scene is within the entries ListMinimum asks of it: with
// each list cut to its minimum, every item button of the scene still finds what its landing uses.
class ListMinimumTest : public ::testing::TestWithParam<int> {};

TEST_P(ListMinimumTest, CoversEveryItemButtonOfTheScene) {
  const int scene = GetParam();
  Stage stage(scene);
  GameController& gc = stage.gc();
  const std::string prefix = "GameController." + Operation(scene) + "(";
  std::vector<Button*> buttons;
  for (GameObject* b : gc.Btn)
    if (b && b->button() && b->button()->bindingText.rfind(prefix, 0) == 0) buttons.push_back(b->button());
  ASSERT_FALSE(buttons.empty());
  gc.Items.resize(gc.ListMinimum("Items"));
  gc.pos.resize(gc.ListMinimum("pos"));
  gc.Btn.resize(gc.ListMinimum("Btn"));
  gc.indePos.resize(gc.ListMinimum("indePos"));
  gc.rot.resize(gc.ListMinimum("rot"));
  gc.pos1.resize(gc.ListMinimum("pos1"));
  gc.Items2.resize(gc.ListMinimum("Items2"));
  gc.text.resize(gc.ListMinimum("text"));
  Debug::Clear();
  for (Button* b : buttons) {
    b->onClick();
    stage.Seconds(1.1);
  }
  stage.Seconds(8);  // the longest landing chain
  for (const std::string& w : Debug::Warnings()) EXPECT_EQ(w.find("is not in the scene"), std::string::npos) << w;
}

INSTANTIATE_TEST_SUITE_P(EveryExperiment, ListMinimumTest, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return Operation(info.param); });

}  // namespace
}  // namespace tl
