// The experiment table: one row per experiment, read from the file that the build list names
// ("experiments" in build.json, normally experiments.json). Registration, the build list's
// experiment scenes, the selection's pages, the stars and the tests over every experiment follow it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl {

struct ExperimentRow {
  int number = 0;         // 1 up, in the order of the selection's pages
  int scene = -1;         // the build-list number it plays in (number + 2)
  std::string folder;     // its folder under src/experiments/
  std::string sceneFile;  // its scene file, beside build.json
  std::string operation;  // the controller operation its step buttons call (GameController.<operation>(id))
  std::string script;     // the type of its scene-level script
  std::string page;       // the id of its page in the selection scene
  std::string title;      // the title on that page
  std::string picture;    // the picture on that page
};

class ExperimentTable {
 public:
  // Reads the table named by `sceneDir`/build.json; a build list without one gives an empty table.
  // A faulty file throws SceneError naming the file and the row.
  static ExperimentTable Read(const std::string& sceneDir);

  const std::vector<ExperimentRow>& rows() const { return rows_; }
  // Null when no experiment plays in that scene / is bound to that operation / has that script.
  const ExperimentRow* ForScene(int scene) const;
  const ExperimentRow* ForOperation(std::string_view operation) const;
  const ExperimentRow* ForScript(std::string_view script) const;
  // The build-list numbers of the first and last experiment scenes (last < first when empty).
  int FirstScene() const;
  int LastScene() const;

 private:
  std::vector<ExperimentRow> rows_;
};

// The table of the running engine's scene folder, read once per folder; empty without an engine.
const ExperimentTable& Experiments();

}  // namespace tl
