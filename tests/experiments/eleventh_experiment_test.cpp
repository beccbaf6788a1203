// A new experiment is its row of the experiment table, its folder's registration, its scene file
// and its test: this adds a throw-away eleventh one to a copy of the game's scene folder and
// checks that the build list, the kit lookups, the step-button binding, the scene check and the
// stars all follow without any other change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/scene_access.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script_registry.h"
#include "shell/experiment_table.h"
#include "shell/scroll_snap_rect.h"
#include "shell/stars.h"
#include "support/experiments.h"
#include "support/files.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

// The eleventh experiment's folder, as a kit.cpp would hold it: a script of its own and a kit
// that remembers the presses of its step buttons.
class ElevenFixture : public Script {
  TL_SCRIPT(ElevenFixture)
};

std::vector<int>& Presses() {
  static std::vector<int> presses;
  return presses;
}

class ElevenFixtureKit final : public ExperimentKit {
 public:
  ElevenFixtureKit() : ExperimentKit({.script = "ElevenFixture", .lists = {.Btn = 3}}) {}
  void CollectItem(GameController&, int id) override { Presses().push_back(id); }
};

const ExperimentFolder kElevenFixture([](ScriptRegistry& registry) {
  registry.Add<ElevenFixture>();
  RegisterExperimentKit(std::make_unique<ElevenFixtureKit>());
});

// Finds an operation the controller binds, by name.
struct OperationFinder : FieldBinder {
  std::string wanted;
  std::function<void(int)> found;
  void MethodInt(std::string_view n, std::function<void(int)> fn) override {
    if (n == wanted) found = std::move(fn);
  }
};

class EleventhExperiment : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tl-eleventh-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(TL_SOURCE_ASSETS "/scenes", dir_ / "scenes", fs::copy_options::recursive);
    fs::create_directory_symlink(TL_SOURCE_ASSETS "/particles", dir_ / "particles");
    // The row: the only edit outside the new files.
    const fs::path tablePath = dir_ / "scenes/experiments.json";
    nlohmann::json table = nlohmann::json::parse(ReadWholeFile(tablePath));
    table["experiments"].push_back({{"number", 11},
                                    {"folder", "11_fixture"},
                                    {"scene", "13-fixture.json"},
                                    {"operation", "Experiment11"},
                                    {"script", "ElevenFixture"},
                                    {"page", "page-11"},
                                    {"title", "Fixture"},
                                    {"picture", "selection/exp03_cola"}});
    std::ofstream(tablePath) << table.dump(2);
    // Its title on the selection page, in every language.
    fs::copy(TL_SOURCE_ASSETS "/text", dir_ / "text", fs::copy_options::recursive);
    for (const char* lang : {"es", "fr", "de", "pt", "it", "ru"}) {
      const fs::path textPath = dir_ / "text" / (std::string(lang) + ".json");
      nlohmann::json texts = nlohmann::json::parse(ReadWholeFile(textPath));
      texts["texts"]["02-selection/page-11/title"] = {{"text", "Fixture"}, {"en", "Fixture"}};
      std::ofstream(textPath) << texts.dump(2);
    }
    // The scene: a controller with its character and three step buttons, and the experiment's own
    // script.
    std::ofstream(dir_ / "scenes/13-fixture.json") << R"({
  "scene": "fixture",
  "objects": [
    {"id": "b0", "name": "Btn0", "active": false, "pos": [0, 0]},
    {"id": "b1", "name": "Btn1", "active": false, "pos": [0, 0]},
    {"id": "b2", "name": "Btn2", "active": false, "pos": [0, 0],
     "button": {"size": [1, 1], "onClick": {"target": "gc", "script": "GameController", "call": "Experiment11", "arg": 2}}},
    {"id": "c0", "name": "Character", "pos": [0, 0], "children": [
      {"id": "c1", "name": "Idle", "pos": [0, 0]}, {"id": "c2", "name": "Talk", "pos": [0, 0]},
      {"id": "c3", "name": "Mouth", "pos": [0, 0]}]},
    {"id": "exp", "name": "Experiment", "pos": [0, 0], "scripts": [{"type": "ElevenFixture"}]},
    {"id": "gc", "name": "GameController", "pos": [0, 0],
     "scripts": [{"type": "GameController", "fields": {"Btn": ["b0", "b1", "b2"], "character": ["c0", "c1", "c2", "c3"]}}]}
  ]
})";
    Presses().clear();
  }
  void TearDown() override { fs::remove_all(dir_); }

  GameSetup Setup() const {
    GameSetup s;
    s.assetDir = dir_.string();
    return s;
  }

  fs::path dir_;
};

TEST_F(EleventhExperiment, ItsRowPlacesItsSceneAfterTheTenAndBindsItsOperation) {
  Game game(Setup());
  Engine& e = game.engine();
  ASSERT_EQ(e.SceneCount(), static_cast<int>(SourceExperiments().rows().size()) + kFirstExperimentScene + 1);
  const int scene = e.SceneCount() - 1;
  EXPECT_EQ(e.BuildList().back(), "13-fixture.json");
  ASSERT_NE(Experiments().ForScene(scene), nullptr);
  EXPECT_EQ(Experiments().ForScene(scene)->number, 11);

  game.Start(scene);
  ExperimentKit* kit = ExperimentKitForScene(scene);
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->info().script, "ElevenFixture");
  EXPECT_EQ(ExperimentKitForOperation("Experiment11"), kit);
  // The kit's list minimum holds in its scene, as for the ten.
  GameController* gc = e.FindScript<GameController>();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->ListMinimum("Btn"), 3u);

  // The step button's binding, read from the scene file, reaches the kit.
  GameObject* button = ValueAt(gc->Btn, 2);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->button() && button->button()->onClick);
  button->button()->onClick();
  OperationFinder finder;
  finder.wanted = "Experiment11";
  gc->Bind(finder);
  ASSERT_TRUE(finder.found);
  finder.found(1);
  EXPECT_THAT(Presses(), ::testing::ElementsAre(2, 1));
}

TEST_F(EleventhExperiment, ItsPageJoinsTheSelectionWithItsTitleStarAndDot) {
  Game game(Setup());
  game.Start(kSelectionScene);
  Engine& e = game.engine();
  e.Frame(1.0 / 60, {});  // the carousel and its marks start
  GameObject* title = e.FindById("page-11/title");
  ASSERT_TRUE(title && title->text());
  EXPECT_EQ(title->text()->text, "Fixture");
  EXPECT_EQ(e.FindById("page-11/num")->text()->text, "11");
  EXPECT_EQ(e.FindById("page-11/picture")->sprite()->image, "selection/exp03_cola");
  GameObject* play = e.FindById("page-11/play");
  ASSERT_TRUE(play && play->button());
  EXPECT_THAT(play->button()->bindingText, ::testing::HasSubstr("SceneLoad(13)"));
  const CarouselMarks* marks = e.FindScript<CarouselMarks>();
  ASSERT_NE(marks, nullptr);
  ASSERT_EQ(marks->stars.size(), 11u);
  EXPECT_EQ(marks->stars.back(), e.FindById("page-11/star"));
  ASSERT_EQ(marks->dots.size(), 11u);
  // The row of dots stays centred with one more.
  EXPECT_NEAR(marks->dots.front()->localPosition().x, -marks->dots.back()->localPosition().x, 1e-5);
  const ScrollSnapRect* carousel = e.FindScript<ScrollSnapRect>();
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(carousel->PageCount(), 11);
}

TEST_F(EleventhExperiment, ItsSceneIsCheckedAndEarnsAStar) {
  GameSetup s = Setup();
  s.generatedDir = TL_GENERATED_ASSETS;
  EXPECT_EQ(CheckScenes(s), 0);

  Game game(Setup());
  const int scene = game.engine().SceneCount() - 1;
  AwardStar(scene);
  EXPECT_TRUE(HasStar(scene));
  AwardStar(scene + 1);  // no experiment plays there
  EXPECT_FALSE(HasStar(scene + 1));
}

TEST_F(EleventhExperiment, ARowWhoseScriptNoFolderRegistersFailsTheSceneCheck) {
  const fs::path tablePath = dir_ / "scenes/experiments.json";
  nlohmann::json table = nlohmann::json::parse(ReadWholeFile(tablePath));
  table["experiments"].back()["script"] = "NoSuchScript";
  std::ofstream(tablePath) << table.dump(2);
  testing::internal::CaptureStderr();
  EXPECT_GT(CheckScenes(Setup()), 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("13-fixture.json: experiment 11 plays script \"NoSuchScript\""));
}

// A faulty row stops the start with the file and the row named.
struct BadRow {
  const char* name;
  const char* key;
  nlohmann::json value;
  const char* message;
};
void PrintTo(const BadRow& c, std::ostream* os) { *os << c.name; }

class EleventhExperimentBadRow : public EleventhExperiment, public ::testing::WithParamInterface<BadRow> {};

TEST_P(EleventhExperimentBadRow, NamesTheFileAndTheRow) {
  const BadRow& c = GetParam();
  const fs::path tablePath = dir_ / "scenes/experiments.json";
  nlohmann::json table = nlohmann::json::parse(ReadWholeFile(tablePath));
  table["experiments"].back()[c.key] = c.value;
  std::ofstream(tablePath) << table.dump(2);
  try {
    Game game(Setup());
    FAIL() << "started with a faulty row";
  } catch (const SceneError& err) {
    EXPECT_THAT(err.what(), ::testing::HasSubstr("experiments.json: experiments[10]." + std::string(c.message)));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EleventhExperimentBadRow,
                         ::testing::Values(BadRow{"NumberOutOfOrder", "number", 12, "number: expected 11"},
                                           BadRow{"OperationTaken", "operation", "Experiment3",
                                                  "operation: \"Experiment3\" is taken"},
                                           BadRow{"NoTitle", "title", "", "title: expected a text"},
                                           BadRow{"SceneNotAName", "scene", 13, "scene: expected a file name"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
