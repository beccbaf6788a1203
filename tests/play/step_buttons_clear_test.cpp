// The step buttons (the trophy among them) stand where a child sees them whole and where they
// hide nothing: every time one shows in a kept script, its picture with its pulse ring at its
// largest lies inside the view and covers no shown picture of the experiment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/game.h"
#include "framework/game_controller.h"
#include "support/experiments.h"
#include "support/kept_script.h"
#include "support/scene_boxes.h"

namespace tl {
namespace {

constexpr float kPulse = 1.12f;  // the ring's largest scale in the step button's pulse
const Rect kView{-7.5f, -5.0f, 7.5f, 5.0f, false};

Rect Grown(Rect r, float by) { return {r.minX - by, r.minY - by, r.maxX + by, r.maxY + by, false}; }

// The button with its ring at its largest.
Rect PulseBox(const GameObject& button) {
  Rect box = SpriteBox(button);
  for (const GameObject* c : button.children()) {
    if (!c->sprite()) continue;
    const Rect ring = SpriteBox(*c);
    const Vec2 at = ring.Center(), half{ring.Size().x * kPulse / 2, ring.Size().y * kPulse / 2};
    box = {std::min(box.minX, at.x - half.x), std::min(box.minY, at.y - half.y), std::max(box.maxX, at.x + half.x),
           std::max(box.maxY, at.y + half.y), false};
  }
  return box;
}

// What a shown step button may lie over: the room's walls, floor and table (the large pictures of
// the background, not its shelves and glassware), the controls and the narrator.
bool Ours(const GameObject* o, const GameController& gc, const Engine& engine) {
  if (o->image() && o->image()->fullScreen) return true;
  if (o->sprite()->layer == DrawLayer::Background) {
    const Vec2 size = SpriteBox(*o).Size();
    if (size.x > 6 || (size.x > 3 && size.y > 3)) return true;
  }
  if (o->sprite()->layer == DrawLayer::Overlay) return true;  // the bubble, hints, cards, navigation
  for (const GameObject* b : gc.Btn)
    if (Within(o, b)) return true;
  for (const GameObject* c : gc.character)
    if (Within(o, c)) return true;
  (void)engine;
  return false;
}

std::vector<std::string> Faults(const std::string& name) {
  const KeptScript script = ReadKeptScript(name);
  Game game{GameSetup{}};
  game.Start(script.scene);
  std::map<const GameObject*, int> shownSince;  // each showing is looked at once, grown
  std::set<std::string> faults;
  ReplayKeptScript(game, script, [&](int f, double) {
    const GameController* gc = game.engine().FindScript<GameController>();
    if (!gc) return;
    for (size_t i = 0; i < gc->Btn.size(); ++i) {
      const GameObject* b = gc->Btn[i];
      if (!b || !SpriteShown(*b) || !b->button() || !b->button()->interactable) {
        shownSince.erase(b);
        continue;
      }
      const int since = shownSince.try_emplace(b, f).first->second;
      if (f - since != 60) continue;  // a second after it shows, grown to its size
      const Rect box = PulseBox(*b);
      std::ostringstream at;
      at << name << " frame " << f << ", step button " << i << " at (" << b->position().x << ", " << b->position().y
         << "): ";
      if (box.minX < kView.minX || box.maxX > kView.maxX || box.minY < kView.minY || box.maxY > kView.maxY)
        faults.insert(at.str() + "its pulse leaves the view");
      for (const GameObject* o : game.engine().AllObjects())
        if (SpriteShown(*o) && !Ours(o, *gc, game.engine()) && Grown(box, -0.05f).Intersects(SpriteBox(*o)))
          faults.insert(at.str() + "covers " + o->Path());
    }
  });
  return {faults.begin(), faults.end()};
}

class StepButtonsClear : public ::testing::TestWithParam<Played> {};

TEST_P(StepButtonsClear, EachShowsWholeAndHidesNothing) {
  EXPECT_THAT(Faults(GetParam().name), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Experiments, StepButtonsClear, ::testing::ValuesIn(PlayedExperiments()));

}  // namespace
}  // namespace tl
