// Stars of finished experiments across the game: the ending stores one, the carousel shows it on
// the experiment's page, with page dots and arrows that grey at the ends; a damaged settings file
// or a store that cannot be written loses no star.
#include "shell/stars.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/game.h"
#include "framework/ending_celebration.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shell/scroll_snap_rect.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr Vec2 kPrev{-6.55f, 0.25f}, kNext{6.55f, 0.25f};
constexpr int kSelection = 2;

// A store in memory whose writes fail while `failing` is set; the test keeps the state.
struct StoreState {
  std::string text = "# tinkerlab settings 1\nPRIVACY=2\n";
  bool failing = false;
  // Lets a test prove that a save was really attempted and refused, not merely skipped.
  int failedWrites = 0;
};
// Keeps only a reference to the state, so a test can still read and change it after the Game has
// taken ownership of the storage. Reads succeed even while `failing` is set; only writes are
// refused.
class FlakyStorage final : public SettingsStorage {
 public:
  explicit FlakyStorage(StoreState& s) : s_(s) {}
  std::string Describe() const override { return "flaky store"; }
  std::optional<std::string> Read(std::string*) override { return s_.text; }
  bool Write(const std::string& text, std::string* error) override {
    if (s_.failing) {
      ++s_.failedWrites;
      if (error) *error = "disk full";
      return false;
    }
    // Reached only by a successful write, so `text` holds the last contents that were really
    // stored.
    s_.text = text;
    return true;
  }

 private:
  StoreState& s_;
};

// Launch comes first, since the other helpers use `game_`. Finish and Open then move between
// scenes of that same run, so what one scene stores can be looked for in another.
class StarsTest : public ::testing::Test {
 protected:
  // Drops messages left by earlier tests, which would otherwise count in the check for warnings
  // after a damaged file.
  void SetUp() override { Debug::Clear(); }

  void Launch(GameSetup setup) {
    game_ = std::make_unique<Game>(std::move(setup));
    game_->Start(1);  // the menu makes the services object
    game_->Frame();
  }
  void Launch(const std::string& storedText) {
    store_.text = storedText;
    GameSetup setup;
    setup.storage = std::make_unique<FlakyStorage>(store_);
    Launch(std::move(setup));
  }
  void Open(int scene) {
    game_->engine().RequestSceneLoad(scene);
    game_->Frames(2);
    ASSERT_EQ(game_->engine().ActiveSceneIndex(), scene);
  }
  // Plays experiment `scene` to its end: its prize arrives.
  void Finish(int scene) {
    Open(scene);
    auto* ending = game_->engine().FindScript<EndingCelebration>();
    ASSERT_NE(ending, nullptr);
    // Showing the prize directly stands in for playing all the steps; the frame after it lets the
    // ending react.
    ending->prize->SetActive(true);
    game_->Frame();
  }
  void Settle() {
    auto* c = game_->engine().FindScript<ScrollSnapRect>();
    // The limit of 600 frames turns a carousel that never rests into a failure instead of an
    // endless loop.
    for (int n = 0; c->Easing(); ++n) {
      ASSERT_LT(n, 600) << "the carousel does not come to rest";
      game_->Frame();
    }
    game_->Frame();
  }
  bool Shown(const std::string& id) const {
    // A misspelt id throws, so it can't pass for a star that is merely hidden.
    GameObject* o = game_->engine().FindById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return o->activeInHierarchy();
  }
  // The experiments (1..10) whose page shows a star.
  std::set<int> PagesWithStars() const {
    std::set<int> out;
    for (int n = 1; n <= 10; ++n)
      if (Shown("page-" + std::to_string(n) + "/star")) out.insert(n);
    return out;
  }
  GameObject& Object(const std::string& id) const { return *game_->engine().FindById(id); }
  // Grey is judged by transparency: an alpha below 1 counts, whatever the colour.
  bool Grey(const std::string& id) const { return Object(id).sprite()->color.a < 1; }
  // The dot that stands out, -1 when none or several do.
  int CurrentDot() const {
    int found = -1;
    for (int k = 0; k < 10; ++k) {
      if (Object("dot-" + std::to_string(k)).localScale().x > 1) {
        if (found >= 0) return -1;
        found = k;
      }
    }
    return found;
  }

  // Declared before `game_` and so destroyed after it: the storage inside the game refers to this
  // state until the end.
  StoreState store_;
  std::unique_ptr<Game> game_;
};

// ---- shown on the carousel ---------------------------------------------------------------------

struct StoredStars {
  const char* name;
  std::string lines;
  // Pages count from 1 while star keys carry the scene number, two higher: Star3 belongs to page 1
  // and Star12 to page 10.
  std::set<int> pages;
};
void PrintTo(const StoredStars& c, std::ostream* os) { *os << c.name; }

class StarsOnPages : public StarsTest, public ::testing::WithParamInterface<StoredStars> {};

TEST_P(StarsOnPages, EachStarShowsOnItsOwnExperimentsPage) {
  Launch("# tinkerlab settings 1\nPRIVACY=2\n" + GetParam().lines);
  Open(kSelection);
  EXPECT_EQ(PagesWithStars(), GetParam().pages);
}

// Star2 and Star13 lie just outside the experiments' scenes, 3 to 12, so they must light no page.
INSTANTIATE_TEST_SUITE_P(Stored, StarsOnPages,
                         ::testing::Values(StoredStars{"None", "", {}}, StoredStars{"First", "Star3=1\n", {1}},
                                           StoredStars{"Last", "Star12=1\n", {10}},
                                           StoredStars{"Some", "Star4=1\nStar11=1\n", {2, 9}},
                                           StoredStars{"ZeroIsNoStar", "Star5=0\nStar6=1\n", {4}},
                                           StoredStars{"NotAnExperiment", "Star2=1\nStar13=1\n", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StarsTest, AFinishedExperimentsStarIsWaitingOnTheCarousel) {
  Launch("# tinkerlab settings 1\nPRIVACY=2\n");
  Finish(7);
  Open(kSelection);
  EXPECT_EQ(PagesWithStars(), std::set<int>{5});
  EXPECT_THAT(store_.text, HasSubstr("Star7=1"));
}

TEST_F(StarsTest, DotsAndGreyArrowsFollowThePage) {
  Launch("# tinkerlab settings 1\nPRIVACY=2\n");
  Open(kSelection);
  game_->Frame();
  EXPECT_EQ(CurrentDot(), 0);
  EXPECT_TRUE(Grey("prev"));
  EXPECT_FALSE(Grey("next"));

  // The dot moves with the content under the finger, before any release.
  game_->Press(3, 0);
  // The finger goes from 3 to -6, 9 units in all, which is enough to make the second page the
  // current one while still pressed.
  for (float x = 2.5f; x >= -6; x -= 0.5f) game_->Move(x, 0);
  EXPECT_EQ(CurrentDot(), 1);
  EXPECT_FALSE(Grey("prev"));
  game_->Release();
  Settle();

  // From the second page eight taps reach the last; the other four check that the carousel stops
  // there.
  for (int i = 0; i < 12; ++i) game_->Tap(kNext.x, kNext.y);
  Settle();
  EXPECT_EQ(CurrentDot(), 9);
  EXPECT_TRUE(Grey("next"));
  EXPECT_FALSE(Grey("prev"));
  game_->Tap(kPrev.x, kPrev.y);
  Settle();
  EXPECT_EQ(CurrentDot(), 8);
  EXPECT_FALSE(Grey("next"));
}

// ---- settings faults ---------------------------------------------------------------------------

TEST_F(StarsTest, AStoreThatCannotBeWrittenStillShowsTheStarAndSavesItLater) {
  Launch("# tinkerlab settings 1\nPRIVACY=2\nStar3=1\n");
  store_.failing = true;
  Finish(5);
  EXPECT_GT(store_.failedWrites, 0);
  Open(kSelection);
  EXPECT_EQ(PagesWithStars(), (std::set<int>{1, 3})) << "kept for the rest of the run";

  // Once the store works again, the next change writes every star along with it.
  store_.failing = false;
  // Scene 9 had no star yet, so finishing it is a real change and triggers a save. Star5, refused
  // earlier, can only reach the store through this write.
  Finish(9);
  EXPECT_THAT(store_.text, HasSubstr("Star3=1"));
  EXPECT_THAT(store_.text, HasSubstr("Star5=1"));
  EXPECT_THAT(store_.text, HasSubstr("Star9=1"));
}

TEST_F(StarsTest, ADamagedSettingsFileKeepsTheStarsItCanRead) {
  const fs::path dir = fs::path(::testing::TempDir()) / "tl_stars_damaged";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.txt";
  // Two lines are bad, the one with control bytes and the star whose value is no number; good
  // lines stand before, between and after them.
  const std::string damaged = "# tinkerlab settings 1\nStar4=1\n\x01\x02garbage\nStar6=lots\nPRIVACY=2\nStar10=1\n";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game reads it. Binary mode keeps the bytes exact for the comparison with the .bad copy.
  std::ofstream(file, std::ios::binary) << damaged;

  GameSetup setup;
  setup.settingsFile = file.string();
  Launch(std::move(setup));
  EXPECT_FALSE(Debug::Warnings().empty()) << "the damage is reported";
  Open(kSelection);
  // Star4 and Star10 give pages 2 and 8; Star6=lots gives page 4 no star.
  EXPECT_EQ(PagesWithStars(), (std::set<int>{2, 8}));

  // A new star makes the game save over the damaged file, so the stars read from it must appear in
  // the new text too.
  Finish(3);
  std::stringstream now;
  now << std::ifstream(file).rdbuf();
  for (const char* kept : {"Star3=1", "Star4=1", "Star10=1", "PRIVACY="}) EXPECT_THAT(now.str(), HasSubstr(kept));
  std::stringstream bad;
  bad << std::ifstream(file.string() + ".bad", std::ios::binary).rdbuf();
  EXPECT_EQ(bad.str(), damaged) << "the damaged original is kept";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tl
