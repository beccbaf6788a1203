// The grown-up check: the question, told in words, and the taps that answer it.
#include "platform/ads/grown_up_check.h"

#include <algorithm>

#include "platform/text/texts.h"

namespace tl {

std::string GrownUpCheck::Word(int digit) {
  return digit >= 0 && digit <= 9 ? Texts::Game("game:digit-" + std::to_string(digit)) : "";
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
  std::vector<std::string> words;
  for (int d : digits_) words.push_back(Word(d));
  return Texts::Game("game:gate-question", words);
}

}  // namespace tl
