// The game's one source of random numbers: a PCG32 generator and an unbiased range mapping of our
// own, so that a seed draws the same numbers on every standard library (desktop and browser alike).
#pragma once

#include <cstdint>

namespace tl {

class SeededRandom {
 public:
  // A fixed seed for runs that must replay exactly (headless and scripted runs) unless one is given.
  static constexpr uint64_t kDefaultSeed = 12345;

  explicit SeededRandom(uint64_t seed = kDefaultSeed) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // The next 32 random bits.
  uint32_t Next();
  // Uniform in lo..hi-1; lo when the range is empty.
  int Range(int lo, int hi);

  // A seed that differs from run to run, for a real player's run: a child who watches a grown-up
  // pass the gate cannot learn its answer from one launch to the next.
  static uint64_t UnpredictableSeed();

 private:
  uint64_t seed_ = 0;
  uint64_t state_ = 0;
};

}  // namespace tl
