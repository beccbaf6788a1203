// Run state: every registered reset runs, in order, on ResetAll; each test engine starts a run.
#include "platform/core/run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace tl {
namespace {

int gFlag = 0;
std::vector<std::string> gOrder;
[[maybe_unused]] const bool kFirst = RunState::OnReset([] {
  gOrder.push_back("first");
  gFlag = 0;
});
[[maybe_unused]] const bool kSecond = RunState::OnReset([] { gOrder.push_back("second"); });

TEST(RunStateTest, ResetAllRunsEveryRegisteredResetInOrder) {
  gFlag = 7;
  gOrder.clear();
  RunState::ResetAll();
  EXPECT_EQ(gFlag, 0);
  EXPECT_EQ(gOrder, (std::vector<std::string>{"first", "second"}));
}

TEST(RunStateTest, EachTestEngineStartsAFreshRun) {
  gFlag = 3;
  TestEngine t;
  EXPECT_EQ(gFlag, 0);
}

}  // namespace
}  // namespace tl
