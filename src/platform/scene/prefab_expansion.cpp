// Prefab instances and templates: an instance becomes a plain object description (the prefab's
// root with the instance's keys and overrides merged in, inner ids prefixed); a template is built
// once per scene, kept out of it, for code to copy. Prefabs that hold themselves are refused.
#include <algorithm>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/scene/scene_loader_impl.h"

namespace tl {

using namespace scenefile;

namespace {

// Keeps a prefab file on the stack of those being expanded for the life of a scope.
class Expanding {
 public:
  Expanding(std::vector<std::string>& stack, const std::string& rel) : stack_(stack) { stack_.push_back(rel); }
  ~Expanding() { stack_.pop_back(); }
  Expanding(const Expanding&) = delete;
  Expanding& operator=(const Expanding&) = delete;

 private:
  std::vector<std::string>& stack_;
};

// Inner ids of a prefab get the instance's prefix; references stay as written and are looked up
// in the instance's scope first.
void PrefixIds(json& node, const std::string& scope) {
  if (node.contains("id") && node["id"].is_string()) node["id"] = scope + node["id"].get<std::string>();
  if (node.contains("children") && node["children"].is_array())
    for (auto& ch : node["children"]) PrefixIds(ch, scope);
}

json* FindInner(json& node, const std::string& id) {
  if (node.contains("id") && node["id"] == id) return &node;
  if (node.contains("children") && node["children"].is_array())
    for (auto& ch : node["children"])
      if (json* f = FindInner(ch, id)) return f;
  return nullptr;
}

bool PathOfId(const json& node, const std::string& id, const std::string& path, std::string& out) {
  if (node.contains("id") && node["id"] == id) return out = path, true;
  if (node.contains("children") && node["children"].is_array())
    for (size_t i = 0; i < node["children"].size(); ++i)
      if (PathOfId(node["children"][i], id, path + ".children[" + std::to_string(i) + "]", out)) return true;
  return false;
}

// The instance's own keys, and the keys of its overrides, are named in the instance's file.
std::shared_ptr<const PrefabOrigin> PrefabOriginOf(const json& inst, const Ctx& c, const json& expanded) {
  auto o = std::make_shared<PrefabOrigin>();
  o->instance = std::make_shared<Ctx>(c);
  PrefabOrigin::Redirect own{"root", {}, o->instance};
  for (auto it = inst.begin(); it != inst.end(); ++it)
    if (it.key() != "prefab" && it.key() != "overrides" && it.key() != "id") own.keys.insert(it.key());
  own.keys.insert("id");
  o->redirects.push_back(std::move(own));
  if (inst.contains("overrides") && inst["overrides"].is_object()) {
    const std::string scope = inst["id"].get<std::string>() + "/";
    for (auto it = inst["overrides"].begin(); it != inst["overrides"].end(); ++it) {
      std::string at;
      if (!it.value().is_object() || !PathOfId(expanded, scope + it.key(), "root", at)) continue;
      PrefabOrigin::Redirect r{at, {}, std::make_shared<Ctx>(c.At("overrides").At(it.key()))};
      for (auto k = it.value().begin(); k != it.value().end(); ++k) r.keys.insert(k.key());
      o->redirects.push_back(std::move(r));
    }
  }
  return o;
}

}  // namespace

std::shared_ptr<const json> SceneLoader::Impl::PrefabDoc(const std::string& rel, const Ctx& c) {
  auto it = prefabDocs.find(rel);
  if (it != prefabDocs.end()) return it->second;
  const std::string path = SceneDir() + "/" + rel;
  if (rel.find("..") != std::string::npos) Fail(c, "prefab path must stay inside the scene folder");
  std::ifstream probe(path);
  if (!probe) Fail(c, "prefab file \"" + rel + "\" not found");
  auto doc = std::make_shared<const json>(ParseFile(path));
  const Ctx pc{path, "", ""};
  CheckKeys(*doc, pc, {"prefab", "root"});
  if (!doc->contains("root")) Fail(pc, "missing \"root\"");
  if (!(*doc)["root"].is_object()) Fail(pc.At("root"), "expected an object, found " + TypeName((*doc)["root"]));
  prefabDocs[rel] = doc;
  return doc;
}

GameObject* SceneLoader::Impl::Template(const std::string& rel, const Ctx& c) {
  auto it = templates.find(rel);
  if (it != templates.end()) return it->second;
  if (std::find(expanding.begin(), expanding.end(), rel) != expanding.end())
    Fail(c, "prefab \"" + rel + "\" refers to itself as a template");
  const Expanding in(expanding, rel);
  auto doc = PrefabDoc(rel, c);
  const Ctx pc{SceneDir() + "/" + rel, "root", "template:" + rel + "/"};
  auto merged = std::make_shared<json>((*doc)["root"]);
  PrefixIds(*merged, pc.scope);
  const bool was = buildingTemplate;
  buildingTemplate = true;
  const size_t first = deferred.size();
  GameObject* root = Build(merged, *merged, pc, nullptr);
  RunDeferred(first);
  buildingTemplate = was;
  templates[rel] = root;
  return root;
}

json SceneLoader::Impl::ExpandPrefab(const json& inst, const Ctx& c, std::string& scopeOut, std::string& prefabFile) {
  const std::string rel = Str(inst["prefab"], c.At("prefab"));
  auto doc = PrefabDoc(rel, c.At("prefab"));
  prefabFile = SceneDir() + "/" + rel;
  if (!inst.contains("id")) Fail(c, "a prefab instance needs an \"id\"");
  const std::string instId = Str(inst["id"], c.At("id"));
  json root = (*doc)["root"];
  if (inst.contains("overrides")) {
    const json& ov = inst["overrides"];
    const Ctx oc = c.At("overrides");
    if (!ov.is_object()) Fail(oc, "expected an object of ids");
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      json* target = FindInner(root, it.key());
      if (!target) Fail(oc.At(it.key()), "no object with this id in prefab \"" + rel + "\"");
      target->merge_patch(it.value());
    }
  }
  // Ids met here are already complete: an instance nested in a prefab was prefixed with it.
  const std::string scope = instId + "/";
  PrefixIds(root, scope);
  for (auto it = inst.begin(); it != inst.end(); ++it) {
    if (it.key() == "prefab" || it.key() == "overrides" || it.key() == "id") continue;
    if (it.value().is_object() && root.contains(it.key()) && root[it.key()].is_object())
      root[it.key()].merge_patch(it.value());
    else
      root[it.key()] = it.value();
  }
  root["id"] = instId;
  scopeOut = scope;
  return root;
}

GameObject* SceneLoader::Impl::Build(std::shared_ptr<const json> doc, const json& node, Ctx c, GameObject* parent) {
  if (!node.is_object() || !node.contains("prefab")) return BuildPlain(doc, node, c, parent);
  std::string scope, prefabFile;
  std::shared_ptr<json> expanded;
  try {
    expanded = std::make_shared<json>(ExpandPrefab(node, c, scope, prefabFile));
  } catch (const json::exception& e) {
    WrongKind(c, e);
  }
  const std::string rel = prefabFile.substr(SceneDir().size() + 1);
  // A prefab that holds itself, directly or through others, would expand for ever.
  if (std::find(expanding.begin(), expanding.end(), rel) != expanding.end())
    Fail(c.At("prefab"), "prefab \"" + rel + "\" includes itself");
  if (expanding.size() >= kMaxPrefabNesting)
    Fail(c.At("prefab"), "prefabs nested more than " + std::to_string(kMaxPrefabNesting) + " deep");
  const Expanding in(expanding, rel);
  Ctx pc{prefabFile, "root", scope, PrefabOriginOf(node, c, *expanded)};
  return BuildPlain(expanded, *expanded, pc, parent);
}

}  // namespace tl
