// The race soak: plays the bottle car's race (scene 6) for a long time at headless speed and
// prints, at intervals, what the run holds, so that growth shows. Seeded and deterministic.
//
//   build/release/tl_race_soak [--minutes N] [--every N] [--seed N] [--records]
//   build/release/tl_race_soak --minutes 60 --every 5     # the one-hour soak
//
// The scene is opened from the menu and the race started the way step button 10 starts it
// (CarRace and SpawnPipe); the car steers left or right at random (mostly away from a new
// obstacle), a crash is retried by a tap on the retry control and a win starts the race again
// the same way. Each line: minutes played, crashes, wins, live objects (min/max since the last
// line), obstacle and road copies made and removed, the call log's records, the recorded sound
// events, the log lines, tweens, routines, live heap bytes (counted by this program's allocation
// operators) and resident memory (VmRSS). It runs as a player's game does, keeping no records of
// calls, sounds and log lines; with --records it keeps them as tests and --state runs do, and
// they grow until their caps (20000 each).
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "experiments/04_bottle_car/bottle_car.h"
#include "experiments/04_bottle_car/race.h"
#include "platform/core/log.h"

// Live heap bytes, counted by the global allocation operators of this program.
std::atomic<long> g_heap{0};
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_heap += static_cast<long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (p) g_heap -= static_cast<long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace tl {
namespace {

long HeapKb() { return g_heap / 1024; }

struct Options {
  long minutes = 60;
  long every = 5;  // minutes between lines
  uint32_t seed = 1;
  bool records = false;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--records") {
      o.records = true;
      continue;
    }
    long v = 0;
    char* end = nullptr;
    if (i + 1 < argc) v = std::strtol(argv[i + 1], &end, 10);
    const bool number = end && *end == 0 && v > 0;
    if (a == "--minutes" && number) {
      o.minutes = v;
    } else if (a == "--every" && number) {
      o.every = v;
    } else if (a == "--seed" && number) {
      o.seed = static_cast<uint32_t>(v);
    } else {
      std::fprintf(stderr, "race soak: bad option '%s' (--minutes N, --every N, --seed N, --records)\n", a.c_str());
      return false;
    }
    ++i;
  }
  return true;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// What the headless sound device has recorded.
size_t Sounds(Game& game) { return game.recordedAudio() ? game.recordedAudio()->Events().size() : 0; }

uint64_t Key(ObjectHandle h) { return (uint64_t{h.slot} << 32) | h.generation; }

// The copies the race makes (obstacle cars and road pieces): counted when first seen and when gone.
class Copies {
 public:
  explicit Copies(std::vector<GameObject*> templates) : templates_(std::move(templates)) {}
  void Update(Engine& e) {
    for (GameObject* o : e.AllObjects()) {
      if (o->tag() != "Corn" && !o->GetScript<BG>()) continue;
      if (std::find(templates_.begin(), templates_.end(), o) != templates_.end()) continue;
      ObjectRef ref(o);
      if (!live_.insert(Key(ref.handle())).second) continue;
      refs_.push_back(ref);
      ++made;
    }
    for (size_t i = 0; i < refs_.size();) {
      if (refs_[i].Get()) {
        ++i;
        continue;
      }
      live_.erase(Key(refs_[i].handle()));
      refs_[i] = refs_.back();
      refs_.pop_back();
      ++removed;
    }
  }
  long made = 0, removed = 0;

 private:
  std::vector<GameObject*> templates_;  // what is copied; scene objects that ride on the road too
  std::set<uint64_t> live_;
  std::vector<ObjectRef> refs_;
};

void StartRace(Experment4& race) {
  race.CarRace();
  if (auto* spawner = FindObjectOfType<PipeSpawner>()) spawner->SpawnPipe();
}

int Run(const Options& opt) {
  // Through the menu, as a child comes, so that the services object (sounds, effects) is there.
  GameSetup setup;
  setup.keepRecords = opt.records;
  Game game(std::move(setup));
  game.Start(1);
  game.Frame();
  game.engine().RequestSceneLoad(6);
  game.Seconds(2);
  Engine& e = game.engine();
  auto* race = e.FindScript<Experment4>();
  GameObject* retry = e.FindById("retry");
  if (!race || !retry) {
    std::fprintf(stderr, "race soak: scene 6 has no Experment4 or retry control\n");
    return 1;
  }
  StartRace(*race);
  std::vector<GameObject*> templates = race->cars;
  if (auto* spawner = FindObjectOfType<PipeSpawner>()) templates.push_back(spawner->pipe);
  for (GameObject* o : e.AllObjects())
    if (o->GetScript<BG>()) templates.push_back(o);  // the road laid in the scene

  std::mt19937 rng(opt.seed);
  std::uniform_real_distribution<double> holdSeconds(0.2, 1.5);
  std::bernoulli_distribution dodges(0.9);  // a new obstacle is dodged this often, else ignored
  GameObject* seen = nullptr;
  long crashes = 0, wins = 0;
  Copies copies(templates);
  size_t liveMin = SIZE_MAX, liveMax = 0;
  const long framesPerMinute = 60 * 60;
  const long totalFrames = opt.minutes * framesPerMinute;
  long steerUntil = 0;
  bool wasCrashed = false, wasWon = false;
  const long startKb = ResidentKb(), startHeap = HeapKb();
  std::printf(
      "min crashes wins live(min-max) copies(made/removed/live) calls sounds log tweens routines heap_kB rss_kB\n");
  std::printf("  0 %7d %4d %13s %22s %5zu %6zu %3zu %6s %8s %7ld %6ld\n", 0, 0, "-", "-", e.callLog().Records().size(),
              Sounds(game), Debug::Lines().size(), "-", "-", startHeap, startKb);
  for (long f = 1; f <= totalFrames; ++f) {
    // Steering: a new obstacle is mostly dodged (held to the far side for a while); otherwise one
    // side is held for a random while, then the other or none.
    if (GameObject* newest = race->carObj ? race->carObj->car.Get() : nullptr; newest && newest != seen) {
      seen = newest;
      if (dodges(rng)) {
        const bool right = newest->position().x < 0.5f;
        race->isCarLeft = !right;
        race->isCarRight = right;
        steerUntil = f + 90;
      }
    } else if (f >= steerUntil) {
      const int side = static_cast<int>(rng() % 3);
      race->isCarLeft = side == 0;
      race->isCarRight = side == 1;
      steerUntil = f + static_cast<long>(holdSeconds(rng) * 60);
    }
    game.Frame();
    const bool crashed = retry->activeInHierarchy();
    const bool won =
        !race->isFill && !crashed && race->loadingImag && race->loadingImag->sprite()->size.x >= Experment4::kBarFull;
    if (crashed && !wasCrashed) {
      ++crashes;
      game.Tap(retry->position().x, retry->position().y);
      f += 2;
    }
    if (won && !wasWon) {
      ++wins;
      // The way a crash restarts it, for the next lap: the retry control tapped.
      race->isRetry = true;
      retry->SetActive(true);
      game.Tap(retry->position().x, retry->position().y);
      f += 2;
    }
    wasCrashed = crashed;
    wasWon = won;
    copies.Update(e);
    const size_t live = e.AllObjects().size();
    liveMin = std::min(liveMin, live);
    liveMax = std::max(liveMax, live);
    if (f % (opt.every * framesPerMinute) == 0) {
      char range[32], made[40];
      std::snprintf(range, sizeof range, "%zu-%zu", liveMin, liveMax);
      std::snprintf(made, sizeof made, "%ld/%ld/%ld", copies.made, copies.removed, copies.made - copies.removed);
      std::printf("%3ld %7ld %4ld %13s %22s %5zu %6zu %3zu %6zu %8zu %7ld %6ld\n", f / framesPerMinute, crashes, wins,
                  range, made, e.callLog().Records().size(), Sounds(game), Debug::Lines().size(), e.tweens().Count(),
                  e.scheduler().Count(), HeapKb(), ResidentKb());
      std::fflush(stdout);
      liveMin = SIZE_MAX;
      liveMax = 0;
    }
  }
  std::printf(
      "played %ld min: %ld crashes, %ld wins, %ld copies made, %ld removed; heap %ld -> %ld kB, rss %ld -> %ld kB\n",
      opt.minutes, crashes, wins, copies.made, copies.removed, startHeap, HeapKb(), startKb, ResidentKb());
  return 0;
}

}  // namespace
}  // namespace tl

int main(int argc, char** argv) {
  tl::Options opt;
  if (!tl::ParseArgs(argc, argv, opt)) return 2;
  return tl::Run(opt);
}
