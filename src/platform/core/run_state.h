// Class-wide flags that must start afresh with each run of the game (a new program run, a test):
// each owner registers its reset once; the program and the test fixtures reset them all.
#pragma once

#include <functional>

namespace tl {

struct RunState {
  // Adds `reset` to what ResetAll runs, after those added before. Register once per owner, e.g.
  // `const bool kReset = RunState::OnReset(ResetMyFlags);` in the owner's file. Returns true.
  static bool OnReset(std::function<void()> reset);
  // Runs every registered reset, in registration order.
  static void ResetAll();
};

}  // namespace tl
