// The monkey: plays random but plausible gestures on the headless game and checks, as it goes,
// what a child relies on. Seeded and deterministic: the same seed plays the same run.
//
//   tl_monkey [--seed N] [--touches N] [--scene N | --flow | --from SCRIPT... [--every K]]
//
// Each scene of the build list in turn (or one, or the whole flow from the loading scene), for an
// equal share of the touches. With --from, it starts from checkpoints of kept input scripts (the
// walkthroughs' recordings, tests/data/play/*.input): the script is played up to just before its
// press number 0, K, 2K, ... (every press by default), and the monkey takes over from there, so it
// reaches every step of every experiment; each checkpoint gets an equal share of the touches. Gestures: taps and drags
// aimed mostly at what can be touched (shown buttons and enabled colliders, read from the scene), some anywhere, the
// back key, and odd orders (a release with no press, a press on top of a press). Invariants, each with a grace time:
// - a scene always has something touchable within a few seconds;
// - game time does not stay stopped (time scale 0) for long once the rate-us prompt is gone;
// - a drag script's `stop` does not stay set with nothing held and no reaction moving;
// - an object that a press could pick now does not stay outside the view.
// A broken invariant prints one line naming the scene, the frame and what broke, and exits 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input_script.h"
#include "framework/drag_model.h"
#include "platform/core/log.h"
#include "shell/rate_us_script.h"

namespace tl {
namespace {

constexpr double kTouchableGrace = 12;  // seconds a scene may have nothing to touch (narration, flights)
constexpr double kStoppedGrace = 60;    // seconds game time may stand still (the rate-us prompt waits)
constexpr double kStopGrace = 30;       // seconds a drag script may stay stopped with nothing held
constexpr double kOutsideGrace = 10;    // seconds a draggable object may stay outside the view

struct Options {
  uint32_t seed = 1;
  long touches = 2000;
  int scene = -1;  // -1: every scene in turn
  bool flow = false;
  std::vector<std::string> scripts;  // --from
  long every = 1;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](long& out) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      out = std::strtol(argv[++i], &end, 10);
      return *end == 0 && out >= 0;
    };
    long v = 0;
    if (a == "--seed" && value(v)) {
      o.seed = static_cast<uint32_t>(v);
    } else if (a == "--touches" && value(v) && v > 0) {
      o.touches = v;
    } else if (a == "--scene" && value(v)) {
      o.scene = static_cast<int>(v);
    } else if (a == "--flow") {
      o.flow = true;
    } else if (a == "--every" && value(v) && v > 0) {
      o.every = v;
    } else if (a == "--from") {
      while (i + 1 < argc && argv[i + 1][0] != '-') o.scripts.push_back(argv[++i]);
      if (o.scripts.empty()) {
        std::fprintf(stderr, "monkey: --from needs one or more input scripts\n");
        return false;
      }
    } else {
      std::fprintf(stderr,
                   "monkey: bad option '%s' (--seed N, --touches N, --scene N, --flow, --from SCRIPT..., --every K)\n",
                   a.c_str());
      return false;
    }
  }
  if ((o.flow ? 1 : 0) + (o.scene >= 0 ? 1 : 0) + (o.scripts.empty() ? 0 : 1) > 1) {
    std::fprintf(stderr, "monkey: choose one of --scene, --flow and --from\n");
    return false;
  }
  return true;
}

bool InView(Vec2 p) { return p.x >= -7.5f && p.x <= 7.5f && p.y >= -5 && p.y <= 5; }

// Points a child could aim at: the middles of shown buttons and of enabled colliders.
std::vector<Vec2> Touchables(Engine& e) {
  std::vector<Vec2> out;
  for (GameObject* o : e.AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->button() && o->button()->interactable && InView(o->position().xy())) out.push_back(o->position().xy());
    const Rect r = o->ColliderBounds();
    if (!r.empty && InView(r.Center())) out.push_back(r.Center());
  }
  return out;
}

class Monkey {
 public:
  Monkey(uint32_t seed) : rng_(seed), game_(GameSetup{}) {}

  // Plays `touches` gestures starting at `scene`; false when an invariant broke.
  bool Play(int scene, long touches) {
    game_.Start(scene);
    game_.Frame();
    for (long n = 0; n < touches; ++n) {
      Gesture();
      if (!Check()) return false;
      played_++;
    }
    return true;
  }
  // Plays `script` from `scene` as the program replays it (fixed 60 Hz steps) up to `until`
  // seconds, then `touches` gestures; false when an invariant broke on the way or after.
  bool PlayFrom(int scene, const std::vector<ScriptedEvent>& script, double until, long touches) {
    game_.Start(scene);
    double elapsed = 0;
    size_t next = 0;
    while (elapsed + 1e-9 < until) {
      elapsed += Game::kDt;
      std::vector<InputEvent> events;
      while (next < script.size() && script[next].time <= elapsed + 1e-9) {
        const ScriptedEvent& s = script[next++];
        InputEvent e;
        e.type = s.type;
        e.screen = game_.engine().WorldToScreen(s.world);
        events.push_back(e);
      }
      game_.Frame(events);
      if (!Check()) return false;
    }
    if (game_.engine().PointerHeld()) game_.Release();  // a checkpoint is taken between gestures
    for (long n = 0; n < touches; ++n) {
      Gesture();
      if (!Check()) return false;
      played_++;
    }
    return true;
  }
  long played() const { return played_; }
  double seconds() { return game_.engine().unscaledTime(); }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  Vec2 Anywhere() { return {Uniform(-7.5f, 7.5f), Uniform(-5, 5)}; }
  Vec2 Target() {
    const std::vector<Vec2> t = Touchables(game_.engine());
    return t.empty() || Pick(10) == 0 ? Anywhere() : t[static_cast<size_t>(Pick(static_cast<int>(t.size())))];
  }
  void Wait(double s) {
    const int frames = static_cast<int>(s * 60);
    for (int i = 0; i < frames; ++i) {
      game_.Frame();
      if (!Check()) return;
    }
  }

  void Gesture() {
    const int kind = Pick(100);
    if (kind < 50) {  // a tap
      const Vec2 p = Target();
      game_.Press(p.x, p.y);
      game_.Release();
    } else if (kind < 85) {  // a drag, towards something or anywhere
      const Vec2 from = Target(), to = Pick(2) ? Target() : Anywhere();
      game_.Press(from.x, from.y);
      const int steps = 1 + Pick(8);
      for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        game_.Move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
      }
      game_.Release();
    } else if (kind < 90) {
      game_.Back();
    } else if (kind < 95) {  // odd orders
      const Vec2 p = Anywhere();
      if (Pick(2)) {
        game_.Release();
      } else {
        game_.Press(p.x, p.y);
        game_.Press(p.x + 0.5f, p.y);
        game_.Release();
      }
    } else {  // a burst of events in one frame, as a slow phone delivers them
      const Vec2 a = Target(), b = Target();
      game_.Frame({game_.PointerEvent(InputEvent::Type::PointerDown, a),
                   game_.PointerEvent(InputEvent::Type::PointerMove, b),
                   game_.PointerEvent(InputEvent::Type::PointerUp, b)});
    }
    Wait(Uniform(0.05f, Pick(4) ? 1.0f : 4.0f));
  }

  bool Fail(const std::string& what) {
    std::fprintf(stderr, "monkey: scene %d, frame %lld, touch %ld: %s\n", game_.engine().ActiveSceneIndex(),
                 static_cast<long long>(game_.engine().FrameCount()), played_, what.c_str());
    failed_ = true;
    if (const char* path = std::getenv("TL_MONKEY_STATE")) {  // the state at the failure, for a look
      if (std::FILE* f = std::fopen(path, "w")) {
        const std::string dump = game_.State().dump(1);
        std::fwrite(dump.data(), 1, dump.size(), f);
        std::fclose(f);
      }
    }
    return false;
  }

  // Each invariant keeps the time it started to be broken; it fails after its grace time.
  bool Broken(const std::string& key, bool broken, double grace, const std::string& what) {
    const double now = game_.engine().unscaledTime();
    if (!broken) {
      since_.erase(key);
      return false;
    }
    auto [it, added] = since_.try_emplace(key, now);
    return now - it->second > grace && !Fail(what);
  }

  bool Check() {
    if (failed_) return false;
    Engine& e = game_.engine();
    if (e.SceneLoadPending()) return true;
    const int scene = e.ActiveSceneIndex();
    if (scene != scene_) {  // a new scene: its clocks start afresh
      scene_ = scene;
      since_.clear();
      outsideSince_.clear();
    }
    if (scene != 0 && Broken("touchable", Touchables(e).empty(), kTouchableGrace, "nothing to touch")) return false;
    // The rate-us prompt stops time on purpose until it is answered.
    const bool asking = RateUsScript::instance && RateUsScript::instance->rateUsPopUp &&
                        RateUsScript::instance->rateUsPopUp->activeInHierarchy();
    if (Broken("time", e.timeScale() == 0 && !asking, kStoppedGrace, "game time stands still")) return false;
    std::vector<const DragScript*> drags;
    for (GameObject* o : e.AllObjects()) {
      for (auto& s : o->scripts()) {
        const auto* d = dynamic_cast<const DragScript*>(s.get());
        if (!d || !o->activeInHierarchy()) continue;
        drags.push_back(d);
        const bool idle = d->stop && !d->selectedItem && !e.PointerHeld() && e.tweens().Count() == 0;
        if (Broken("stop:" + o->Path(), idle, kStopGrace, o->Path() + ": stop stays set with nothing held"))
          return false;
      }
    }
    // What a press could pick now must come back into the view (a road piece waiting above it
    // or a cap falling away is not picked by anything).
    std::map<std::string, double> outside;
    for (GameObject* o : e.AllObjects()) {
      const Rect r = o->ColliderBounds();
      if (r.empty || !o->activeInHierarchy() || InView(r.Center())) continue;
      if (!std::any_of(drags.begin(), drags.end(), [o](const DragScript* d) { return d->Pickable(o); })) continue;
      const std::string path = o->Path();
      auto it = outsideSince_.find(path);
      const double since = it == outsideSince_.end() ? e.unscaledTime() : it->second;
      if (e.unscaledTime() - since > kOutsideGrace) return Fail(path + ": stays outside the view");
      outside[path] = since;
    }
    outsideSince_ = std::move(outside);  // back in view (or no longer pickable): its clock ends
    return true;
  }

  std::mt19937 rng_;
  Game game_;
  long played_ = 0;
  int scene_ = -1;
  bool failed_ = false;
  std::map<std::string, double> since_;
  std::map<std::string, double> outsideSince_;  // pickable objects outside the view, since when
};

}  // namespace
}  // namespace tl

namespace tl {
namespace {

// The scene a kept script starts in, from its "# Replay: ... --scene N ..." line.
int ScriptScene(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  char line[512];
  int scene = -1;
  while (scene < 0 && std::fgets(line, sizeof line, f)) {
    if (line[0] != '#') break;  // only the header comments
    if (const char* at = std::strstr(line, "--scene ")) scene = std::atoi(at + 8);
  }
  std::fclose(f);
  return scene;
}

int RunFromScripts(const Options& o) {
  struct Checkpoint {
    std::string script;
    int scene;
    const std::vector<ScriptedEvent>* events;
    double time;
  };
  std::vector<std::vector<ScriptedEvent>> scripts(o.scripts.size());
  std::vector<Checkpoint> points;
  for (size_t i = 0; i < o.scripts.size(); ++i) {
    std::string error;
    if (!LoadInputScript(o.scripts[i], scripts[i], error)) {
      std::fprintf(stderr, "monkey: %s\n", error.c_str());
      return 2;
    }
    const int scene = ScriptScene(o.scripts[i]);
    if (scene < 0 || scene > 12) {
      std::fprintf(stderr, "monkey: %s: no \"# Replay: ... --scene N\" line in its header\n", o.scripts[i].c_str());
      return 2;
    }
    long press = 0;
    for (const ScriptedEvent& e : scripts[i])
      if (e.type == InputEvent::Type::PointerDown && press++ % o.every == 0)
        points.push_back({o.scripts[i], scene, &scripts[i], e.time - 0.05});
    points.push_back({o.scripts[i], scene, &scripts[i], scripts[i].empty() ? 0 : scripts[i].back().time + 1});
  }
  long total = 0;
  double seconds = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Checkpoint& c = points[i];
    Monkey monkey(o.seed + static_cast<uint32_t>(i));
    const long share = std::max(1L, o.touches / static_cast<long>(points.size()));
    const bool ok = monkey.PlayFrom(c.scene, *c.events, c.time, share);
    total += monkey.played();
    seconds += monkey.seconds();
    if (!ok) {
      std::fprintf(stderr, "monkey: from %s at %.2f s\n", c.script.c_str(), c.time);
      return 1;
    }
  }
  std::printf("monkey: %ld touches from %zu checkpoints of %zu scripts, %.0f s of play, no failure (seed %u)\n", total,
              points.size(), o.scripts.size(), seconds, o.seed);
  return 0;
}

}  // namespace
}  // namespace tl

int main(int argc, char** argv) {
  tl::Options o;
  if (!tl::ParseArgs(argc, argv, o)) return 2;
  if (!o.scripts.empty()) return tl::RunFromScripts(o);
  std::vector<int> scenes;
  if (o.flow)
    scenes = {0};
  else if (o.scene >= 0)
    scenes = {o.scene};
  else
    for (int s = 0; s < 13; ++s) scenes.push_back(s);
  long total = 0;
  double seconds = 0;
  for (size_t i = 0; i < scenes.size(); ++i) {
    tl::Monkey monkey(o.seed + static_cast<uint32_t>(i));
    const long share = o.touches / static_cast<long>(scenes.size()) + (i == 0 ? o.touches % scenes.size() : 0);
    const bool ok = monkey.Play(scenes[i], share);
    std::printf("monkey: %s %d: %ld touches, %.0f s of play\n", o.flow ? "flow from scene" : "scene", scenes[i],
                monkey.played(), monkey.seconds());
    total += monkey.played();
    seconds += monkey.seconds();
    if (!ok) return 1;
  }
  std::printf("monkey: %ld touches, %.0f s of play, no failure (seed %u)\n", total, seconds, o.seed);
  return 0;
}
