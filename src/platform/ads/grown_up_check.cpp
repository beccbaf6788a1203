// The grown-up check: the question, told in words, and the taps that answer it.
#include "platform/ads/grown_up_check.h"

#include <algorithm>

namespace tl {

const char* GrownUpCheck::Word(int digit) {
  static constexpr const char* kWords[] = {"zero", "one", "two",   "three", "four",
                                           "five", "six", "seven", "eight", "nine"};
  return digit >= 0 && digit <= 9 ? kWords[digit] : "";
}

void GrownUpCheck::Ask(const std::function<int(int, int)>& random) {
  for (int i = 0; i < kLength; ++i) {
    int d = 0;
    // Different digits, so that no tap counts twice; a random source that keeps repeating
    // itself falls back to the next free digit.
    for (int tries = 0; tries < 16; ++tries) {
      d = random(1, 10);
      if (d >= 1 && d <= 9 && std::find(digits_.begin(), digits_.begin() + i, d) == digits_.begin() + i) break;
      d = 0;
    }
    for (int next = 1; d == 0; ++next)
      if (std::find(digits_.begin(), digits_.begin() + i, next) == digits_.begin() + i) d = next;
    digits_[static_cast<size_t>(i)] = d;
  }
  tapped_ = 0;
  asking_ = true;
}

GrownUpCheck::Result GrownUpCheck::Tap(int digit) {
  if (!asking_) return Result::Failed;
  if (digit != digits_[static_cast<size_t>(tapped_)]) {
    asking_ = false;
    return Result::Failed;
  }
  if (++tapped_ < kLength) return Result::Waiting;
  asking_ = false;
  return Result::Passed;
}

std::string GrownUpCheck::Question() const {
  std::string q = "Tap ";
  for (int i = 0; i < kLength; ++i) {
    if (i > 0) q += ", then ";
    q += Word(digits_[static_cast<size_t>(i)]);
  }
  return q + ".";
}

}  // namespace tl
