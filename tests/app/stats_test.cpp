// --stats: a headless run prints its frame figures at exit, counted from the draw list it
// builds without a device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/program.h"

namespace tl {
namespace {

// "name  value..." lines of the report, by name (the first number of each).
std::map<std::string, double> Figures(const std::string& report) {
  std::map<std::string, double> out;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 22) continue;
    std::string name = line.substr(0, 22);
    name.erase(name.find_last_not_of(' ') + 1);
    std::istringstream rest(line.substr(22));
    std::string word;
    while (rest >> word) {
      try {
        out[name] = std::stod(word);
        break;
      } catch (...) {
      }
    }
  }
  return out;
}

TEST(ProgramStats, AHeadlessRunCountsWhatItsFramesWouldDraw) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(RunProgram({"--headless", "--scene", "3", "--frames", "30", "--stats"}), 0);
  const std::map<std::string, double> f = Figures(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(f.at("frames"), 30);
  EXPECT_EQ(f.at("drawn frames"), 30);
  EXPECT_GT(f.at("draw calls"), 1);
  EXPECT_GT(f.at("triangles"), 2 * f.at("draw calls") - 1);
  EXPECT_GE(f.at("overdraw"), 1.0) << "the room fills the view";
  EXPECT_GT(f.at("texture MB"), 1.0);
  EXPECT_LE(f.at("texture MB"), 16.0);
  EXPECT_GT(f.at("live objects peak"), 10);
  EXPECT_GT(f.at("first frame ms"), 0);
}

TEST(ProgramStats, WithoutTheOptionNothingIsPrinted) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(RunProgram({"--headless", "--frames", "2"}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace tl
