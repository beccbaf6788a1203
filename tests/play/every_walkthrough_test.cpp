// Every experiment of the experiment table played three ways by the walkthrough its own file
// registers for its folder: from the menu to the ending card and on to the selection, as the kept
// input script replayed through the program, and once more from the card. A row whose folder has no
// walkthrough fails here, so a new experiment's walkthrough is its own file only.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "play/walkthrough.h"
#include "support/experiments.h"

namespace tl {
namespace {

class EveryWalkthrough : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const ExperimentRow* row = SourceExperiments().ForScene(GetParam());
    ASSERT_NE(row, nullptr) << "no experiment plays in scene " << GetParam();
    const std::string which = "experiment " + std::to_string(row->number) + " (" + row->folder + ")";
    const auto [first, last] = WalkthroughEntry::All().equal_range(row->folder);
    ASSERT_NE(first, last) << which << " has no walkthrough";
    ASSERT_EQ(std::next(first), last) << which << " has more than one walkthrough";
    play_ = first->second();
    ASSERT_EQ(play_->name(), row->folder) << which << ": its walkthrough plays another folder";
  }

  ExperimentWalkthrough& Play() { return *play_; }

 private:
  std::unique_ptr<ExperimentWalkthrough> play_;
};

TEST_P(EveryWalkthrough, PlaysFromTheIntroToTheCelebrationWithASoundForEveryStep) {
  Play().PlayFromTheMenuToTheSelection();
}

TEST_P(EveryWalkthrough, TheKeptInputScriptIsTheseMovesAndReplaysToTheSameFinalState) {
  Play().KeepTheScriptAndReplayIt();
}

TEST_P(EveryWalkthrough, TheCardsOtherControlPlaysTheExperimentAgain) { Play().PlayAgainFromTheCard(); }

INSTANTIATE_TEST_SUITE_P(Experiments, EveryWalkthrough, ::testing::ValuesIn(ExperimentScenes()),
                         [](const auto& info) { return SourceExperiments().ForScene(info.param)->folder; });

// A walkthrough registered for a folder the table does not have would never be played.
TEST(WalkthroughEntries, EachNamesAFolderOfTheExperimentTable) {
  std::set<std::string> folders;
  for (const ExperimentRow& row : SourceExperiments().rows()) folders.insert(row.folder);
  for (const auto& [folder, make] : WalkthroughEntry::All()) EXPECT_EQ(folders.count(folder), 1u) << folder;
}

}  // namespace
}  // namespace tl
