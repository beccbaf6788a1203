// PCG32 (XSH RR output) on a fixed stream, and a rejection range mapping without modulo bias.
#include "platform/core/seeded_random.h"

#include <chrono>
#include <random>

namespace tl {
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;
}  // namespace

void SeededRandom::Seed(uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

uint32_t SeededRandom::Next() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int SeededRandom::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
  // Draws below 2^32 mod span would make the low values come up more often: they are drawn again.
  const uint32_t threshold = (0u - span) % span;
  uint32_t x = Next();
  while (x < threshold) x = Next();
  return static_cast<int>(static_cast<int64_t>(lo) + x % span);
}

uint64_t SeededRandom::UnpredictableSeed() {
  std::random_device device;
  const uint64_t bits = (uint64_t{device()} << 32) ^ device();
  // The clock too, for a library whose device repeats itself.
  const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return bits ^ (now * 0x9E3779B97F4A7C15ull);
}

}  // namespace tl
