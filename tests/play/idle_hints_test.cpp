// Every kept input script cut at each of its presses and left idle for 10 s from there: the hand
// hint must show on a drawn, touchable thing that the cut-off press would have used.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input_script.h"
#include "framework/drag_drop.h"
#include "framework/drag_model.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "play/walkthrough.h"
#include "support/engine_fixture.h"
#include "support/experiments.h"

namespace tl {
namespace {

constexpr double kIdleSeconds = 10;
// How far the hand may start or end off the press point, or off what the press would use.
constexpr float kReach = 0.75f;

std::vector<ScriptedEvent> ReadScript(const std::string& name) {
  const std::string path = TestDataDir() + "/play/" + name + ".input";
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptedEvent> script;
  std::string error;
  EXPECT_TRUE(ParseInputScript(text.str(), path, script, error)) << error;
  return script;
}

bool Drawn(const GameObject* o) {
  if (!o->activeInHierarchy()) return false;
  if (o->sprite() && o->sprite()->enabled && o->sprite()->color.a > 0) return true;
  for (const GameObject* c : o->children())
    if (Drawn(c)) return true;
  return false;
}

bool IsControl(const GameObject* o) {
  return o->activeInHierarchy() && o->button() && o->button()->interactable && o->sprite();
}

Rect Grown(Rect r, float by) { return r.empty ? r : Rect{r.minX - by, r.minY - by, r.maxX + by, r.maxY + by, false}; }

// A drag tool that a press on its collider would take.
bool IsTool(const GameObject* o) {
  const DragDrop* tool = o->GetScript<DragDrop>();
  return tool && tool->allowToDrag && o->name() == tool->Obj_Name;
}

// Whether p lies on (or within `by` of) what a press there would use: an object the drag model
// would pick, a drag tool, or a shown control.
bool Near(const GameObject* o, const DragScript* drag, Vec2 p, float by) {
  if (IsControl(o)) return OffSprite(*o, p) <= by;
  return ((drag && drag->Pickable(o)) || IsTool(o)) && Drawn(o) && Grown(TouchArea(o), by).Contains(p);
}

// The game as the kept script has played it up to one of its presses, and the judgement of the
// hint after the idle time from there.
class IdleCut {
 public:
  IdleCut(const Played& played, const std::vector<ScriptedEvent>& script, size_t press) : press_(script[press].world) {
    Debug::Clear();
    game_ = std::make_unique<Game>(GameSetup{});
    game_->Start(played.scene);
    double elapsed = 0;
    for (size_t next = 0; script[press].time > elapsed + Game::kDt + 1e-9;) {
      std::vector<InputEvent> events;
      elapsed += Game::kDt;
      for (; next < press && script[next].time <= elapsed + 1e-9; ++next)
        events.push_back({script[next].type, 0, game_->engine().WorldToScreen(script[next].world)});
      game_->Frame(events, Game::kDt);
    }
    at_ = elapsed;
    gc_ = game_->engine().FindScript<GameController>();
    drag_ = game_->engine().FindScript<DragScript>();
    for (GameObject* o : game_->engine().AllObjects())
      if (Near(o, drag_, press_, 0)) used_.push_back(o);
  }

  void Idle(double seconds) { game_->Seconds(seconds); }
  // One touch, a frame per event: down at path[0], a move to each further point, up.
  void Touch(const std::vector<Vec2>& path) {
    Engine& e = game_->engine();
    game_->Frame({{InputEvent::Type::PointerDown, 0, e.WorldToScreen(path.front())}}, Game::kDt);
    for (size_t i = 1; i < path.size(); ++i)
      game_->Frame({{InputEvent::Type::PointerMove, 0, e.WorldToScreen(path[i])}}, Game::kDt);
    game_->Frame({{InputEvent::Type::PointerUp, 0, e.WorldToScreen(path.back())}}, Game::kDt);
  }
  GameController& controller() { return *gc_; }
  Engine& engine() { return game_->engine(); }
  double at() const { return at_; }
  Vec2 press() const { return press_; }
  bool usesNothing() const { return used_.empty(); }

  // Empty when the hand shows from a drawn, touchable thing and starts or ends at the press, or
  // on what the press would have used; otherwise what is wrong.
  std::string Judge() {
    GameObject* hand = gc_ ? gc_->handIndicator : nullptr;
    if (!hand || !hand->activeInHierarchy() || !gc_->isActive) return "no hand hint shows";
    const Vec2 from = gc_->indicatorPos1.xy(), to = gc_->movePos.xy();
    std::ostringstream where;
    where << "the hand goes from (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
    bool touchable = false;
    for (GameObject* o : game_->engine().AllObjects()) touchable = touchable || Near(o, drag_, from, 0.5f);
    if (!touchable) return where.str() + ", starting on nothing drawn to touch";
    auto onUse = [&](Vec2 p) {
      if (std::hypot(p.x - press_.x, p.y - press_.y) <= kReach) return true;
      for (const GameObject* u : used_)
        if (Near(u, drag_, p, kReach)) return true;
      return false;
    };
    if (!onUse(from) && !onUse(to)) return where.str() + ", away from the press and what it would use";
    return "";
  }

 private:
  std::unique_ptr<Game> game_;
  GameController* gc_ = nullptr;
  DragScript* drag_ = nullptr;
  Vec2 press_;
  double at_ = 0;
  std::vector<GameObject*> used_;
};

std::vector<size_t> Presses(const std::vector<ScriptedEvent>& script) {
  std::vector<size_t> presses;
  for (size_t i = 0; i < script.size(); ++i)
    if (script[i].type == InputEvent::Type::PointerDown) presses.push_back(i);
  return presses;
}

class IdleAtEveryPress : public ::testing::TestWithParam<Played> {};

TEST_P(IdleAtEveryPress, TheHandShowsWhatThatPressWouldUse) {
  const std::vector<ScriptedEvent> script = ReadScript(GetParam().name);
  const std::vector<size_t> presses = Presses(script);
  ASSERT_FALSE(presses.empty());
  int unjudged = 0;
  for (size_t k = 0; k < presses.size(); ++k) {
    IdleCut cut(GetParam(), script, presses[k]);
    // A press on nothing the game offers as a step (the race's steering and retry, which its
    // script reads itself while the race runs) has no thing for a hint to show.
    if (cut.usesNothing()) {
      ++unjudged;
      continue;
    }
    cut.Idle(kIdleSeconds);
    const std::string wrong = cut.Judge();
    EXPECT_EQ(wrong, "") << "idle from press " << k + 1 << " of " << presses.size() << " (at " << cut.at() << " s, on ("
                         << cut.press().x << ", " << cut.press().y << "))";
  }
  EXPECT_LT(unjudged, static_cast<int>(presses.size())) << "no press used a step the game offers";
}

std::string CaseName(const ::testing::TestParamInfo<Played>& info) { return info.param.name.substr(3); }
INSTANTIATE_TEST_SUITE_P(Experiments, IdleAtEveryPress, ::testing::ValuesIn(PlayedExperiments()), CaseName);

// The judgement on one cut (the cola fountain's red trigger) with the hint spoilt in the ways a
// missing or misplaced hint shows: each must be caught.
struct Spoilt {
  const char* name;
  std::function<void(GameController&)> spoil;
  const char* caught;  // part of the judgement; "" for the hint as it is
};
void PrintTo(const Spoilt& s, std::ostream* os) { *os << s.name; }

class SpoiltHint : public ::testing::TestWithParam<Spoilt> {};

TEST_P(SpoiltHint, IsCaught) {
  const Played cola = PlayedExperiment("03_cola_fountain");
  const std::vector<ScriptedEvent> script = ReadScript(cola.name);
  const std::vector<size_t> presses = Presses(script);
  ASSERT_FALSE(presses.empty());
  ASSERT_GE(presses.size(), 2u);
  IdleCut cut(cola, script, presses[presses.size() - 2]);  // the red trigger, the press before the prize
  cut.Idle(kIdleSeconds);
  GameController& gc = cut.controller();
  GetParam().spoil(gc);
  const std::string judged = cut.Judge();
  if (std::string(GetParam().caught).empty())
    EXPECT_EQ(judged, "");
  else
    EXPECT_NE(judged.find(GetParam().caught), std::string::npos) << judged;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiltHint,
    ::testing::Values(Spoilt{"AsItIs", [](GameController&) {}, ""},
                      Spoilt{"Hidden", [](GameController& g) { g.handIndicator->SetActive(false); }, "no hand hint"},
                      Spoilt{"StandingStill", [](GameController& g) { g.isActive = false; }, "no hand hint"},
                      Spoilt{"StartingInTheAir",
                             [](GameController& g) {
                               g.indicatorPos1 = {3.0f, 3.8f, 0};
                             },
                             "nothing drawn to touch"},
                      Spoilt{"OnAnotherControl",
                             [](GameController& g) {
                               // The navigation's home control, top left: touchable, but not the trigger.
                               for (GameObject* o : Engine::Current()->AllObjects())
                                 if (IsControl(o) && Drawn(o) && o->position().x < -5 && o->position().y > 3) {
                                   g.indicatorPos1 = o->position();
                                   g.movePos = o->position();
                                   return;
                                 }
                               ADD_FAILURE() << "no control at the top left";
                             },
                             "away from the press"}),
    [](const ::testing::TestParamInfo<Spoilt>& info) { return std::string(info.param.name); });

// A wrong touch while the hand shows the vinegar bottle's cap: the hand is back on the cap within
// 3 s of the finger lifting.
struct WrongTouch {
  const char* name;
  std::vector<Vec2> path;
};
void PrintTo(const WrongTouch& w, std::ostream* os) { *os << w.name; }

class AfterAWrongTouch : public ::testing::TestWithParam<WrongTouch> {};

TEST_P(AfterAWrongTouch, TheHandComesBackWithinThreeSeconds) {
  const Played vinegar = PlayedExperiment("09_vinegar_soda");
  const std::vector<ScriptedEvent> script = ReadScript(vinegar.name);
  const std::vector<size_t> presses = Presses(script);
  ASSERT_GE(presses.size(), 19u);
  IdleCut cut(vinegar, script, presses[18]);  // the cap, to be dragged onto the bottle
  ASSERT_FALSE(cut.usesNothing());
  cut.Idle(kIdleSeconds);
  ASSERT_EQ(cut.Judge(), "") << "before the wrong touch";
  cut.Touch(GetParam().path);
  cut.Idle(3.0);
  EXPECT_EQ(cut.Judge(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterAWrongTouch,
                         ::testing::Values(WrongTouch{"TapBesideEverything", {{3.0f, 3.8f}}},
                                           WrongTouch{"TapOnTheRoomWall", {{-3.5f, 1.0f}}},
                                           WrongTouch{"CapLetGoAwayFromTheBottle",
                                                      {{-2.35f, -1.6f}, {0.5f, 1.5f}, {4.0f, 3.0f}}}),
                         [](const ::testing::TestParamInfo<WrongTouch>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
