// Entries repeated per experiment: in a list of objects or a list field, {"forEachExperiment": X}
// stands for one copy of X per row of the build list's experiment table, in the rows' order. In
// the copy, "{key}" inside a text is the row's value of that key, and {"fromRow": "key"} is that
// value itself (a number stays a number). Besides the row's own keys, "index" is the row's place
// (0 up) and "sceneNumber" the build-list number of its scene.
#include <regex>

#include "platform/engine/engine.h"
#include "platform/scene/scene_loader_impl.h"

namespace tl {

using namespace scenefile;

namespace {

constexpr const char* kRepeatKey = "forEachExperiment";

struct RowKeys {
  const json& row;
  int index;
  int sceneNumber;
};

json RowValue(const RowKeys& r, const std::string& key, const Ctx& c) {
  if (key == "index") return r.index;
  if (key == "sceneNumber") return r.sceneNumber;
  const json& row = r.row;
  if (!row.contains(key) || !(row[key].is_string() || row[key].is_number_integer()))
    Fail(c, "\"{" + key + "}\": the experiment table's rows have no text or whole number \"" + key + "\"");
  return row[key];
}

json Substitute(const json& node, const RowKeys& r, const Ctx& c) {
  if (node.is_object()) {
    if (node.size() == 1 && node.contains("fromRow")) {
      if (!node["fromRow"].is_string()) Fail(c.At("fromRow"), "expected the name of a key of the experiment table");
      return RowValue(r, node["fromRow"].get<std::string>(), c.At("fromRow"));
    }
    json out = json::object();
    for (auto it = node.begin(); it != node.end(); ++it) out[it.key()] = Substitute(it.value(), r, c.At(it.key()));
    return out;
  }
  if (node.is_array()) {
    json out = json::array();
    for (size_t i = 0; i < node.size(); ++i) out.push_back(Substitute(node[i], r, c.Index(i)));
    return out;
  }
  if (!node.is_string()) return node;
  static const std::regex placeholder(R"(\{([A-Za-z_][A-Za-z0-9_]*)\})");
  const std::string text = node.get<std::string>();
  std::string out;
  auto begin = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
    out.append(begin, text.cbegin() + it->position());
    const json v = RowValue(r, (*it)[1].str(), c);
    out += v.is_string() ? v.get<std::string>() : std::to_string(v.get<long long>());
    begin = text.cbegin() + it->position() + it->length();
  }
  out.append(begin, text.cend());
  return out;
}

}  // namespace

bool SceneLoader::Impl::IsRepeat(const json& entry) {
  return entry.is_object() && entry.size() == 1 && entry.contains(kRepeatKey);
}

const SceneLoader::Impl::json& SceneLoader::Impl::ExperimentRows(const Ctx& c) {
  if (experimentRows) return *experimentRows;
  const std::string listPath = SceneDir() + "/build.json";
  const json list = ParseFile(listPath);
  auto rows = std::make_shared<json>(json::array());
  if (list.is_object() && list.contains("experiments") && list["experiments"].is_string()) {
    const json table = ParseFile(SceneDir() + "/" + list["experiments"].get<std::string>());
    if (table.is_object() && table.contains("experiments") && table["experiments"].is_array())
      *rows = table["experiments"];
  }
  if (rows->empty()) Fail(c, "repeated for each experiment, but the build list has no experiment table");
  experimentRows = rows;
  return *experimentRows;
}

std::vector<std::shared_ptr<const SceneLoader::Impl::json>> SceneLoader::Impl::Repeat(const json& entry, const Ctx& c) {
  const json& rows = ExperimentRows(c);
  const Ctx rc = c.At(kRepeatKey);
  const std::vector<std::string>& buildList = engine.BuildList();
  std::vector<std::shared_ptr<const json>> copies;
  for (size_t k = 0; k < rows.size(); ++k) {
    const json& row = rows[k];
    const std::string sceneFile =
        row.contains("scene") && row["scene"].is_string() ? row["scene"].get<std::string>() : "";
    int sceneNumber = -1;
    for (size_t i = 0; i < buildList.size(); ++i)
      if (buildList[i] == sceneFile) sceneNumber = static_cast<int>(i);
    const RowKeys keys{row, static_cast<int>(k), sceneNumber};
    copies.push_back(std::make_shared<const json>(Substitute(entry[kRepeatKey], keys, rc)));
  }
  return copies;
}

}  // namespace tl
