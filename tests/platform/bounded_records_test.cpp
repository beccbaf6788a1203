// The records kept for tests and dumps (calls, log lines, warnings, recorded sounds) stay bounded
// in a long run: the newest are kept in order and the dropped ones are counted until a clear.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game.h"
#include "experiments/04_bottle_car/bottle_car.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/call_log.h"
#include "platform/core/log.h"

namespace tl {
namespace {

struct Kept {
  const char* name;
  size_t cap;
  std::function<void(int)> add;         // adds the record numbered i
  std::function<size_t()> size;         // records kept
  std::function<std::string()> oldest;  // the first kept record, as its number's text
  std::function<std::string()> newest;
  std::function<size_t()> dropped;
  std::function<void()> clear;
};

CallLog g_calls;
RecordingAudio g_audio;

const Kept kKept[] = {
    {"Calls", CallLog::kMaxRecords, [](int i) { g_calls.Add("OneShotSound", {std::to_string(i)}); },
     [] { return g_calls.Records().size(); }, [] { return g_calls.Records().front().args[0]; },
     [] { return g_calls.Records().back().args[0]; }, [] { return g_calls.Dropped(); }, [] { g_calls.Clear(); }},
    {"LogLines", Debug::kMaxLines, [](int i) { Debug::Log(std::to_string(i)); }, [] { return Debug::Lines().size(); },
     [] { return Debug::Lines().front(); }, [] { return Debug::Lines().back(); }, [] { return Debug::DroppedLines(); },
     [] { Debug::Clear(); }},
    {"Sounds", RecordingAudio::kMaxEvents, [](int i) { g_audio.PlayOneShot(i, g_audio.LoadClip("fx/01.wav")); },
     [] { return g_audio.Events().size(); }, [] { return std::to_string(g_audio.Events().front().channel); },
     [] { return std::to_string(g_audio.Events().back().channel); }, [] { return g_audio.Dropped(); },
     [] { g_audio.Clear(); }},
};

class BoundedRecords : public ::testing::TestWithParam<Kept> {};

TEST_P(BoundedRecords, KeepTheNewestUpToTheCapAndCountTheRest) {
  const Kept& k = GetParam();
  k.clear();
  for (size_t i = 0; i < k.cap; ++i) k.add(static_cast<int>(i));
  EXPECT_EQ(k.size(), k.cap) << "all kept up to the cap";
  EXPECT_EQ(k.dropped(), 0u);

  const int total = static_cast<int>(k.cap * 3 + 7);
  for (int i = static_cast<int>(k.cap); i < total; ++i) k.add(i);
  EXPECT_LE(k.size(), k.cap);
  EXPECT_GE(k.size(), k.cap / 2) << "a trim keeps most of the records";
  EXPECT_EQ(k.size() + k.dropped(), static_cast<size_t>(total)) << "every record kept or counted";
  EXPECT_EQ(k.newest(), std::to_string(total - 1));
  EXPECT_EQ(k.oldest(), std::to_string(k.dropped())) << "the oldest go first, the rest in order";

  k.clear();
  EXPECT_EQ(k.size(), 0u);
  EXPECT_EQ(k.dropped(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lists, BoundedRecords, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

// The state dump names the dropped counts only when something was dropped.
TEST(BoundedRecordsDump, SaysHowManyCallsAndLinesWereDropped) {
  Debug::Clear();
  Game game(GameSetup{});
  game.Start(1);
  game.Frame();
  EXPECT_FALSE(game.State().contains("callsDropped"));
  EXPECT_FALSE(game.State().contains("logDropped"));
  for (size_t i = 0; i <= CallLog::kMaxRecords; ++i) game.calls().Add("OneShotSound", {"1"});
  for (size_t i = 0; i <= Debug::kMaxLines; ++i) Debug::Log("line");
  const nlohmann::json s = game.State();
  ASSERT_TRUE(s.contains("callsDropped") && s.contains("logDropped"));
  EXPECT_EQ(s["calls"].size(), game.calls().Records().size());
  EXPECT_EQ(s["callsDropped"].get<size_t>(), game.calls().Dropped());
  EXPECT_EQ(s["log"].size(), Debug::Lines().size());
  EXPECT_EQ(s["logDropped"].get<size_t>(), Debug::DroppedLines());
  Debug::Clear();
}

// A run that keeps no records (a player's run without --state) plays the same and keeps
// nothing, while the loops it plays are still known; warnings are kept either way.
TEST(BoundedRecordsDump, ARunWithoutRecordsKeepsNone) {
  Debug::Clear();
  for (bool keep : {true, false}) {
    GameSetup setup;
    setup.keepRecords = keep;
    Game game(std::move(setup));
    game.Start(1);
    game.Seconds(1);
    game.engine().RequestSceneLoad(6);
    game.Seconds(2);
    game.engine().FindScript<Experment4>()->CarRace();  // its loop and sounds
    game.Seconds(1);
    Debug::Warn("kept");
    SCOPED_TRACE(keep ? "keeping" : "not keeping");
    EXPECT_EQ(game.calls().Records().empty(), !keep);
    EXPECT_EQ(game.recordedAudio()->Events().empty(), !keep);
    EXPECT_EQ(Debug::Lines().empty(), !keep);
    EXPECT_FALSE(Debug::Warnings().empty());
    std::string looping;
    for (GameObject* o : game.engine().AllObjects())
      if (o->audio()) looping += game.recordedAudio()->LoopingOn(o->audio()->channel);
    EXPECT_NE(looping, "") << "the race's loop plays";
    Debug::Clear();
  }
  Game after{GameSetup{}};  // the next run keeps its lines again
  Debug::Log("again");
  EXPECT_EQ(Debug::Lines().size(), 1u);
  Debug::Clear();
}

}  // namespace
}  // namespace tl
