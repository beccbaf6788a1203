// Test support: the experiments of the source tree's experiment table, for tests that run over
// every experiment (INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(ExperimentScenes()))).
#pragma once

#include <ostream>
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

// An experiment's kept input script, tests/data/play/<name>.input, and the scene it plays in.
struct Played {
  int scene = -1;
  std::string name;  // the experiment's folder
};
inline void PrintTo(const Played& p, std::ostream* os) { *os << p.name; }

inline std::vector<Played> PlayedExperiments() {
  std::vector<Played> out;
  for (const ExperimentRow& row : SourceExperiments().rows()) out.push_back({row.scene, row.folder});
  return out;
}
inline Played PlayedExperiment(const std::string& folder) {
  for (const Played& p : PlayedExperiments())
    if (p.name == folder) return p;
  return {};
}

}  // namespace tl
