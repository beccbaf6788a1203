// The services object's sounds and particle effects by index, over the menu's real template and a
// sound device that records what it is asked to play, after a scene load it has to survive.
#include "shell/game_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/game.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "shell/scene_flow.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A sound device that plays nothing and writes down every request.
class RecordingAudio final : public AudioBackend {
 public:
  // One call the engine made on the device. The defaulted equality compares kind, channel and clip
  // together, so ElementsAre can check whole requests in order.
  struct Request {
    std::string what;  // "oneshot", "loop", "stop"
    int channel;
    ClipId clip;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;

  ClipId LoadClip(const std::string& path) override {
    // The new id is worked out before the insertion, so the first path gets 1, the second 2, and
    // so on. A path asked for again keeps the id it has, since try_emplace leaves an existing
    // entry alone. No loaded clip gets 0.
    auto [it, added] = ids_.try_emplace(path, static_cast<ClipId>(ids_.size() + 1));
    return it->second;
  }
  void PlayOneShot(int channel, ClipId clip) override { requests.push_back({"oneshot", channel, clip}); }
  void PlayLoop(int channel, ClipId clip) override { requests.push_back({"loop", channel, clip}); }
  // A stop names no clip; the 0 stands in its place and cannot be mistaken for a loaded clip,
  // whose ids start at 1.
  void StopChannel(int channel) override { requests.push_back({"stop", channel, 0}); }

 private:
  std::map<std::string, ClipId> ids_;
};

void PrintTo(const RecordingAudio::Request& r, std::ostream* os) {
  *os << r.what << " channel " << r.channel << " clip " << r.clip;
}

class GameManagerTest : public ::testing::Test {
 protected:
  // Logged lines and run state are reached through static calls and outlive a single test, so they
  // are reset before the engine is built. A failed ASSERT in here ends the set-up and gtest then
  // skips the test body, so the tests use gm_ without checking it for null.
  void SetUp() override {
    Debug::Clear();
    RunState::ResetAll();
    EngineConfig config;
    config.sceneDir = std::string(TL_SOURCE_ASSETS) + "/scenes";
    config.particleDir = std::string(TL_SOURCE_ASSETS) + "/particles";
    config.generatedDir = TL_GENERATED_ASSETS;
    config.loadAudio = true;  // clips get distinct ids from the recording device
    engine_ = std::make_unique<Engine>(config, registry_, settings_, audio_);
    // The menu makes the services object; the selection scene then replaces the menu, so every
    // channel and effect used below has come through a scene load.
    engine_->LoadSceneNow(1);
    engine_->Frame(Game::kDt, {});
    // The request is carried out during the next Frame, which is why the scene index is checked
    // after that frame and gm_ is fetched only then.
    engine_->RequestSceneLoad(2);
    engine_->Frame(Game::kDt, {});
    ASSERT_EQ(engine_->ActiveSceneIndex(), 2);
    gm_ = GameManager::Instance();
    ASSERT_NE(gm_, nullptr);
    // The two scene loads may have left requests and call records; clearing both lets the tests
    // compare exact lists. Warnings are not cleared here, so a test that expects none, or exactly
    // one, also fails on a warning from the loads.
    audio_.requests.clear();
    engine_->callLog().Clear();
  }

  // The device's id for the clip at this index of the list. An index outside the list makes at()
  // throw; a negative one turns into a huge size_t and throws too.
  ClipId Effect(int i) const { return gm_->audioClip.at(static_cast<size_t>(i)).id; }
  ClipId Task(int i) const { return gm_->taskSound.at(static_cast<size_t>(i)).id; }
  // Climbs from o itself through its parents, so the services object counts as inside; a null o
  // gives false.
  bool InServices(const GameObject* o) const {
    for (; o; o = o->parent())
      if (o == gm_->gameObject()) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse, so the registry, settings and sound
  // device exist before the engine that is given them and outlast it. Keep engine_ below them.
  ScriptRegistry registry_ = MakeScriptRegistry();
  Settings settings_{MakeMemoryStorage()};
  RecordingAudio audio_;
  std::unique_ptr<Engine> engine_;
  GameManager* gm_ = nullptr;
};

TEST_F(GameManagerTest, ChannelsAndEffectsAreTheServicesOwnAfterASceneLoad) {
  for (AudioSource* channel : {gm_->oneShotSound, gm_->task, gm_->audioSource, gm_->fireAudio})
    ASSERT_NE(channel, nullptr);
  std::vector<int> channels{gm_->oneShotSound->channel, gm_->task->channel, gm_->audioSource->channel,
                            gm_->fireAudio->channel};
  // std::unique drops only neighbouring equals, so the channels are sorted first: 3, 1, 3, 2
  // becomes 1, 2, 3, 3 and unique then returns a position before the end. With no repeat it
  // returns the end itself.
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(std::unique(channels.begin(), channels.end()), channels.end()) << "two roles share a channel";
  for (ParticleEffect* effect : gm_->paricleSystem) {
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(InServices(effect->Owner())) << effect->Owner()->Path() << " is not under the kept services object";
  }
  // The loop tests tell a replaced loop from the first by these two ids; if they were equal, those
  // tests would prove nothing.
  EXPECT_NE(Effect(6), Effect(7));
}

TEST_F(GameManagerTest, OneShotsInOneFrameAllSound) {
  // Clip 5 is asked for twice with no frame between: both requests must reach the device, neither
  // merged nor cut off by the next sound, and the task line goes out on its own channel.
  gm_->OneShotSound(5);
  gm_->OneShotSound(5);
  gm_->OneShotSound(13);
  gm_->TaskSound(14);
  const int fx = gm_->oneShotSound->channel, task = gm_->task->channel;
  EXPECT_THAT(audio_.requests, ElementsAre(RecordingAudio::Request{"oneshot", fx, Effect(5)},
                                           RecordingAudio::Request{"oneshot", fx, Effect(5)},
                                           RecordingAudio::Request{"oneshot", fx, Effect(13)},
                                           RecordingAudio::Request{"oneshot", task, Task(14)}));
  ASSERT_EQ(engine_->callLog().Records().size(), 4u);
  for (const CallRecord& r : engine_->callLog().Records()) EXPECT_EQ(r.frame, engine_->FrameCount());
}

// The two loop channels behave alike, each on its own channel.
struct LoopChannel {
  const char* name;
  std::function<void(GameManager&, int, bool)> loop, otherLoop;
  std::function<AudioSource*(GameManager&)> source, other;
};
void PrintTo(const LoopChannel& c, std::ostream* os) { *os << c.name; }

class GameManagerLoop : public GameManagerTest, public ::testing::WithParamInterface<LoopChannel> {
 protected:
  void Loop(int index, bool on) { GetParam().loop(*gm_, index, on); }
  AudioSource& Source() { return *GetParam().source(*gm_); }
  AudioSource& Other() { return *GetParam().other(*gm_); }
};

TEST_P(GameManagerLoop, ASecondLoopReplacesTheFirst) {
  Loop(6, true);
  Loop(7, true);
  const int ch = Source().channel;
  // The list is exact: the second loop goes straight to the same channel, with no stop request in
  // between.
  EXPECT_THAT(audio_.requests, ElementsAre(RecordingAudio::Request{"loop", ch, Effect(6)},
                                           RecordingAudio::Request{"loop", ch, Effect(7)}));
  EXPECT_EQ(Source().clip, Effect(7));
  EXPECT_TRUE(Source().playing);
  EXPECT_TRUE(Source().loop);
  EXPECT_FALSE(Other().playing);
  ASSERT_EQ(engine_->callLog().Records().size(), 2u);
  EXPECT_EQ(engine_->callLog().Records()[1].call, GetParam().name);
  EXPECT_THAT(engine_->callLog().Records()[1].args, ElementsAre("7", "true"));
}

TEST_P(GameManagerLoop, StoppingIgnoresTheIndex) {
  // 6 is the clip that plays, 0 another one in the list, and 99 and -1 lie outside it. Each round
  // starts the loop anew and clears the requests, so a single stop is what remains; the last check
  // shows that even the bad indices raise no warning when stopping.
  for (int index : {6, 0, 99, -1}) {
    Loop(6, true);
    audio_.requests.clear();
    Loop(index, false);
    EXPECT_THAT(audio_.requests, ElementsAre(RecordingAudio::Request{"stop", Source().channel, 0}))
        << "index " << index;
    EXPECT_FALSE(Source().playing) << "index " << index;
    EXPECT_FALSE(Source().loop) << "index " << index;
  }
  EXPECT_TRUE(Debug::Warnings().empty());
}

TEST_P(GameManagerLoop, StoppingLeavesTheOtherChannelPlaying) {
  Loop(6, true);
  // Clip 23 differs from 6, so the check on the other channel's clip would notice if the wrong
  // channel had been started or changed.
  GetParam().otherLoop(*gm_, 23, true);
  Loop(0, false);
  EXPECT_FALSE(Source().playing);
  EXPECT_TRUE(Other().playing);
  EXPECT_EQ(Other().clip, Effect(23));
}

const auto kSource = [](GameManager& g, int i, bool on) { g.AudioSourceLoop(i, on); };
const auto kFire = [](GameManager& g, int i, bool on) { g.AudioFireLoop(i, on); };
const auto kSourceChannel = [](GameManager& g) { return g.audioSource; };
const auto kFireChannel = [](GameManager& g) { return g.fireAudio; };

// The second row swaps both pairs, so each channel is once the source and once the other.
INSTANTIATE_TEST_SUITE_P(Channels, GameManagerLoop,
                         ::testing::Values(LoopChannel{"AudioSourceLoop", kSource, kFire, kSourceChannel, kFireChannel},
                                           LoopChannel{"AudioFireLoop", kFire, kSource, kFireChannel, kSourceChannel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, ParticlesTwiceMoveTheOneEffectOfThatIndex) {
  // Counted before the calls, so that an effect object created by either of them would show as a
  // larger number.
  const size_t objects = engine_->AllObjects().size();
  ParticleEffect* effect = gm_->paricleSystem[6];
  gm_->Particles(6, 1.5f, 2.0f);
  gm_->Particles(6, -3.0f, 0.5f);
  const Vec3 at = effect->Owner()->position();
  EXPECT_NEAR(at.x, -3.0f, 1e-5f);
  EXPECT_NEAR(at.y, 0.5f, 1e-5f);
  EXPECT_EQ(at.z, 0.0f);
  EXPECT_EQ(effect->PlayCount(), 2);
  EXPECT_EQ(engine_->AllObjects().size(), objects) << "a call made a new effect object";
  for (size_t i = 0; i < gm_->paricleSystem.size(); ++i) {
    if (i == 6) continue;
    EXPECT_EQ(gm_->paricleSystem[i]->PlayCount(), 0) << "effect " << i;
  }
  ASSERT_EQ(engine_->callLog().Records().size(), 2u);
  // The call log writes the numbers in short form: -3.0f appears as -3, not -3.0.
  EXPECT_THAT(engine_->callLog().Records()[1].args, ElementsAre("6", "-3", "0.5"));
}

// The last index of each list works; one past it, or below zero, warns and plays nothing.
struct IndexCase {
  const char* name;
  std::function<void(GameManager&, int)> call;
  int index;
  bool inList;
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name << "(" << c.index << ")"; }

class GameManagerIndex : public GameManagerTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(GameManagerIndex, OnlyIndicesInTheListPlay) {
  const IndexCase& c = GetParam();
  c.call(*gm_, c.index);
  // A sound shows up as a device request and a particle effect as a play count, so looking at both
  // lets one body serve all the methods. Play counts are not reset in the set-up, so an effect
  // already played during the scene loads would count as well.
  const bool played = !audio_.requests.empty() || std::any_of(gm_->paricleSystem.begin(), gm_->paricleSystem.end(),
                                                              [](ParticleEffect* e) { return e->PlayCount() > 0; });
  EXPECT_EQ(played, c.inList);
  if (c.inList) {
    EXPECT_TRUE(Debug::Warnings().empty());
  } else {
    // ASSERT rather than EXPECT, because the next line reads the first warning and must not run on
    // an empty list.
    ASSERT_EQ(Debug::Warnings().size(), 1u);
    EXPECT_THAT(Debug::Warnings()[0], HasSubstr(std::string(c.name) + "(" + std::to_string(c.index) + ")"));
  }
  ASSERT_EQ(engine_->callLog().Records().size(), 1u) << "the call is recorded either way";
  EXPECT_EQ(engine_->callLog().Records()[0].call, c.name);
}

const auto kOneShot = [](GameManager& g, int i) { g.OneShotSound(i); };
const auto kTask = [](GameManager& g, int i) { g.TaskSound(i); };
// The loops are always switched on here, because switching off ignores the index and would raise
// no warning.
const auto kSourceLoop = [](GameManager& g, int i) { g.AudioSourceLoop(i, true); };
const auto kFireLoop = [](GameManager& g, int i) { g.AudioFireLoop(i, true); };
const auto kParticles = [](GameManager& g, int i) { g.Particles(i, 1, 1); };

// The pairs straddle the end of each list: sounds run from 0 to 27, task lines from 0 to 14 and
// effects from 0 to 9. A list that grows or shrinks needs its pair moved with it.
INSTANTIATE_TEST_SUITE_P(
    Lists, GameManagerIndex,
    ::testing::Values(IndexCase{"OneShotSound", kOneShot, 27, true}, IndexCase{"OneShotSound", kOneShot, 28, false},
                      IndexCase{"OneShotSound", kOneShot, -1, false}, IndexCase{"TaskSound", kTask, 14, true},
                      IndexCase{"TaskSound", kTask, 15, false}, IndexCase{"AudioSourceLoop", kSourceLoop, 27, true},
                      IndexCase{"AudioSourceLoop", kSourceLoop, 28, false},
                      IndexCase{"AudioFireLoop", kFireLoop, -3, false}, IndexCase{"Particles", kParticles, 9, true},
                      IndexCase{"Particles", kParticles, 10, false}, IndexCase{"Particles", kParticles, -1, false}),
    [](const auto& info) {
      const int i = info.param.index;
      // A gtest name may not hold a minus sign, so -1 gives OneShotSound_minus1 and 27 gives
      // OneShotSound_27. The index also keeps the names unique where a method has several rows.
      return std::string(info.param.name) + "_" + (i < 0 ? "minus" + std::to_string(-i) : std::to_string(i));
    });

}  // namespace
}  // namespace tl
