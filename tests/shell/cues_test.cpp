// The named cues against what the services object really holds at each index: the effect-sound
// recipes, the spoken task lines and the particle presets of the game-manager prefab. A clip or
// preset renumbered without its name catches here instead of playing the wrong sound.
#include "shell/cues.h"
#include "support/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tl {
namespace {

using ::testing::HasSubstr;

std::string Index2(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", i);
  return buf;
}

// The first line of a recipe says what the clip is.
std::string RecipeTitle(int i) {
  std::istringstream in(ReadWholeFile(TL_SOURCE_ASSETS "/audio/fx/" + Index2(i) + ".txt"));
  std::string line;
  std::getline(in, line);
  return line;
}

nlohmann::json GameManagerFields() {
  const auto prefab = nlohmann::json::parse(ReadWholeFile(TL_SOURCE_ASSETS "/scenes/prefabs/game-manager.json"));
  return prefab.at("root").at("scripts").at(0).at("fields");
}

struct Named {
  int index;
  const char* word;  // a word the clip's description, the line or the preset name holds
};

TEST(Cues, EffectSoundsAreTheClipsTheirNamesSay) {
  const Named cases[] = {
      {sfx::Scissors, "scissors"}, {sfx::Saw, "saw"},          {sfx::Pop, "button press"},
      {sfx::DroneWhirr, "drone"},  {sfx::MotorWhirr, "motor"}, {sfx::Rattle, "shaking"},
      {sfx::Zap, "spark"},         {sfx::Fanfare, "fanfare"},  {sfx::Pouring, "pouring"},
      {sfx::Whoosh, "flies onto"}, {sfx::Ding, "ding"},        {sfx::Arpeggio, "finished"},
      {sfx::Squish, "glue"},       {sfx::Drill, "drill"},      {sfx::Tape, "tape"},
      {sfx::Lighter, "lighter"},   {sfx::Typing, "typing"},    {sfx::CandlesOut, "candles going out"},
      {sfx::Wheee, "balloon"},     {sfx::Bonk, "bumps"},       {sfx::EnginePurr, "car race"},
  };
  for (const Named& c : cases) EXPECT_THAT(RecipeTitle(c.index), HasSubstr(c.word)) << "sfx index " << c.index;
  EXPECT_EQ(GameManagerFields().at("audioClip").size(), static_cast<size_t>(sfx::kCount));
}

TEST(Cues, TaskLinesAreTheWordsTheirNamesSay) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(TL_SOURCE_ASSETS "/audio/task_lines.txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), static_cast<size_t>(task::kCount));
  const Named cases[] = {{task::WellDone, "Well done"}, {task::LetsStart, "start"}, {task::YouDidIt, "did it"},
                         {task::DragIt, "drag it"},     {task::WowLook, "look at"}, {task::Brilliant, "Brilliant"}};
  for (const Named& c : cases) EXPECT_THAT(lines[c.index], HasSubstr(c.word)) << "task index " << c.index;
  EXPECT_EQ(GameManagerFields().at("taskSound").size(), static_cast<size_t>(task::kCount));
}

TEST(Cues, ParticleEffectsAreThePresetsTheirNamesSay) {
  const auto prefab = nlohmann::json::parse(ReadWholeFile(TL_SOURCE_ASSETS "/scenes/prefabs/game-manager.json"));
  const auto& fields = GameManagerFields();
  ASSERT_EQ(fields.at("paricleSystem").size(), static_cast<size_t>(fx::kCount));
  // The list names effect objects by id; each object names its preset.
  auto presetOf = [&](int i) -> std::string {
    const std::string id = fields.at("paricleSystem").at(i);
    for (const auto& child : prefab.at("root").at("children"))
      if (child.value("id", "") == "effects")
        for (const auto& e : child.at("children"))
          if (e.at("id") == id) return e.at("particles").at("preset");
    return "";
  };
  const Named cases[] = {{fx::Bubbles, "bubbles"},  {fx::Fizz, "fizz"},          {fx::TapStars, "tap-stars"},
                         {fx::TapDots, "tap-dots"}, {fx::ColaFoam, "cola-foam"}, {fx::Eruption, "eruption"},
                         {fx::Sparkle, "sparkle"},  {fx::SteamPuff, "steam"},    {fx::BulbSparks, "bulb-sparks"},
                         {fx::Confetti, "confetti"}};
  for (const Named& c : cases) EXPECT_THAT(presetOf(c.index), HasSubstr(c.word)) << "fx index " << c.index;
}

}  // namespace
}  // namespace tl
