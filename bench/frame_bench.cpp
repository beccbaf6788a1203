// Cost of one headless frame: a scene with 500 objects, 200 running tweens and 20 timed
// routines, through the engine's whole frame (input, controls, scripts, physics, timed, end);
// the tweens restarted by callbacks or by chains that await them.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "platform/render/canvas.h"

namespace tl {
namespace {

// A script that keeps one routine alive: wait, nudge its object, wait again.
class Ticker : public Script {
  TL_SCRIPT(Ticker)

 public:
  void Start() override { StartCoroutine(Tick()); }
  Routine Tick() {
    for (;;) {
      co_await Wait(0.25);
      gameObject()->SetLocalEulerAngles(gameObject()->localEulerAngles() + Vec3{0, 0, 5});
    }
  }
};

// Keeps a tween running on its object, restarting it from the completion callback.
void Bounce(GameObject* o, float x) {
  DoMove(o, {x, o->position().y + 0.01f, 0}, 2.0f).OnComplete([o, x] { Bounce(o, -x); });
}

// The same bounce written as a chain that awaits each tween.
class Bouncer : public Script {
  TL_SCRIPT(Bouncer)

 public:
  float x = 1;
  void Start() override { StartChain(Bounce()); }
  Routine Bounce() {
    for (;;) {
      co_await Move(gameObject(), {x, gameObject()->position().y + 0.01f, 0}, 2.0f);
      x = -x;
    }
  }
};

// Argument 0: the tweens restart from completion callbacks; 1: from chains that await them.
void BM_HeadlessFrame(benchmark::State& state) {
  const bool awaited = state.range(0) == 1;
  GameSetup setup;
  Game game(std::move(setup));
  game.Start(5);  // a bare experiment stage
  Engine& e = game.engine();
  GameObject* root = e.CreateObject("BenchRoot");
  for (int i = 0; i < 500; ++i) {
    GameObject* o = e.CreateObject("Item" + std::to_string(i), i % 5 ? root : nullptr);
    o->SetLocalPosition({-7.0f + (i % 25) * 0.55f, -4.0f + (i / 25) * 0.4f, 0});
    Sprite& s = o->AddSprite();
    s.image = "particles/dot";
    s.size = {0.4f, 0.4f};
    if (i % 2 == 0) o->AddCollider().size = {0.4f, 0.4f};
    if (i < 20) o->AddScript(std::make_unique<Ticker>());
    if (i < 200 && !awaited) Bounce(o, o->position().x + 1.0f);
    if (i < 200 && awaited) static_cast<Bouncer&>(o->AddScript(std::make_unique<Bouncer>())).x = o->position().x + 1.0f;
  }
  game.Frames(2);  // scripts started
  for (auto _ : state) game.Frame();
  state.counters["objects"] = static_cast<double>(e.AllObjects().size());
  state.counters["tweens"] = static_cast<double>(e.tweens().Count());
  state.counters["routines"] = static_cast<double>(e.scheduler().Count());
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A backend that only hands out texture ids: what is measured is the engine's side of drawing.
class NullBackend : public RenderBackend {
 public:
  TextureId CreateTexture(int, int, const uint8_t*) override { return ++next_; }
  void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
  void Draw(const DrawList&, const Viewport&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

 private:
  TextureId next_ = 0;
};

// The engine's CPU work to turn a scene of 2000 sprites into a draw list (sorting by layer,
// transforms, batching by texture).
void BM_SceneDraw2000(benchmark::State& state) {
  Game game{GameSetup{}};
  game.Start(5);
  Engine& e = game.engine();
  const char* images[] = {"particles/dot", "particles/star", "particles/ring", "particles/drop"};
  for (int i = 0; i < 2000; ++i) {
    GameObject* o = e.CreateObject("Sprite" + std::to_string(i));
    o->SetLocalPosition({-7.0f + (i % 50) * 0.28f, -4.5f + (i / 50) * 0.23f, 0});
    o->SetLocalEulerAngles({0, 0, static_cast<float>(i % 90)});
    Sprite& s = o->AddSprite();
    s.image = images[i % 4];
    s.size = {0.3f, 0.3f};
    s.order = i % 3;
  }
  game.Frame();
  NullBackend backend;
  Canvas canvas(&backend, std::string(TL_GENERATED_ASSETS) + "/art", TL_FONT_PATH);
  for (auto _ : state) {
    e.Draw(canvas);
    benchmark::DoNotOptimize(canvas.List().QuadCount());
  }
  state.counters["quads"] = static_cast<double>(canvas.List().QuadCount());
  state.counters["runs"] = static_cast<double>(canvas.List().Runs().size());
}
BENCHMARK(BM_SceneDraw2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl
