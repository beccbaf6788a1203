// What a child sees when an experiment is done: nothing lost off the screen (a cap that fell
// through the table, a ball that flew away), and no drop ring still asking for something.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

const Rect kView{-7.5f, -5.0f, 7.5f, 5.0f, false};

// Pictures that ask the child to put something there.
bool AsksForADrop(const GameObject& o) {
  const std::string& image = o.sprite()->image;
  return image == "framework/target_ring" || image.ends_with("/tool_spot");
}

struct Ending {
  std::vector<std::string> lost, asking;
};

Ending AtTheEnd(const std::string& name) {
  const KeptScript script = ReadKeptScript(name);
  Game game{GameSetup{}};
  game.Start(script.scene);
  ReplayKeptScript(game, script, nullptr);
  const GameController* gc = game.engine().FindScript<GameController>();
  // The narrator waits below the view between lines.
  const auto narrator = [&](const GameObject* o) {
    for (const GameObject* c : gc ? gc->character : std::vector<GameObject*>{})
      if (Within(o, c)) return true;
    return false;
  };
  Ending e;
  for (const GameObject* o : game.engine().AllObjects()) {
    if (!SpriteShown(*o) || o->sprite()->layer == DrawLayer::Background || narrator(o)) continue;
    const Rect box = SpriteBox(*o);
    std::ostringstream at;
    at << o->Path() << " at (" << box.Center().x << ", " << box.Center().y << ")";
    if (!box.Intersects(kView)) e.lost.push_back(at.str());
    if (AsksForADrop(*o)) e.asking.push_back(at.str());
  }
  return e;
}

class TidyTable : public ::testing::TestWithParam<Played> {};

TEST_P(TidyTable, AtTheCardNothingIsLostAndNoDropRingIsLeft) {
  const Ending e = AtTheEnd(GetParam().name);
  EXPECT_THAT(e.lost, ::testing::IsEmpty()) << "drawn outside the view";
  EXPECT_THAT(e.asking, ::testing::IsEmpty()) << "drop rings and spots still shown";
}

INSTANTIATE_TEST_SUITE_P(Experiments, TidyTable, ::testing::ValuesIn(PlayedExperiments()));

}  // namespace
}  // namespace tl
