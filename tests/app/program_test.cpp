// The tinkerlab program as a command: wrong options and input scripts are named and refused,
// bounded headless runs stop where asked, and a replayed tap shows in the state it writes.
#include "app/program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test calls RunProgram in this process with an argument list and judges it from outside: the
// exit code, the text on stderr, and the state or settings files it leaves. The fixture gives
// every test an empty folder of its own, where it writes scripts with Write, names output files
// with Path and reads them back with Read or State. Exit code 2 stands for a refused option or
// input script, 1 for a run that failed on its files. Because runs share the process, the log has
// to be cleared before a run whose logged messages are compared.
struct Outcome {
  int code;
  std::string err;
};

// The code is stored before the captured text is fetched, since fetching ends the capture.
// GoogleTest allows one stderr capture at a time, so calls must not be nested.
Outcome RunCaptured(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStderr();
  const int code = RunProgram(args);
  return {code, ::testing::internal::GetCapturedStderr()};
}

class ProgramTest : public ::testing::Test {
 protected:
  // The log outlives a test, so it is emptied here; a test that runs the program twice must clear
  // it again itself.
  void SetUp() override {
    Debug::Clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterized tests contain slashes, as in "Table/ProgramBadScript"; left in, they
    // would turn the folder name into nested folders. The cast is needed because isalnum is
    // undefined for negative char values.
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    // The process id keeps test processes running side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("tl-program-" + name + "-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, so a check that a file is
    // absent cannot trip over an old one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // Binary mode keeps the bytes as given, which the scripts with "\r\n" line ends rely on. The
    // stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A missing or malformed file makes the parser throw, which GoogleTest reports as a failure of
  // the running test.
  static json State(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
  }
  // Returns a reference into `state`, so the caller's document must outlive its use. Since the
  // document is const, indexing adds no missing key: "objects", and "id" in each object, have to
  // be there.
  static const json& ObjectById(const json& state, const std::string& id) {
    for (const json& o : state["objects"])
      if (o["id"] == id) return o;
    // There is no object to refer to here, so the search ends in an exception that names the id
    // and fails the test.
    throw std::runtime_error("no object " + id + " in the state");
  }

  fs::path dir_;
};

// ---- options -------------------------------------------------------------------------------------

struct BadOptions {
  const char* name;
  std::vector<std::string> args;
  std::string named;  // what the message starts with
};
// GoogleTest finds this by the argument's type, so it must stay in the type's namespace. Failures
// then show the case's name instead of raw bytes.
void PrintTo(const BadOptions& c, std::ostream* os) { *os << c.name; }

// ProgramTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ProgramBadOptions : public ProgramTest, public ::testing::WithParamInterface<BadOptions> {};

TEST_P(ProgramBadOptions, ExitTwoWithOneLineNamingTheOption) {
  const Outcome r = RunCaptured(GetParam().args);
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, StartsWith("tinkerlab: " + GetParam().named));
  // Together with the check of the last character, a count of one means the message is a single
  // finished line with nothing after it.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
}

// The lambda makes the case's name the end of the test's name, so names must be unique in the
// table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramBadOptions,
    // Each run is bounded, so an option wrongly accepted ends the run instead of playing on.
    ::testing::Values(
        BadOptions{"SceneOutOfRange", {"--headless", "--frames", "1", "--scene", "13"}, "--scene"},
        BadOptions{"SceneNegative", {"--headless", "--frames", "1", "--scene", "-1"}, "--scene"},
        BadOptions{"SceneWithoutValue", {"--headless", "--frames", "1", "--scene"}, "--scene"},
        BadOptions{"SizeWithoutHeight", {"--headless", "--frames", "1", "--size", "10"}, "--size"},
        BadOptions{"SizeTooSmall", {"--headless", "--frames", "1", "--size", "10x10"}, "--size"},
        BadOptions{"FramesNotANumber", {"--headless", "--frames", "x"}, "--frames"},
        BadOptions{"SecondsNegative", {"--headless", "--seconds", "-1"}, "--seconds"},
        BadOptions{"SecondsNotANumber", {"--headless", "--seconds", "nan"}, "--seconds"},
        BadOptions{"FramesAndSeconds", {"--headless", "--frames", "5", "--seconds", "1"}, "--frames"},
        BadOptions{"SeedNegative", {"--headless", "--frames", "1", "--seed", "-1"}, "--seed"},
        BadOptions{"SeedNotANumber", {"--headless", "--frames", "1", "--seed", "x"}, "--seed"},
        BadOptions{"Unknown", {"--headless", "--frames", "1", "--bogus"}, "--bogus"},
        BadOptions{"LanguageUnknown", {"--headless", "--frames", "1", "--lang", "xx"}, "--lang"},
        BadOptions{"LanguageAsLocale", {"--headless", "--frames", "1", "--lang", "de_DE"}, "--lang"},
        BadOptions{"LanguageWithoutValue", {"--headless", "--frames", "1", "--lang"}, "--lang"},
        BadOptions{"HeadlessWithoutLimit", {"--headless"}, "--headless"},
        BadOptions{"HeadlessScreenshot", {"--headless", "--frames", "1", "--screenshot", "a.png"}, "--screenshot"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- input scripts -------------------------------------------------------------------------------

struct BadScript {
  const char* name;
  std::string text;
  int line;
  // May stand anywhere in the message. In the "\r\n" case the text "'jump' (" has the quote close
  // right after the verb, so a carriage return kept in the word would fail the match.
  std::string what;
};
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class ProgramBadScript : public ProgramTest, public ::testing::WithParamInterface<BadScript> {};

TEST_P(ProgramBadScript, ExitTwoNamingFileAndLineBeforeAnythingRuns) {
  const BadScript& c = GetParam();
  const std::string script = Write("input.txt", c.text);
  const std::string state = Path("state.json");
  const Outcome r = RunCaptured({"--headless", "--frames", "5", "--input", script, "--state", state});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, StartsWith("tinkerlab: " + script + ":" + std::to_string(c.line) + ": "));
  EXPECT_THAT(r.err, HasSubstr(c.what));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // The folder starts empty, so a state file could only come from this run; its absence shows the
  // script was refused before a state was written.
  EXPECT_FALSE(fs::exists(state)) << "the game ran on a script it refused";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramBadScript,
    ::testing::Values(BadScript{"UnknownVerb", "0.5 tap 1 2\n", 1, "unknown event 'tap'"},
                      BadScript{"MissingCoordinates", "# the OK button\n0.5 press 2.2\n", 2, "press needs two numbers"},
                      BadScript{"MoveWithoutY", "0.5 press 0 0\n0.6 move 1\n", 2, "move needs two numbers"},
                      BadScript{"TimeGoesBack", "1.0 press 0 0\n\n0.5 release\n", 3, "earlier than the line before"},
                      BadScript{"JunkCoordinate", "0.5 press 2.2 -2.1x\n", 1, "press needs two numbers"},
                      BadScript{"JunkTime", "0.5s press 1 2\n", 1, "expected a time in seconds, got '0.5s'"},
                      BadScript{"NegativeTime", "-0.5 back\n", 1, "expected a time"},
                      BadScript{"TimeOnly", "0.5 press 0 0\n  0.7\n", 2, "expected press, move, release or back"},
                      BadScript{"WordsAfterRelease", "0.5 press 0 0\n0.6 release 0 0\n", 2, "release takes nothing"},
                      BadScript{"CrLfLines", "0.1 press 0 0\r\n0.2 back\r\n0.3 jump\r\n", 3, "unknown event 'jump' ("},
                      // lines of other white space are blank, whatever the line ending left behind
                      BadScript{"OtherWhiteSpaceIsBlank", "\f\n\v\n\r\r\n 0.1 press 0 0\n0.2 hop\n", 5,
                                "unknown event 'hop'"},
                      BadScript{"FarOutside", "0.1 press 1e300 0\n", 1, "far outside the world"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, MissingInputScriptIsNamed) {
  const std::string missing = Path("nowhere.txt");
  const Outcome r = RunCaptured({"--headless", "--frames", "1", "--input", missing});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, StartsWith("tinkerlab: " + missing + ": cannot open"));
}

// On some systems opening a folder for reading succeeds and only the reading fails, so a folder is
// expected to get its own message rather than "cannot open".
TEST_F(ProgramTest, AFolderGivenAsInputScriptIsNamed) {
  const std::string folder = Path("scripts");
  fs::create_directories(folder);
  const Outcome r = RunCaptured({"--headless", "--frames", "1", "--input", folder});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, StartsWith("tinkerlab: " + folder + ": is a folder"));
}

TEST_F(ProgramTest, SceneFolderWithoutABuildListEndsTheRun) {
  // Path only builds a name; the folder "empty" is not created.
  const Outcome r = RunCaptured({"--headless", "--frames", "1", "--assets", Path("empty")});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, StartsWith("tinkerlab: " + Path("empty") + "/scenes/build.json: "));
}

TEST_F(ProgramTest, StateFileThatCannotBeWrittenFailsTheRun) {
  // The parent folders do not exist, so the file cannot be created there.
  const std::string state = Path("no/such/folder/state.json");
  const Outcome r = RunCaptured({"--headless", "--frames", "1", "--state", state});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr(state + ": cannot write the state file"));
}

// ---- bounded runs --------------------------------------------------------------------------------

struct Bounded {
  std::vector<std::string> args;
  int scene;
  int frames;
};
void PrintTo(const Bounded& c, std::ostream* os) {
  for (const auto& a : c.args) *os << a << " ";
}

class ProgramBounded : public ProgramTest, public ::testing::WithParamInterface<Bounded> {};

TEST_P(ProgramBounded, StopsAfterTheFramesAsked) {
  std::vector<std::string> args{"--headless", "--state", Path("state.json")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  // Fatal on failure, because the state file read next is only expected from a run that succeeded.
  ASSERT_EQ(RunCaptured(args).code, 0);
  const json s = State(Path("state.json"));
  EXPECT_EQ(s["scene"], GetParam().scene);
  EXPECT_EQ(s["frame"], GetParam().frames);
}

// Seconds become frames at 60 a second: 0.5 gives 30, and 0.51 gives 30.6, which counts as 31. The
// run of 5 seconds ends in scene 1, since the loading scene has moved on by then.
INSTANTIATE_TEST_SUITE_P(Limits, ProgramBounded,
                         ::testing::Values(Bounded{{"--frames", "0", "--scene", "5"}, 5, 0},  // the scene as loaded
                                           Bounded{{"--seconds", "0"}, 0, 0}, Bounded{{"--frames", "1"}, 0, 1},
                                           Bounded{{"--frames", "10", "--scene", "2"}, 2, 10},
                                           Bounded{{"--seconds", "0.5"}, 0, 30}, Bounded{{"--seconds", "0.51"}, 0, 31},
                                           Bounded{{"--seconds", "5"}, 1, 300}));

// ---- replays -------------------------------------------------------------------------------------

// A tap on the menu's OK button, after the first loading scene has led to the menu.
constexpr const char* kTapOk = "# privacy OK\n4.0 press 2.2 -2.1\n4.1 release\n";

TEST_F(ProgramTest, ReplayedTapOnOkStoresConsentAndHidesThePanel) {
  const std::string script = Write("ok.txt", kTapOk);
  const std::string state = Path("state.json");
  ASSERT_EQ(RunCaptured({"--headless", "--seconds", "5", "--input", script, "--state", state}).code, 0);
  const json s = State(state);
  EXPECT_EQ(s["scene"], 1);
  EXPECT_EQ(s["frame"], 300);
  // Compares the whole object, so a further stored key would fail the test too.
  EXPECT_EQ(s["settings"], json({{"PRIVACY", 1}, {"ConsentSet", 1}}));
  EXPECT_EQ(ObjectById(s, "privacy")["shown"], false);
  EXPECT_EQ(s["ads"]["initialized"], true);
  EXPECT_THAT(s["log"].get<std::vector<std::string>>(), ElementsAre("Not initialize", "initialize"));
  // Release at 4.1 s is frame 246 (4.1 x 60), so the consent acts on the release, not on the press
  // at frame 240.
  EXPECT_THAT(s["calls"], Contains(json({{"frame", 246}, {"call", "Ads.Initialize"}, {"args", {"served"}}})));
}

TEST_F(ProgramTest, StoredConsentCarriesToTheNextRunWhichQuitsFromTheExitPanel) {
  const std::string settings = Path("settings.txt");
  ASSERT_EQ(
      RunCaptured({"--headless", "--seconds", "5", "--input", Write("ok.txt", kTapOk), "--settings", settings}).code,
      0);
  EXPECT_THAT(Read(settings), HasSubstr("PRIVACY=1"));
  EXPECT_THAT(Read(settings), HasSubstr("ConsentSet=1"));

  // Drops the first run's messages, as the log checked below must hold the second run's two alone.
  Debug::Clear();
  const std::string quit = Write("quit.txt", "4.0 back\n4.2 press -2.0 -1.6\n4.3 release\n");
  const std::string state = Path("state.json");
  ASSERT_EQ(
      RunCaptured({"--headless", "--seconds", "20", "--input", quit, "--settings", settings, "--state", state}).code,
      0);
  const json s = State(state);
  // The release at 4.3 s falls on frame 258 (4.3 x 60); a run that missed the button would go on
  // to frame 1200.
  EXPECT_EQ(s["frame"], 258) << "did not quit at the tap on Yes";
  EXPECT_EQ(ObjectById(s, "privacy")["shown"], false);
  EXPECT_EQ(ObjectById(s, "exit")["shown"], true);
  EXPECT_EQ(s["ads"]["initialized"], true);
  EXPECT_THAT(s["log"].get<std::vector<std::string>>(), ElementsAre("Load", "initialize"));
  EXPECT_EQ(s["settings"], json({{"PRIVACY", 1}, {"ConsentSet", 1}}));
}

// The privacy panel's "Privacy policy", the policy's link to the web (which asks the grown-up
// gate), then three keys of the gate's keypad, each wrong or right: the gate's questions come from
// the run's seed.
constexpr const char* kThroughTheGate =
    "4.0 press -2.0 -2.1\n4.1 release\n4.5 press 0 -2.2\n4.6 release\n"
    "5.0 press -0.35 0.3\n5.1 release\n5.3 press 0.9 -0.9\n5.4 release\n5.6 press 2.15 -2.1\n5.7 release\n";

TEST_F(ProgramTest, TheSameScriptThroughTheGateWithTheSameSeedWritesTheSameState) {
  const std::string script = Write("gate.txt", kThroughTheGate);
  auto run = [&](const std::string& name, std::vector<std::string> extra) {
    Debug::Clear();
    const std::string state = Path(name);
    std::vector<std::string> args{"--headless", "--seconds", "6", "--input", script, "--state", state};
    args.insert(args.end(), extra.begin(), extra.end());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this lambda
    // returns the state's text.
    EXPECT_EQ(RunCaptured(args).code, 0);
    return Read(state);
  };
  const std::string first = run("a.json", {});
  // Checked first, since the comparisons by seed mean something only if the script really reached
  // the gate.
  ASSERT_EQ(ObjectById(json::parse(first), "gate/gate-panel")["shown"], true) << "the gate is up at the end";
  EXPECT_EQ(run("b.json", {}), first) << "a headless run has a fixed seed";
  const std::string seeded = run("c.json", {"--seed", "7"});
  EXPECT_EQ(run("d.json", {"--seed", "7"}), seeded);
  // Guards the equalities above: they would also hold if the seed had no effect on the state.
  EXPECT_NE(seeded, first) << "another seed asks other questions";
}

}  // namespace
}  // namespace tl
