// Particle effects: burst and stream emission, world-space particles under gravity, drawing,
// and the preset files: every shipped preset loads, bad ones name the file and the key; effects
// that play by themselves when their object is shown.
#include "platform/scene/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/render/canvas.h"
#include "platform/scene/game_object.h"
#include "platform/scene/particle_draw.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

// The base preset of these tests; fields not set here keep the defaults of ParticlePreset, and a
// test overrides what it is about.
ParticlePreset Burst(int count) {
  ParticlePreset p;
  p.name = "test";
  p.count = count;
  // Equal ends take the randomness out of the lifetime. Ten seconds outlasts the time simulated in
  // these tests, so unless a test shortens it, the number of live particles equals the number
  // emitted.
  p.lifetimeMin = p.lifetimeMax = 10;
  return p;
}

// In stream mode count means particles per second, so the rate goes in as Burst's count. A
// duration of 0 gives a stream with no end of its own.
ParticlePreset Stream(int rate, float duration) {
  ParticlePreset p = Burst(rate);
  p.mode = ParticlePreset::Mode::Stream;
  p.duration = duration;
  return p;
}

// The particles must exist right after Play, before any Advance, and a burst has nothing left to
// emit by then, hence IsEmitting is already false.
TEST(ParticleEffectTest, BurstEmitsItsCountAtOnceAroundTheOwnerAndDiesOut) {
  GameObject owner("Fx");
  owner.SetLocalPosition({2, -1, 0});
  ParticlePreset p = Burst(25);
  // Lifetimes fall between 0.5 and 0.8, so the checks hold for any random draw: at 0.4 s none can
  // have died, at 0.81 s none can be left.
  p.lifetimeMin = 0.5f;
  p.lifetimeMax = 0.8f;
  p.radius = 0.5f;
  p.speedMin = p.speedMax = 0;
  ParticleEffect fx(&owner, p);
  fx.Play();
  EXPECT_EQ(fx.PlayCount(), 1);
  EXPECT_FALSE(fx.IsEmitting());
  ASSERT_EQ(fx.Particles().size(), 25u);
  // Distance from the owner at (2, -1); the 1e-5 allows for float rounding at the rim of the
  // radius.
  for (const Particle& q : fx.Particles()) EXPECT_LE(std::hypot(q.pos.x - 2, q.pos.y + 1), 0.5f + 1e-5f);
  fx.Advance(0.4f);
  EXPECT_EQ(fx.Particles().size(), 25u);
  fx.Advance(0.41f);
  EXPECT_TRUE(fx.Particles().empty());
  EXPECT_FALSE(fx.IsAlive());
}

// One frame rate in steps per second with one emission rate in particles per second.
struct RateCase {
  int hz;
  int rate;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RateCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << "/s at " << c.hz << " Hz"; }

class ParticleStreamRateTest : public ::testing::TestWithParam<RateCase> {};

// Over one second of frames a stream emits exactly its rate, whatever the frame rate.
TEST_P(ParticleStreamRateTest, EmitsItsRateOverOneSecond) {
  const RateCase c = GetParam();
  GameObject owner("Fx");
  ParticleEffect fx(&owner, Stream(c.rate, 0));
  fx.Play();
  // At 30 Hz a rate of 7 gives 0.233 particles a step, so the effect has to carry the fraction
  // from frame to frame. The steps are inexact floats whose sum may miss one second slightly, and
  // the count must still come out whole.
  for (int i = 0; i < c.hz; ++i) fx.Advance(1.0f / static_cast<float>(c.hz));
  EXPECT_EQ(fx.Particles().size(), static_cast<size_t>(c.rate));
  EXPECT_TRUE(fx.IsEmitting());
}

// Covers two per step (60 at 30 Hz), one per step, one every other step (60 at 120 Hz), and three
// rates that do not divide evenly.
INSTANTIATE_TEST_SUITE_P(FrameRates, ParticleStreamRateTest,
                         ::testing::Values(RateCase{30, 60}, RateCase{60, 60}, RateCase{120, 60}, RateCase{30, 7},
                                           RateCase{60, 25}, RateCase{120, 100}),
                         [](const ::testing::TestParamInfo<RateCase>& i) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite.
                           return std::to_string(i.param.hz) + "Hz_" + std::to_string(i.param.rate) + "PerSecond";
                         });

// At 40 a second for 0.25 s the steps emit 4, 4 and 2 particles, 10 in all; letting the third step
// emit in full would give 12.
TEST(ParticleEffectTest, TimedStreamStopsAfterItsDurationAndPlayRestartsIt) {
  GameObject owner("Fx");
  ParticleEffect fx(&owner, Stream(40, 0.25f));
  fx.Play();
  // The end falls inside the third step: only its first half emits.
  for (int i = 0; i < 10; ++i) fx.Advance(0.1f);
  EXPECT_EQ(fx.Particles().size(), 10u);
  EXPECT_FALSE(fx.IsEmitting());
  // Being alive depends on living particles as well as on emission, so a finished stream stays
  // alive until its last particle dies.
  EXPECT_TRUE(fx.IsAlive());
  // Play starts the stream's clock again but keeps the particles already in the air: 10 old ones
  // and 10 new ones make 20.
  fx.Play();
  for (int i = 0; i < 10; ++i) fx.Advance(0.1f);
  EXPECT_EQ(fx.Particles().size(), 20u);
}

// One long step of 0.5 s at 30 a second emits 15; the same step after Stop adds none and removes
// none.
TEST(ParticleEffectTest, StopEndsAnOpenStreamAndLiveParticlesGoOn) {
  GameObject owner("Fx");
  ParticleEffect fx(&owner, Stream(30, 0));
  fx.Play();
  fx.Advance(0.5f);
  fx.Stop();
  fx.Advance(0.5f);
  EXPECT_EQ(fx.Particles().size(), 15u);
  EXPECT_FALSE(fx.IsEmitting());
}

TEST(ParticleEffectTest, ParticlesStayInTheWorldAndASecondPlayEmitsAtTheNewPlace) {
  GameObject owner("Fx");
  ParticlePreset p = Burst(5);
  p.speedMin = p.speedMax = 0;
  ParticleEffect fx(&owner, p);
  // Moved after the effect was built, so the position has to be read when Play emits, not in the
  // constructor.
  owner.SetLocalPosition({1, 2, 0});
  fx.Play();
  owner.SetLocalPosition({-3, -4, 0});
  fx.Advance(0.1f);
  fx.Play();
  ASSERT_EQ(fx.Particles().size(), 10u);
  EXPECT_EQ(fx.PlayCount(), 2);
  for (size_t i = 0; i < 10; ++i) {
    // New particles are appended, so indices 0 to 4 are the first burst and 5 to 9 the second. No
    // radius or gravity is set here, so the check also relies on their defaults adding no offset.
    const Vec2 expected = i < 5 ? Vec2{1, 2} : Vec2{-3, -4};
    EXPECT_NEAR(fx.Particles()[i].pos.x, expected.x, 1e-5f) << i;
    EXPECT_NEAR(fx.Particles()[i].pos.y, expected.y, 1e-5f) << i;
  }
}

TEST(ParticleEffectTest, ParticlesFollowTheirDirectionAndGravityPullsAlongY) {
  ParticlePreset p = Burst(8);
  p.speedMin = p.speedMax = 2;
  p.direction = 0;  // +x
  p.spread = 0;
  p.gravity = -4;
  // The preset is changed after this effect is built and before it plays, yet it must still fall
  // with -4: an effect keeps its own preset. With no owner, emission is around the world's origin.
  ParticleEffect falling(nullptr, p);
  p.gravity = 3;
  ParticleEffect rising(nullptr, p);
  falling.Play();
  rising.Play();
  // Fifty steps of 0.01 s make t = 0.5 s.
  for (int i = 0; i < 50; ++i) {
    falling.Advance(0.01f);
    rising.Advance(0.01f);
  }
  for (const Particle& q : falling.Particles()) {
    // x is 2 * 0.5 = 1, the fall speed -4 * 0.5 = -2 and the drop -4 * 0.25 / 2 = -0.5. The height
    // gets a wider tolerance because stepwise integration is about 0.01 off the exact curve.
    EXPECT_NEAR(q.pos.x, 1, 1e-3f);
    EXPECT_NEAR(q.vel.y, -2, 1e-3f);
    EXPECT_NEAR(q.pos.y, -0.5f, 0.03f);  // g t^2 / 2
  }
  for (const Particle& q : rising.Particles()) EXPECT_NEAR(q.vel.y, 1.5f, 1e-3f);
}

// --- drawing --------------------------------------------------------------------------------

class NullBackend : public RenderBackend {
 public:
  // One id for all textures is enough, as the test using this backend looks only at vertices. What
  // matters is that a backend exists, since a canvas without one records nothing.
  TextureId CreateTexture(int, int, const uint8_t*) override { return 7; }
  void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
  void Draw(const DrawList&, const Viewport&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

TEST(DrawParticlesTest, QuadHasTheSizeAndColourOfItsAgeAndTurnsWithTheParticle) {
  NullBackend backend;
  // The folder and the font need not exist: corners and colours are checked, not pictures or text.
  Canvas canvas(&backend, "/nonexistent", "/nonexistent.ttf");
  ParticlePreset p = Burst(1);
  p.lifetimeMin = p.lifetimeMax = 2;
  p.speedMin = p.speedMax = 0;
  p.sizeStart = 1;
  p.sizeEnd = 0;
  p.colorStart = {1, 0, 0, 1};
  p.colorEnd = {0, 0, 1, 0};
  // With a single tint there is no choice of which one the particle gets.
  p.tints = {{0.5f, 1, 1, 1}};
  GameObject owner("Fx");
  owner.SetLocalPosition({3, 1, 0});
  ParticleEffect still(&owner, p);
  still.Play();
  still.Advance(1);  // half its life: size 0.5, colour halfway, tinted

  DrawParticles(still, canvas);
  const auto& v = canvas.List().Vertices();
  ASSERT_EQ(v.size(), 4u);
  // Size 0.5 reaches 0.25 to each side of (3, 1), with y up, so the top-left corner is (2.75,
  // 1.25).
  EXPECT_NEAR(v[0].x, 2.75f, 1e-5f);  // top-left
  EXPECT_NEAR(v[0].y, 1.25f, 1e-5f);
  EXPECT_NEAR(v[2].x, 3.25f, 1e-5f);  // bottom-right
  EXPECT_NEAR(v[2].y, 0.75f, 1e-5f);
  // Halfway from red to transparent blue is (0.5, 0, 0.5, 0.5); the tint halves red to 0.25.
  EXPECT_EQ(v[0].rgba, PackColor({0.25f, 0, 0.5f, 0.5f}));

  p.spinMin = p.spinMax = 90;
  ParticleEffect spinning(&owner, p);
  spinning.Play();
  spinning.Advance(1);
  // Clearing puts the next quad at vertices 0 to 3 again. The reference v refers to the list's own
  // vertices, so it shows the new quad without being fetched again.
  canvas.List().Clear();
  DrawParticles(spinning, canvas);
  ASSERT_EQ(v.size(), 4u);
  // The angle is read from the particle, so the check does not depend on the angle it started
  // with. It is kept in degrees, while cos and sin want radians.
  const float turn = spinning.Particles()[0].angle * 3.14159265f / 180;
  // The top-left corner sits at (-h, +h) turned by the particle's angle.
  EXPECT_NEAR(v[0].x, 3 + (-0.25f * std::cos(turn) - 0.25f * std::sin(turn)), 1e-4f);
  EXPECT_NEAR(v[0].y, 1 + (-0.25f * std::sin(turn) + 0.25f * std::cos(turn)), 1e-4f);
  // The top edge keeps its length of 0.5, so the quad was turned and not skewed or scaled.
  EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 0.5f, 1e-4f);
}

// The effect does hold three particles here; it is the canvas without a backend that records no
// quads.
TEST(DrawParticlesTest, HeadlessCanvasDrawsNothing) {
  Canvas canvas(nullptr, "", "");
  ParticleEffect fx(nullptr, Burst(3));
  fx.Play();
  DrawParticles(fx, canvas);
  EXPECT_EQ(canvas.List().QuadCount(), 0u);
}

// --- presets --------------------------------------------------------------------------------

TEST(ParticlePresetFilesTest, EveryShippedPresetLoadsAndIndicesZeroToNineExist) {
  const fs::path dir = fs::path(TL_SOURCE_ASSETS) / "particles";
  std::set<int> indices;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const std::string stem = entry.path().stem().string();
    SCOPED_TRACE(stem);
    ParticlePreset p;
    // Assigning inside the macro keeps the preset for the checks below. After a throw p is still a
    // default preset, and the loop goes on, so one run reports all the bad files.
    EXPECT_NO_THROW(p = LoadParticlePreset(entry.path().string(), stem));
    EXPECT_EQ(p.name, stem);
    EXPECT_GT(p.count, 0);
    // The length check comes first so that stem[2] is in range; a stem such as "07-x" gives index
    // 7. The cast is needed because isdigit is undefined for negative char values.
    if (stem.size() > 3 && std::isdigit(static_cast<unsigned char>(stem[0])) && stem[2] == '-')
      indices.insert(std::stoi(stem.substr(0, 2)));
  }
  // The sets must be equal, so a preset numbered 10 or above fails here too until this list is
  // extended.
  EXPECT_EQ(indices, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ParticlePresetFilesTest, KeysOverrideDefaultsAndMissingOnesKeepThem) {
  const fs::path file = fs::path(::testing::TempDir()) / "tl_preset_partial.json";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(file) << R"({"mode": "stream", "count": 12, "lifetime": [0.2, 0.3],
    "color": [[1, 0, 0], [0, 1, 0, 0.5]], "images": ["particles/star", "particles/ring"],
    "tints": [[0.5, 0.5, 0.5, 1]]})";
  const ParticlePreset p = LoadParticlePreset(file.string(), "partial");
  const ParticlePreset defaults;
  EXPECT_EQ(p.mode, ParticlePreset::Mode::Stream);
  EXPECT_EQ(p.count, 12);
  EXPECT_FLOAT_EQ(p.lifetimeMin, 0.2f);
  EXPECT_FLOAT_EQ(p.lifetimeMax, 0.3f);
  // The first colour lists three channels, so its alpha comes out as 1.
  EXPECT_EQ(p.colorStart, (Color{1, 0, 0, 1}));
  EXPECT_EQ(p.colorEnd, (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(p.images, (std::vector<std::string>{"particles/star", "particles/ring"}));
  EXPECT_EQ(p.tints.size(), 1u);
  // Compared with a default preset rather than with numbers, so the defaults can be tuned without
  // touching this test.
  EXPECT_EQ(p.speedMax, defaults.speedMax);
  EXPECT_EQ(p.direction, defaults.direction);
  EXPECT_EQ(p.sizeStart, defaults.sizeStart);
}

// The name becomes part of both the file name and the test name, so it has to be made of letters
// and digits.
struct BadPreset {
  const char* name;
  const char* text;
  const char* key;  // the message must name this (and the file)
};
void PrintTo(const BadPreset& c, std::ostream* os) { *os << c.text; }

class ParticleBadPresetTest : public ::testing::TestWithParam<BadPreset> {};

TEST_P(ParticleBadPresetTest, MessageNamesTheFileAndTheKey) {
  const BadPreset& c = GetParam();
  const fs::path file = fs::path(::testing::TempDir()) / (std::string("tl_bad_") + c.name + ".json");
  std::ofstream(file) << c.text;
  try {
    LoadParticlePreset(file.string(), c.name);
    FAIL() << "no error for " << c.text;
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    // Searching backwards from position 0 can match only there, so this tests that the message
    // starts with the path.
    EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0u) << what;
    EXPECT_NE(what.find(c.key), std::string::npos) << what;
  }
}

// The keys include the colon that follows them in the message. For a list the path goes down to
// the value: color[1][0] is the red channel of the second colour, here 2. Invalid JSON has no key,
// so its line is expected instead.
INSTANTIATE_TEST_SUITE_P(Presets, ParticleBadPresetTest,
                         ::testing::Values(BadPreset{"UnknownKey", R"({"count": 3, "colour": [[1,1,1,1],[1,1,1,0]]})",
                                                     "colour: unknown key"},
                                           BadPreset{"CountIsText", R"({"count": "ten"})", "count:"},
                                           BadPreset{"CountIsFractional", R"({"count": 2.5})", "count:"},
                                           BadPreset{"ModeUnknown", R"({"mode": "explode"})", "mode:"},
                                           BadPreset{"LifetimeOneValue", R"({"lifetime": [1]})", "lifetime:"},
                                           BadPreset{"SpeedMinAboveMax", R"({"speed": [3, 1]})", "speed:"},
                                           BadPreset{"ColourOutOfRange", R"({"color": [[1,1,1,1],[2,0,0,1]]})",
                                                     "color[1][0]:"},
                                           BadPreset{"ImageNotAName", R"({"images": ["particles/dot", 4]})", "images:"},
                                           BadPreset{"TopLevelList", R"([1, 2])", "top level"},
                                           BadPreset{"PlayOnShowNotAFlag", R"({"playOnShow": 1})", "playOnShow:"},
                                           BadPreset{"InvalidJson", "{\n  \"count\": 3,\n  oops\n}", "line 3"}),
                         [](const ::testing::TestParamInfo<BadPreset>& i) { return std::string(i.param.name); });

// tests/data/engine/show: "shown" and "loose" are shown at load, "hidden" is not, "box" hides
// "inner" and "inner-hidden" (hidden itself); "plain" has an effect without the flag.
TEST(PlayOnShowTest, PlaysWhenItsObjectBecomesShown) {
  TestEngine t({}, "show");
  // PlayCount grows with each Play, so these numbers tell how often an object's effect was
  // started, not just whether it was.
  auto plays = [&](const char* id) { return t->FindById(id)->particles()->PlayCount(); };
  auto obj = [&](const char* id) { return t->FindById(id); };
  EXPECT_EQ(plays("shown"), 1);
  EXPECT_EQ(plays("loose"), 1);
  EXPECT_EQ(plays("plain"), 0);
  EXPECT_EQ(plays("hidden"), 0);
  EXPECT_EQ(plays("inner"), 0);

  obj("hidden")->SetActive(true);
  obj("shown")->SetActive(true);  // already shown: nothing
  obj("plain")->SetActive(false);
  obj("plain")->SetActive(true);
  EXPECT_EQ(plays("hidden"), 1);
  EXPECT_EQ(plays("shown"), 1);
  EXPECT_EQ(plays("plain"), 0);

  // Shown by a parent, every time; a child hidden itself stays quiet.
  obj("box")->SetActive(true);
  // Each change from hidden to shown counts, so showing the box twice plays the effect of its
  // child twice.
  obj("box")->SetActive(false);
  obj("box")->SetActive(true);
  EXPECT_EQ(plays("inner"), 2);
  EXPECT_EQ(plays("inner-hidden"), 0);

  // Moved under a hidden parent, then shown with it; moved out of it again.
  obj("loose")->SetParent(obj("shelf"));
  // Played once at load; the shelf becoming shown makes it 2. The object's own active flag is not
  // touched.
  obj("shelf")->SetActive(true);
  EXPECT_EQ(plays("loose"), 2);
  obj("shelf")->SetActive(false);
  // Leaving the hidden shelf is enough to be shown again and play a third time: what counts is
  // whether the object and all its parents are active.
  obj("loose")->SetParent(nullptr);
  EXPECT_EQ(plays("loose"), 3);

  // A copy made shown plays once; one made hidden waits to be shown.
  GameObject* copy = Instantiate(obj("shown"));
  obj("hidden")->SetActive(false);
  // The original has already played once, so a count of 0 on the copy shows that the copy counts
  // its own plays.
  GameObject* hiddenCopy = Instantiate(obj("hidden"));
  EXPECT_EQ(copy->particles()->PlayCount(), 1);
  EXPECT_EQ(hiddenCopy->particles()->PlayCount(), 0);
  hiddenCopy->SetActive(true);
  EXPECT_EQ(hiddenCopy->particles()->PlayCount(), 1);
}

TEST(ParticlePresetFilesTest, MissingFileNamesIt) {
  EXPECT_THROW(
      {
        try {
          LoadParticlePreset("/nonexistent/presets/42-none.json", "42-none");
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("/nonexistent/presets/42-none.json"), std::string::npos);
          // Thrown again after the message has been checked, so that EXPECT_THROW still sees the
          // exception.
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
}  // namespace tl
