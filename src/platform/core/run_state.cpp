// The registry of run-state resets; a function-local list, so that owners may register from
// static initialisers in any order.
#include "platform/core/run_state.h"

#include <vector>

namespace tl {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool RunState::OnReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void RunState::ResetAll() {
  // Over a copy: a reset that registers another owner must not move the list under itself.
  const std::vector<std::function<void()>> resets = Resets();
  for (const auto& reset : resets) reset();
}

}  // namespace tl
