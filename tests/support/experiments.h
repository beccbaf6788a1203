// Test support: the experiments of the source tree's experiment table, for tests that run over
// every experiment (INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(ExperimentScenes()))).
#pragma once

#include <string>
#include <vector>

#include "shell/experiment_table.h"

namespace tl {

inline const ExperimentTable& SourceExperiments() {
  static const ExperimentTable table = ExperimentTable::Read(std::string(TL_SOURCE_ASSETS) + "/scenes");
  return table;
}

inline std::vector<int> ExperimentScenes() {
  std::vector<int> scenes;
  for (const ExperimentRow& row : SourceExperiments().rows()) scenes.push_back(row.scene);
  return scenes;
}

}  // namespace tl
