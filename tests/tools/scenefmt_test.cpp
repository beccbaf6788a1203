// scenefmt: the house layout, values and key order kept to the letter, the one-line array rule
// at its edges, bad JSON reported by line and column, and the command line over a folder.
#include "tools/scenefmt/scenefmt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tl::scenefmt {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// A scene in the old one-space layout, with what the loader reads: nested objects, short
// numeric arrays, keyframes, a long text list and an object list.
constexpr const char* kScene = R"({
 "scene": "demo",
 "objects": [
  {
   "id": "item-0-bottle",
   "pos": [
    0.0,
    -2.3
   ],
   "sprite": {
    "size": [
     20.0,
     12.0
    ],
    "color": [1, 1, 1, 0.5]
   },
   "animator": {"states": [{"name": "Wobble", "tracks": [{"property": "rotation",
     "keys": [[0, 0], [0.45, 1.7999999999999998], [1.6, 0]]}]}]},
   "children": [],
   "overrides": {}
  },
  {"id": "lines", "scripts": [{"type": "Talk", "fields": {"text": ["line-0", "line-1"],
   "said": ["Pour the vinegar in slowly", "Now watch it fizz"]}}]}
 ]
}
)";

// The exact text Format must give for kScene, byte for byte, with the newline at the end. It shows
// the array rule from both sides: "text" stays on one line, while "said" breaks because "Pour the
// vinegar in slowly" has 26 characters, more than the 20 a one-line array allows. Its second
// string has only 17 but breaks along with it.
constexpr const char* kSceneLaidOut = R"({
  "scene": "demo",
  "objects": [
    {
      "id": "item-0-bottle",
      "pos": [0.0, -2.3],
      "sprite": {
        "size": [20.0, 12.0],
        "color": [1, 1, 1, 0.5]
      },
      "animator": {
        "states": [
          {
            "name": "Wobble",
            "tracks": [
              {
                "property": "rotation",
                "keys": [[0, 0], [0.45, 1.7999999999999998], [1.6, 0]]
              }
            ]
          }
        ]
      },
      "children": [],
      "overrides": {}
    },
    {
      "id": "lines",
      "scripts": [
        {
          "type": "Talk",
          "fields": {
            "text": ["line-0", "line-1"],
            "said": [
              "Pour the vinegar in slowly",
              "Now watch it fizz"
            ]
          }
        }
      ]
    }
  ]
}
)";

TEST(SceneFormat, LaysOutASceneInTheHouseLayout) {
  EXPECT_EQ(Format(kScene), kSceneLaidOut);
  // Text already in the layout must come back unchanged. The command line tests lean on this,
  // since laid-out.json holds this same text and has to pass --check.
  EXPECT_EQ(Format(kSceneLaidOut), kSceneLaidOut);
}

// Inputs in every shape the files have come in: one line, odd spacing, tabs and CRLF, keys out of
// alphabetical order, numbers and strings in all their spellings.
const std::vector<std::string> kInputs = {
    kScene,
    R"({"z":1,"a":{"y":[1,2],"b":null},"m":[true,false,{"q":"r","c":[]}]})",
    "{\r\n\t\"b\" :\t[ 1 ,\r\n2 ] , \"a\":{ }\r\n}",
    R"([1.7999999999999998, -0.0, 1e-3, 2E+10, 0.10, 12345678901234567890, -7, 1.0])",
    R"({"esc": "\u00e9\/\n\"\\\t", "raw": "été", "long": ")" + std::string(150, 'x') + R"("})",
    R"("just a string")",
    R"([[[[1, [2]]], {"deep": [[{"a": [[]]}]]}]])",
};

// The comparison goes through a parser, so it sees values and key order but not spelling: 1e-3 and
// 0.001 would count as equal. Spelling has its own test below.
TEST(SceneFormat, KeepsEveryValueAndKeyOrderAndIsIdempotent) {
  // The comparison below must see key order, or it would not guard it.
  ASSERT_NE(nlohmann::ordered_json::parse(R"({"a": 1, "b": 2})"), nlohmann::ordered_json::parse(R"({"b": 2, "a": 1})"));
  for (const std::string& input : kInputs) {
    SCOPED_TRACE(input);
    const std::string once = Format(input);
    EXPECT_EQ(nlohmann::ordered_json::parse(once), nlohmann::ordered_json::parse(input));
    EXPECT_EQ(Format(once), once);
    EXPECT_EQ(once.back(), '\n');
    // A raw carriage return is not allowed inside a JSON string, so one in the output could only
    // be leftover white space from the CRLF input.
    EXPECT_THAT(once, Not(HasSubstr("\r")));
  }
}

TEST(SceneFormat, NumbersAndStringsKeepTheirSpelling) {
  EXPECT_EQ(Format(R"({"n":[1.7999999999999998,-0.0,1e-3,2E+10,0.10,1.0,12345678901234567890],)"
                   R"("s":"\u00e9\/\n\"\\\t","u":"été"})"),
            "{\n"
            R"(  "n": [1.7999999999999998, -0.0, 1e-3, 2E+10, 0.10, 1.0, 12345678901234567890],)"
            "\n"
            R"(  "s": "\u00e9\/\n\"\\\t",)"
            "\n"
            R"(  "u": "été")"
            "\n}\n");
}

// {"k": [N], "z": 0} laid out, where the line of "k" is `width` columns long with its comma.
std::string NumberLine(size_t width) { return R"({"k": [)" + std::string(width - 10, '7') + R"(], "z": 0})"; }

// One input with the whole output expected for it, final newline included; name is printed only
// when the two differ.
struct ArrayCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(SceneFormat, OneLineArraysAtTheirEdges) {
  // NumberLine spends 10 columns on things other than digits: two of indent, six for the key,
  // colon, space and bracket, two for the closing bracket and comma. A width of 100 therefore
  // holds 90 digits and 101 holds 91. As the last member, 91 digits fit again, because without the
  // comma the line is back to 100.
  const std::string digits90(90, '7'), digits91(91, '7');
  // The accented string has 20 characters but 40 bytes in UTF-8, so a limit that counted bytes
  // would break its array.
  const std::string s20(20, 's'), s21(21, 's'), accents20 = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "é";
    return s;
  }();
  // Each rule is tried alone. An outer array may hold arrays of plain values on its line, but in
  // [[[1]], [2]] the first element itself holds an array, so the outer one breaks while [[1]]
  // stays whole. An object breaks the array around it even when it is empty, as in "c": [{}].
  const std::vector<ArrayCase> cases = {
      {"a line of 100 columns, comma included, stays whole", NumberLine(100),
       "{\n  \"k\": [" + digits90 + "],\n  \"z\": 0\n}\n"},
      {"a line of 101 columns breaks", NumberLine(101), "{\n  \"k\": [\n    " + digits91 + "\n  ],\n  \"z\": 0\n}\n"},
      {"the last member has no comma to count", R"({"z": 0, "k": [)" + digits91 + "]}",
       "{\n  \"z\": 0,\n  \"k\": [" + digits91 + "]\n}\n"},
      {"a string of 20 characters is short", R"(["a", ")" + s20 + R"("])", "[\"a\", \"" + s20 + "\"]\n"},
      {"a string of 21 characters is not", R"(["a", ")" + s21 + R"("])", "[\n  \"a\",\n  \"" + s21 + "\"\n]\n"},
      {"characters are counted, not bytes", R"([")" + accents20 + R"("])", "[\"" + accents20 + "\"]\n"},
      {"arrays of short arrays", "[[0,1,1],[1,0,0],[]]", "[[0, 1, 1], [1, 0, 0], []]\n"},
      {"one level of nesting only", "[[[1]], [2]]", "[\n  [[1]],\n  [2]\n]\n"},
      {"a long string inside an inner array", R"([[")" + s21 + R"("]])", "[\n  [\n    \"" + s21 + "\"\n  ]\n]\n"},
      {"an object breaks its array", R"([1, {"a": 1}])", "[\n  1,\n  {\n    \"a\": 1\n  }\n]\n"},
      {"empty containers", R"({"a": [], "b": {}, "c": [{}]})",
       "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    {}\n  ]\n}\n"},
  };
  for (const ArrayCase& c : cases) {
    EXPECT_EQ(Format(c.input), c.expected) << c.name;
  }
}

// Line and column count from 1, and message is only a part of the text expected in the error.
struct BadCase {
  std::string input;
  int line;
  int column;
  const char* message;
};

// The column points at the start of the faulty token for numbers and unclosed strings, at the
// backslash for escapes, and at the offending character otherwise. An early end is placed one past
// the last character: "[1, 2" has five, so the error is at column 6. Columns count characters, not
// bytes: the x after "é" is at 8, where bytes would give 9.
TEST(SceneFormat, BadJsonNamesLineAndColumn) {
  const std::vector<BadCase> cases = {
      {"{\n  \"a\": [1, 2,]\n}", 2, 14, "expected a value"},
      {"{\"a\" 1}", 1, 6, "expected ':'"},
      {"{\"a\": 1 \"b\": 2}", 1, 9, "expected ',' or '}'"},
      {"{'a': 1}", 1, 2, "expected a key in quotes"},
      {"[1, 2", 1, 6, "unexpected end of file"},
      {"{\"a\": \"open\n}", 1, 12, "control character"},
      {"[\"abc", 1, 2, "string not closed"},
      {"[01]", 1, 2, "leading zeros"},
      {"[1.]", 1, 2, "invalid number"},
      {"[-]", 1, 2, "invalid number"},
      {"[1e+]", 1, 2, "invalid number"},
      {"[\"\\x\"]", 1, 3, "unknown escape"},
      {"[\"\\u12g4\"]", 1, 3, "four hex digits"},
      {"[tru]", 1, 2, "expected a value"},
      {"{} {}", 1, 4, "after the end"},
      {"  \n", 2, 1, "empty file"},
      {"{\n  \"é\": x\n}", 2, 8, "expected a value"},
      {"[\"\xff\"]", 1, 3, "UTF-8"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.input);
    try {
      Format(c.input);
      // Reached only when Format returns normally. Without it, input that was wrongly accepted
      // would skip the catch block and the case would pass.
      ADD_FAILURE() << "no error";
    } catch (const ParseError& e) {
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.column, c.column);
      EXPECT_THAT(e.message, HasSubstr(c.message));
    }
  }
}

// A folder of JSON files for the command line.
class SceneFormatTool : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's folder, and the
  // first remove_all clears what an aborted run with the same id left behind. The subfolder must
  // exist before Write, because ofstream creates no folders. notes.txt holds valid JSON, so only
  // its extension can keep the tool away from it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tl-scenefmt-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prefabs");
    Write("laid-out.json", kSceneLaidOut);
    Write("one-space.json", kScene);
    Write("prefabs/compact.json", R"({"prefab":"dialog","root":{"id":"dlg"}})");
    Write("notes.txt", R"({"not":"json we own"})");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tool runs. Binary mode keeps line ends as given.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Both streams are emptied first, so the checks after a call see the output of that call alone.
  // The namespace is spelled out because this method hides the function of the same name.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return scenefmt::Run(args, out_, err_);
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  fs::path dir_;
  std::ostringstream out_, err_;
};

// Exit code 1 means that files need formatting. The output is compared whole, so the order of the
// report counts too, although the standard leaves the order of directory iteration open.
TEST_F(SceneFormatTool, CheckListsTheFilesToFormatAndWritesNothing) {
  EXPECT_EQ(Run({"--check", dir_.string()}), 1);
  EXPECT_EQ(out_.str(), Path("one-space.json") + ": not in the house layout\n" + Path("prefabs/compact.json") +
                            ": not in the house layout\n");
  EXPECT_EQ(Read("one-space.json"), kScene);
  EXPECT_EQ(Run({"--check", Path("laid-out.json")}), 0);
  EXPECT_EQ(out_.str(), "");
}

// The closing --check must return 0 with no output, which ties the two modes together: what a
// rewrite produces is what a check accepts.
TEST_F(SceneFormatTool, RewritesInPlaceThenChecksClean) {
  EXPECT_EQ(Run({dir_.string()}), 0) << err_.str();
  EXPECT_EQ(Read("one-space.json"), kSceneLaidOut);
  EXPECT_EQ(Read("prefabs/compact.json"), "{\n  \"prefab\": \"dialog\",\n  \"root\": {\n    \"id\": \"dlg\"\n  }\n}\n");
  EXPECT_EQ(Read("notes.txt"), R"({"not":"json we own"})");
  EXPECT_EQ(Run({"--check", dir_.string()}), 0);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(SceneFormatTool, BadJsonNamesTheFileAndLeavesItUntouched) {
  const std::string broken = "{\n  \"objects\": [\n    {\"id\": \"a\",, \"name\": \"A\"}\n  ]\n}\n";
  Write("broken.json", broken);
  // The check pass runs while one-space.json is still out of layout, so it also shows that bad
  // JSON (2) outranks files to format (1). The rewrite pass then formats the good files, which the
  // lines after the loop rely on.
  for (bool check : {true, false}) {
    SCOPED_TRACE(check ? "check" : "rewrite");
    EXPECT_EQ(Run(check ? std::vector<std::string>{"--check", dir_.string()} : std::vector<std::string>{dir_.string()}),
              2);
    EXPECT_THAT(err_.str(), HasSubstr(Path("broken.json") + ": line 3, column 16: unexpected ','"));
    EXPECT_EQ(Read("broken.json"), broken);
  }
  // The other files were still formatted, and a skipped file is not read at all.
  EXPECT_EQ(Read("one-space.json"), kSceneLaidOut);
  // Returns 0 only because the rewrite pass has already fixed the other files; reading broken.json
  // would give 2 again.
  EXPECT_EQ(Run({"--check", dir_.string(), "--skip", Path("broken.json")}), 0) << err_.str();
}

// Wrong usage and a missing path share exit code 2 with bad JSON. Each message check looks at err_
// from the Run just before it.
TEST_F(SceneFormatTool, UsageErrors) {
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"--check"}), 2);
  EXPECT_EQ(Run({"--fix", dir_.string()}), 2);
  EXPECT_THAT(err_.str(), HasSubstr("unknown option --fix"));
  EXPECT_EQ(Run({"--check", Path("missing.json")}), 2);
  EXPECT_THAT(err_.str(), HasSubstr(Path("missing.json") + ": no such file or directory"));
}

}  // namespace
}  // namespace tl::scenefmt
