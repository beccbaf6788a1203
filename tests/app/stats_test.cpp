// --stats: a headless run prints its frame figures at exit, counted from the draw list it
// builds without a device. And the pictures a scene leaves on the device for the next one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

#include "app/game.h"
#include "app/program.h"
#include "platform/render/counting_backend.h"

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

// Texture bytes on the device after drawing `scene`'s first frames, coming from `from` (or fresh).
size_t BytesAfter(int scene, int from = -1) {
  CountingBackend device;
  Game game(GameSetup{});
  const Viewport view;
  if (from >= 0) {
    game.Start(from);
    game.Frames(2);
    game.Render(device, view);
    game.engine().LoadSceneNow(scene);
  } else {
    game.Start(scene);
  }
  game.Frames(2);
  game.Render(device, view);
  return device.TextureBytes();
}

TEST(ScenePictures, AnotherSceneLeavesNoneOfTheLastOnesPicturesBehind) {
  // Two experiments in the same room (within the memory budget together), and the selection's
  // cards before an experiment (over it).
  EXPECT_EQ(BytesAfter(3, 4), BytesAfter(3));
  EXPECT_EQ(BytesAfter(3, 2), BytesAfter(3));
}

// Every texture a device is given, as size, format and a digest of its pixels.
class UploadLog : public RenderBackend {
 public:
  TextureId CreateTexture(int w, int h, const uint8_t* rgba) override {
    return CreateTextureAs(w, h, rgba, TextureFormat::Rgba8);
  }
  TextureId CreateTextureAs(int w, int h, const uint8_t* rgba, TextureFormat format) override {
    uint64_t digest = 1469598103934665603ull;
    for (size_t i = 0; i < size_t(w) * h * 4; ++i) digest = (digest ^ rgba[i]) * 1099511628211ull;
    uploads.push_back({w, h, static_cast<int>(format), digest});
    return static_cast<TextureId>(uploads.size());
  }
  void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
  void Draw(const DrawList&, const Viewport&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  std::vector<std::tuple<int, int, int, uint64_t>> uploads;
};

TEST(ScenePictures, PreparedAheadTheFirstFrameGetsThePicturesItWouldHaveLoaded) {
  for (int scene : {0, 3}) {
    SCOPED_TRACE(scene);
    UploadLog plain, ahead;
    Game a(GameSetup{}), b(GameSetup{});
    a.Start(scene);
    b.Start(scene);
    b.PrefetchPictures();
    a.Frame();
    b.Frame();
    a.Render(plain, Viewport{});
    b.Render(ahead, Viewport{});
    EXPECT_GT(plain.uploads.size(), 2u) << "a room, its pictures and the font";
    EXPECT_EQ(ahead.uploads, plain.uploads);
  }
}

}  // namespace
}  // namespace tl
