// Drawing costs: building a frame's DrawList through the Canvas (CPU only, over a counting fake
// backend) and submitting it with the OpenGL ES 2 backend on an offscreen context.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/host/desktop/offscreen_gl.h"
#include "platform/render/canvas.h"
#include "platform/render/gles2_backend.h"
#include "platform/render/image.h"

namespace tl {
namespace {

constexpr int kSprites = 2000;
constexpr float kSpriteSize = 48.0f / 72.0f;  // 48 px at 1280x720 (72 px per world unit)

class CountingBackend : public RenderBackend {
 public:
  TextureId CreateTexture(int, int, const uint8_t*) override { return ++created; }
  void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
  void Draw(const DrawList&, const Viewport&) override { ++draws; }
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  TextureId created = 0;
  int draws = 0;
};

// Four 48 x 48 pictures in a scratch art directory, removed at exit.
const std::string& ArtDir() {
  static const std::string dir = [] {
    const auto path = std::filesystem::temp_directory_path() / ("tl_render_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::vector<uint8_t> px(48 * 48 * 4);
    for (int i = 0; i < 4; ++i) {
      for (size_t p = 0; p < px.size(); p += 4)
        px[p] = uint8_t(60 * i), px[p + 1] = 200, px[p + 2] = 90, px[p + 3] = 255;
      WritePng((path / ("sprite" + std::to_string(i) + ".png")).string(), 48, 48, px.data(), nullptr);
    }
    std::atexit([] {
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                  ("tl_render_bench_" + std::to_string(getpid())));
    });
    return path.string();
  }();
  return dir;
}

const std::vector<std::string> kNames = {"sprite0", "sprite1", "sprite2", "sprite3"};

std::vector<Rect> SpriteRects() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-8.0f, 8.0f), y(-4.5f, 4.5f);
  std::vector<Rect> rects;
  for (int i = 0; i < kSprites; ++i) rects.push_back(Rect::FromCenter({x(rng), y(rng)}, {kSpriteSize, kSpriteSize}));
  return rects;
}

// Arg 0: sprites grouped by picture (4 runs); 1: pictures alternate every sprite (2000 runs).
void BM_CanvasDrawImage2000(benchmark::State& state) {
  CountingBackend backend;
  Canvas canvas(&backend, ArtDir(), TL_FONT_PATH);
  const std::vector<Rect> rects = SpriteRects();
  const bool interleaved = state.range(0) != 0;
  for (auto _ : state) {
    canvas.List().Clear();
    for (int i = 0; i < kSprites; ++i) {
      canvas.DrawImage(kNames[interleaved ? i % 4 : i / (kSprites / 4)], rects[i], Color{1, 1, 1, 0.9f});
    }
    benchmark::DoNotOptimize(canvas.List().Vertices().data());
  }
  state.counters["runs"] = static_cast<double>(canvas.List().Runs().size());
  state.counters["textures"] = backend.created;
}
BENCHMARK(BM_CanvasDrawImage2000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A narration paragraph wrapped and laid out every frame.
void BM_CanvasDrawText(benchmark::State& state) {
  CountingBackend backend;
  Canvas canvas(&backend, ArtDir(), TL_FONT_PATH);
  const std::string text =
      "Pour the water slowly into the glass and watch the level rise. What do you think happens "
      "when the glass is full? Try it with the big jug, then with the little cup.";
  TextStyle style;
  style.wrapWidth = 6;
  canvas.DrawText(text, {0, 0}, style);  // loads the font and bakes the atlas outside the timing
  for (auto _ : state) {
    canvas.List().Clear();
    canvas.DrawText(text, {0, 0}, style);
    benchmark::DoNotOptimize(canvas.List().Vertices().data());
  }
  state.counters["glyphs"] = static_cast<double>(canvas.List().QuadCount());
}
BENCHMARK(BM_CanvasDrawText)->Unit(benchmark::kMicrosecond);

// Arg as above. "Submit" times Draw alone (what the CPU spends); the Finish variant waits for
// llvmpipe to rasterise as well, which on a phone is the GPU's time, not the game thread's.
void Gles2Draw(benchmark::State& state, bool finish) {
  OffscreenGlContext gl(1280, 720);
  if (!gl.Ok()) {
    state.SkipWithError(("no offscreen GL context: " + gl.Error()).c_str());
    return;
  }
  std::unique_ptr<RenderBackend> backend = MakeGles2Backend();
  if (!backend) {
    state.SkipWithError("GLES2 backend did not start");
    return;
  }
  Canvas canvas(backend.get(), ArtDir(), TL_FONT_PATH);
  const std::vector<Rect> rects = SpriteRects();
  const bool interleaved = state.range(0) != 0;
  for (int i = 0; i < kSprites; ++i) {
    canvas.DrawImage(kNames[interleaved ? i % 4 : i / (kSprites / 4)], rects[i], Color{1, 1, 1, 0.9f});
  }
  const Viewport viewport{gl.Width(), gl.Height()};
  backend->Draw(canvas.List(), viewport);
  glFinish();
  for (auto _ : state) {
    backend->Draw(canvas.List(), viewport);
    if (finish) glFinish();
  }
  glFinish();
  state.counters["runs"] = static_cast<double>(canvas.List().Runs().size());
}
void BM_Gles2DrawSubmit2000(benchmark::State& state) { Gles2Draw(state, false); }
void BM_Gles2DrawFinish2000(benchmark::State& state) { Gles2Draw(state, true); }
BENCHMARK(BM_Gles2DrawSubmit2000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gles2DrawFinish2000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl
