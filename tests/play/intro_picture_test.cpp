// The intro's picture of every experiment: what the child will build, stood on the popup's stage
// from the pictures of the scene's own parts, so it can never show another apparatus.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/game.h"
#include "support/experiments.h"

namespace tl {
namespace {

class EveryIntro : public ::testing::TestWithParam<int> {};

TEST_P(EveryIntro, ThePictureIsBuiltFromTheScenesOwnPartsInsideTheStage) {
  Game game{GameSetup{}};
  game.Start(GetParam());
  game.Frames(40);  // the popup has opened
  const GameObject* stage = game.engine().FindById("popup/picture");
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->activeInHierarchy());

  std::set<std::string> sceneParts;
  for (const GameObject* o : game.engine().AllObjects())
    if (o->sprite() && !o->id().starts_with("popup/")) sceneParts.insert(o->sprite()->image);

  const Vec2 at = stage->position().xy();
  const Vec2 half{stage->sprite()->size.x / 2, stage->sprite()->size.y / 2};
  int parts = 0;
  for (const GameObject* part : stage->children()) {
    ASSERT_NE(part->sprite(), nullptr) << part->Path();
    ++parts;
    EXPECT_EQ(sceneParts.count(part->sprite()->image), 1u) << part->sprite()->image << " is no part of this scene";
    const Vec2 p = part->position().xy();
    EXPECT_LE(std::abs(p.x - at.x), half.x) << part->Path() << " off the stage";
    EXPECT_LE(std::abs(p.y - at.y), half.y) << part->Path() << " off the stage";
    EXPECT_GT(part->sprite()->order, stage->sprite()->order) << part->Path() << " behind the stage";
  }
  EXPECT_GT(parts, 0) << "the stage holds the apparatus";
}

INSTANTIATE_TEST_SUITE_P(Experiments, EveryIntro, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
}  // namespace tl
