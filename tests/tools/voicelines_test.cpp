// The narration lines the build speaks: tools/voicelines lists every line of the scenes under the
// clip name the game asks for, follows a changed text to a new name, and stops with the file and
// the place on a scene it cannot read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/s2_paper_circuit.h"
#include "support/files.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

// The 16 hex digits of a clip name, as the tool prints them.
std::string Hash(const std::string& text) { return VoiceClipName(text).substr(std::string("voice/").size()); }

TEST(VoiceClipName, IsTheFnv1aHashOfTheExactText) {
  // Reference values of 64-bit FNV-1a; the tool computes the same.
  EXPECT_EQ(VoiceClipName(""), "voice/cbf29ce484222325");
  EXPECT_EQ(VoiceClipName("a"), "voice/af63dc4c8601ec8c");
  const std::string line = "Tap the yellow button to get the sticks.";
  for (const std::string& changed : {std::string("Tap the yellow button to get the sticks!"),
                                     std::string("tap the yellow button to get the sticks."), line + " ",
                                     std::string("Tap the yellow button to get the stick.")})
    EXPECT_NE(VoiceClipName(changed), VoiceClipName(line)) << changed;
  EXPECT_EQ(VoiceClipName(std::string(line)), VoiceClipName(line));
}

class VoiceLinesTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tl_voicelines_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    Write("scenes/build.json", R"({"scenes": ["a.json", "b.json"]})");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

  // A scene whose controller names two lines (one inside a parent) and whose narration starts
  // with a third.
  static std::string Scene(const std::string& first, const std::string& line0, const std::string& line1) {
    return R"({"objects": [
      {"id": "gc", "scripts": [{"type": "GameController", "fields": {"text": ["line-0", "lines/line-1"]}}]},
      {"id": "lines", "children": [
        {"id": "line-0", "text": {"text": ")" +
           line0 + R"("}},
        {"id": "line-1", "text": {"text": ")" +
           line1 + R"("}}]},
      {"id": "narration", "scripts": [{"type": "S2_PaperCircuit", "fields": {"MyAutoType": ")" +
           first + R"("}}]}
    ]})";
  }

  // Runs the tool on the build list; returns its exit status.
  int Run() {
    const fs::path tool = fs::path(TL_SOURCE_ASSETS) / ".." / "tools" / "voicelines" / "voicelines.py";
    const std::string cmd = "python3 '" + tool.string() + "' '" + (dir_ / "scenes/build.json").string() + "' '" +
                            (dir_ / "text").string() + "' > '" + (dir_ / "out").string() + "' 2> '" +
                            (dir_ / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    out_ = ReadWholeFile(dir_ / "out");
    err_ = ReadWholeFile(dir_ / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> hashes;
    std::istringstream in(out_);
    for (std::string line; std::getline(in, line);) hashes.push_back(line);
    return hashes;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(VoiceLinesTool, ListsEveryLineOnceUnderTheGamesClipName) {
  Write("scenes/a.json", Scene("Hi! Tap the button.", "Well done.", "Now the fans."));
  Write("scenes/b.json", Scene("Hello!", "Well done.", "Look:\\n  it  flies."));  // a line shared, one wrapped
  ASSERT_EQ(Run(), 0) << err_;
  const std::vector<std::string> want = {Hash("Hi! Tap the button."), Hash("Well done."), Hash("Now the fans."),
                                         Hash("Hello!"), Hash("Look:\n  it  flies.")};
  EXPECT_THAT(Listed(), UnorderedElementsAreArray(want));
  std::vector<std::string> sorted = Listed();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_THAT(Listed(), ElementsAreArray(sorted));
  // What the synthesiser reads: the words on one line.
  EXPECT_EQ(ReadWholeFile(dir_ / "text" / (Hash("Look:\n  it  flies.") + ".txt")), "Look: it flies.\n");
}

TEST_F(VoiceLinesTool, AChangedLineGetsANewClip) {
  Write("scenes/a.json", Scene("Hi!", "The arms are on.", "Next, the motors."));
  Write("scenes/b.json", R"({"objects": []})");
  ASSERT_EQ(Run(), 0) << err_;
  const std::vector<std::string> before = Listed();
  Write("scenes/a.json", Scene("Hi!", "The arms are on!", "Next, the motors."));
  ASSERT_EQ(Run(), 0) << err_;
  EXPECT_THAT(before, ::testing::Contains(Hash("The arms are on.")));
  EXPECT_THAT(Listed(), UnorderedElementsAreArray({Hash("Hi!"), Hash("The arms are on!"), Hash("Next, the motors.")}));
}

struct BadScene {
  const char* name;
  std::string text;
  const char* where;  // what the message must name besides the file
};

class VoiceLinesToolErrors : public VoiceLinesTool, public ::testing::WithParamInterface<BadScene> {};

TEST_P(VoiceLinesToolErrors, NameTheFileAndThePlace) {
  Write("scenes/a.json", Scene("Hi!", "One.", "Two."));
  if (!GetParam().text.empty()) Write("scenes/b.json", GetParam().text);
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_, HasSubstr("b.json"));
  EXPECT_THAT(err_, HasSubstr(GetParam().where));
  EXPECT_THAT(err_, ::testing::Not(HasSubstr("Traceback")));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, VoiceLinesToolErrors,
    ::testing::Values(
        BadScene{"Missing", "", "cannot be read"}, BadScene{"NotJson", "{\"objects\": [", "not valid JSON"},
        BadScene{"UnknownLine",
                 R"({"objects": [{"scripts": [{"type": "GameController", "fields": {"text": ["line-9"]}}]}]})",
                 "objects[0].scripts[0].fields.text[0]: 'line-9'"},
        BadScene{"LineWithoutText",
                 R"({"objects": [{"id": "x"}, {"scripts": [{"type": "GameController", "fields": {"text": ["x"]}}]}]})",
                 "objects[1].scripts[0].fields.text[0]"},
        BadScene{"FirstLineNotText",
                 R"({"objects": [{"scripts": [{"type": "S2_PaperCircuit", "fields": {"MyAutoType": 3}}]}]})",
                 "objects[0].scripts[0].fields.MyAutoType"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
