// The scene loader's state, shared by its files: objects and their components are built first
// (scene_loader.cpp, prefab_expansion.cpp), then the references between them are linked
// (scene_linker.cpp), so that every id exists before anything refers to it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component_readers.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_values.h"

namespace tl {

struct ObjectSource {
  std::shared_ptr<const scenefile::json> doc;  // keeps `node` alive
  const scenefile::json* node = nullptr;       // the object's description, prefab content merged in
  std::string file;                            // the file the description came from
  std::string path;                            // where inside it
  std::string scope;                           // id prefix of the prefab instance holding it
};

struct SceneLoader::Impl {
  using json = scenefile::json;
  using Ctx = scenefile::Ctx;

  Engine& engine;
  std::string file;
  std::map<std::string, GameObject*> ids;
  // Objects whose references are linked once every object of the pass exists.
  struct Deferred {
    GameObject* obj;
    const json* node;
    Ctx ctx;
  };
  std::vector<Deferred> deferred;
  scenefile::ParticlePresets presets;
  std::map<std::string, GameObject*> templates;  // prefab file → template root
  std::map<std::string, std::shared_ptr<const json>> prefabDocs;
  int cloneCount = 0;
  std::string idPrefix;                                       // while cloning: prefix of the copy's ids
  const std::map<std::string, GameObject*>* remap = nullptr;  // while cloning: original id → copy
  std::map<std::string, GameObject*>* cloneIds = nullptr;
  bool buildingTemplate = false;
  std::vector<std::string> expanding;  // prefab files being expanded or built as templates, outermost first
  static constexpr size_t kMaxPrefabNesting = 16;

  Impl(Engine& e, std::string f);

  std::string SceneDir() const;

  // Objects (scene_loader.cpp). BuildPlain turns a stray JSON exception into a SceneError.
  GameObject* BuildPlain(std::shared_ptr<const json> doc, const json& node, const Ctx& c, GameObject* parent);
  GameObject* BuildPlainChecked(std::shared_ptr<const json> doc, const json& node, const Ctx& c, GameObject* parent);
  std::unique_ptr<GameObject> NewObject(std::shared_ptr<const json> doc, const json& node, const Ctx& c);
  void AddScripts(GameObject& obj, const json& node, const Ctx& c);

  // Prefabs (prefab_expansion.cpp): an object description, or a prefab instance expanded first.
  GameObject* Build(std::shared_ptr<const json> doc, const json& node, Ctx c, GameObject* parent);
  std::shared_ptr<const json> PrefabDoc(const std::string& rel, const Ctx& c);
  // The template a script field names with {"prefab": "file"}: built once, never in the scene.
  GameObject* Template(const std::string& rel, const Ctx& c);
  // Turns a prefab instance into a plain object description.
  json ExpandPrefab(const json& inst, const Ctx& c, std::string& scopeOut, std::string& prefabFile);

  // Entries repeated per experiment (experiment_repeat.cpp): {"forEachExperiment": X} in a list
  // of objects or a list field is one copy of X per row of the experiment table.
  static bool IsRepeat(const json& entry);
  std::vector<std::shared_ptr<const json>> Repeat(const json& entry, const Ctx& c);
  const json& ExperimentRows(const Ctx& c);
  std::shared_ptr<const json> experimentRows;  // read at the first repeat

  // References (scene_linker.cpp).
  GameObject* Lookup(const std::string& ref, const Ctx& c) const;
  GameObject* Ref(const json& j, const Ctx& c);
  // Links the deferred objects from `first` on, then drops them.
  void RunDeferred(size_t first);
  void Link(GameObject* obj, const json& node, const Ctx& c);
  // One control binding: the call it makes, and its text for messages and dumps.
  std::function<void()> Binding(const json& j, const Ctx& k, std::string& text);
};

}  // namespace tl
