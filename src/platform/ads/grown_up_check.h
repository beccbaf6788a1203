// The check that stands before anything that leaves the game (a store page, a web page): it asks
// in words for three numbers to be tapped in order ("Tap seven, then two, then five.") on a
// keypad of the digits 1 to 9. A reader of ten or more does it at once; a child who cannot read
// yet passes by chance once in 729 tries: a wrong tap ends the question, and the gate that asks
// it asks a new one, so guessing on is no way through. The scenes' gate panel and the house ads'
// card both ask it.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace tl {

class GrownUpCheck {
 public:
  enum class Result { Waiting, Passed, Failed };
  static constexpr int kLength = 3;

  // A fresh question: kLength different digits from 1 to 9. random(lo, hi) returns lo..hi-1.
  void Ask(const std::function<int(int, int)>& random);
  // One tap on the keypad. Passed after the last right digit, Failed at the first wrong one (or
  // a digit outside 1..9); either ends the check until the next Ask.
  Result Tap(int digit);

  bool Asking() const { return asking_; }
  const std::array<int, kLength>& Digits() const { return digits_; }
  int Tapped() const { return tapped_; }  // right digits so far
  std::string Question() const;           // "Tap seven, then two, then five."

  static std::string Word(int digit);  // "one" .. "nine", in the language in use

 private:
  std::array<int, kLength> digits_{};
  int tapped_ = 0;
  bool asking_ = false;
};

}  // namespace tl
