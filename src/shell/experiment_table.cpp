// Reads and checks the experiment table, and keeps the one of the running engine's scene folder.
#include "shell/experiment_table.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"
#include "shell/scenes.h"

namespace tl {
namespace {

// Reads the build list, follows it to the experiment table, checks the rows and answers lookups by
// scene, operation or script. ReadJson and the row helpers turn bad input into a SceneError that
// names the place, and the first fault ends the reading. Experiments() keeps one table in static
// storage and reads it again when the current engine's serial changes.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw SceneError(path + ": cannot open the file");
  try {
    return nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw SceneError(path + ": invalid JSON (" + std::string(e.what()) + ")");
  }
}

std::string Text(const nlohmann::json& row, const char* key, const std::string& where) {
  // contains has to come first, because indexing a const JSON object with a missing key is
  // undefined. An empty string is refused like a missing one.
  if (!row.contains(key) || !row[key].is_string() || row[key].get<std::string>().empty())
    throw SceneError(where + "." + key + ": expected a text");
  return row[key].get<std::string>();
}

ExperimentRow ReadRow(const nlohmann::json& row, size_t i, const std::string& where) {
  if (!row.is_object()) throw SceneError(where + ": expected an object");
  ExperimentRow r;
  // The number must match the row's position: row 0 holds 1, row 1 holds 2. LastScene relies on
  // this when it works out the last scene from the row count alone. The integer test precedes get,
  // which would otherwise throw its own error for a text.
  if (!row.contains("number") || !row["number"].is_number_integer() || row["number"].get<int>() != int(i) + 1)
    throw SceneError(where + ".number: expected " + std::to_string(i + 1) + " (the rows count from 1, in order)");
  r.number = row["number"].get<int>();
  r.scene = ExperimentScene(r.number);
  r.folder = Text(row, "folder", where);
  r.sceneFile = Text(row, "scene", where);
  r.operation = Text(row, "operation", where);
  r.script = Text(row, "script", where);
  r.page = Text(row, "page", where);
  r.title = Text(row, "title", where);
  r.picture = Text(row, "picture", where);
  return r;
}

}  // namespace

ExperimentTable ExperimentTable::Read(const std::string& sceneDir) {
  ExperimentTable t;
  const nlohmann::json list = ReadJson(sceneDir + "/build.json");
  // A build list without the entry is valid and gives an empty table, whereas a build.json that
  // cannot be opened or parsed throws.
  if (!list.is_object() || !list.contains("experiments")) return t;
  if (!list["experiments"].is_string()) throw SceneError(sceneDir + "/build.json: experiments: expected a file name");
  const std::string path = sceneDir + "/" + list["experiments"].get<std::string>();
  const nlohmann::json table = ReadJson(path);
  if (!table.is_object() || !table.contains("experiments") || !table["experiments"].is_array())
    throw SceneError(path + ": expected {\"experiments\": [rows]}");
  const auto& rows = table["experiments"];
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string where = path + ": experiments[" + std::to_string(i) + "]";
    ExperimentRow r = ReadRow(rows[i], i, where);
    // Compares the new row with those already accepted, so the error names the later of two
    // clashing rows. Unique operations and scripts let the lookups below return the first match;
    // folder, page, title and picture may repeat.
    for (const ExperimentRow& other : t.rows_) {
      if (other.operation == r.operation) throw SceneError(where + ".operation: \"" + r.operation + "\" is taken");
      if (other.script == r.script) throw SceneError(where + ".script: \"" + r.script + "\" is taken");
      if (other.sceneFile == r.sceneFile) throw SceneError(where + ".scene: \"" + r.sceneFile + "\" is taken");
    }
    t.rows_.push_back(std::move(r));
  }
  return t;
}

// The pointer leads into rows_. One obtained through Experiments() must not be kept across a
// change of engine, since the table is then overwritten.
const ExperimentRow* ExperimentTable::ForScene(int scene) const {
  for (const ExperimentRow& r : rows_)
    if (r.scene == scene) return &r;
  return nullptr;
}

const ExperimentRow* ExperimentTable::ForOperation(std::string_view operation) const {
  for (const ExperimentRow& r : rows_)
    if (r.operation == operation) return &r;
  return nullptr;
}

const ExperimentRow* ExperimentTable::ForScript(std::string_view script) const {
  for (const ExperimentRow& r : rows_)
    if (r.script == script) return &r;
  return nullptr;
}

int ExperimentTable::FirstScene() const { return kFirstExperimentScene; }
// With no rows this is one less than FirstScene, so a loop from first to last runs zero times;
// with three rows it is FirstScene plus 2.
int ExperimentTable::LastScene() const { return kFirstExperimentScene + static_cast<int>(rows_.size()) - 1; }

const ExperimentTable& Experiments() {
  static const ExperimentTable empty;
  // The table of the last engine asked for; a new engine reads its own (tests make many).
  static uint64_t readFor = 0;
  static ExperimentTable read;
  const Engine* e = Engine::Current();
  if (!e) return empty;
  if (e->serial() != readFor) {
    // Read comes before the serial is noted: if it throws, readFor is unchanged and the next call
    // tries again.
    read = ExperimentTable::Read(e->config().sceneDir);
    readFor = e->serial();
  }
  return read;
}

}  // namespace tl
