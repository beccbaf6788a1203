// Builds scene objects from scene files in two passes: first every object with its components
// (so that ids exist), then script fields, control bindings and scroll contents, which refer to
// objects by id (scene_linker.cpp). Errors carry "<file>: <path>: <what>".
#include "platform/scene/scene_loader.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/scene_loader_impl.h"
#include "platform/scene/script_registry.h"

namespace tl {

using namespace scenefile;

SceneLoader::Impl::Impl(Engine& e, std::string f) : engine(e), file(std::move(f)), presets(e.config().particleDir) {}

std::string SceneLoader::Impl::SceneDir() const { return engine.config().sceneDir; }

GameObject* SceneLoader::Impl::BuildPlain(std::shared_ptr<const json> doc, const json& node, const Ctx& c,
                                          GameObject* parent) {
  try {
    return BuildPlainChecked(doc, node, c, parent);
  } catch (const json::exception& e) {
    // A SceneError raised further down is not a json::exception and passes through, so the place
    // nearest to the bad value is the one reported.
    WrongKind(c, e);
  }
}

std::unique_ptr<GameObject> SceneLoader::Impl::NewObject(std::shared_ptr<const json> doc, const json& node,
                                                         const Ctx& c) {
  CheckKeys(node, c,
            {"id",   "name",   "tag",   "active", "pos",   "rot",      "scale",     "sprite",  "collider", "body",
             "text", "button", "image", "scroll", "audio", "animator", "particles", "scripts", "children", "comment"});
  std::string id;
  if (node.contains("id")) id = Str(node["id"], c.At("id"));
  const std::string name = node.contains("name") ? Str(node["name"], c.At("name")) : (id.empty() ? "Object" : id);
  auto obj = std::make_unique<GameObject>(name);
  if (!id.empty()) {
    // idPrefix is empty except while Clone builds, so "play" is stored as "play" in the scene and
    // as "copy3:play" in the third copy.
    const std::string full = idPrefix + id;
    // A copy's ids go only to the copy's own table: copies made all game long must not pile up
    // (and dangle once removed) in the scene's.
    auto& table = cloneIds ? *cloneIds : ids;
    if (!cloneIds && ids.count(full)) Fail(c.At("id"), "duplicate id \"" + id + "\"");
    table[full] = obj.get();
    obj->id_ = full;
  }
  // Clone rebuilds an object from this record. node points into doc, so both have to be stored
  // together: the shared pointer keeps the description alive after loading.
  auto src = std::make_shared<ObjectSource>();
  src->doc = doc;
  src->node = &node;
  src->file = c.file;
  src->path = c.path;
  src->scope = c.scope;
  obj->source_ = src;
  if (node.contains("tag")) obj->SetTag(Str(node["tag"], c.At("tag")));
  if (node.contains("active")) obj->active_ = Flag(node["active"], c.At("active"));
  if (node.contains("pos")) obj->localPos_ = V3(node["pos"], c.At("pos"));
  if (node.contains("rot")) {
    const json& r = node["rot"];
    obj->localRot_ = r.is_number() ? Vec3{0, 0, Num(r, c.At("rot"))} : V3(r, c.At("rot"));
  }
  if (node.contains("scale")) {
    Vec3 s = V3(node["scale"], c.At("scale"));
    // V3 fills a missing third number with 0, which suits a position but would flatten a scale:
    // [2, 3] has to become (2, 3, 1).
    if (node["scale"].size() == 2) s.z = 1;
    obj->localScale_ = s;
  }
  return obj;
}

// Adds one script per entry, in file order, and leaves "fields" unread. Link later pairs entry i
// with script i, so an entry may not be skipped here.
void SceneLoader::Impl::AddScripts(GameObject& obj, const json& node, const Ctx& c) {
  if (!node.contains("scripts")) return;
  const json& list = node["scripts"];
  const Ctx sc = c.At("scripts");
  if (!list.is_array()) Fail(sc, "expected a list of scripts");
  for (size_t i = 0; i < list.size(); ++i) {
    const Ctx ec = sc.Index(i);
    CheckKeys(list[i], ec, {"type", "fields", "enabled"});
    if (!list[i].contains("type")) Fail(ec, "missing \"type\"");
    const std::string type = Str(list[i]["type"], ec.At("type"));
    auto script = engine.registry().Create(type);
    if (!script) Fail(ec.At("type"), "unknown script type \"" + type + "\"");
    if (list[i].contains("enabled")) script->enabled = Flag(list[i]["enabled"], ec.At("enabled"));
    obj.AddScript(std::move(script));
  }
}

// Builds one object and then its children, depth first. The object is handed to the engine before
// its children are built, and references are not resolved here; they wait in deferred.
GameObject* SceneLoader::Impl::BuildPlainChecked(std::shared_ptr<const json> doc, const json& node, const Ctx& c,
                                                 GameObject* parent) {
  std::unique_ptr<GameObject> owned = NewObject(doc, node, c);
  GameObject* obj = owned.get();
  ReadComponents(*obj, node, c, presets);
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(obj);
  }
  engine.AdoptObject(std::move(owned), buildingTemplate);
  AddScripts(*obj, node, c);
  deferred.push_back({obj, &node, c});
  if (node.contains("children")) {
    const json& kids = node["children"];
    const Ctx kc = c.At("children");
    if (!kids.is_array()) Fail(kc, "expected a list of objects");
    for (size_t i = 0; i < kids.size(); ++i) {
      if (!IsRepeat(kids[i])) {
        Build(doc, kids[i], kc.Index(i), obj);
        continue;
      }
      // Each copy's objects keep their copy alive (ObjectSource::doc).
      for (const auto& copy : Repeat(kids[i], kc.Index(i))) Build(copy, *copy, kc.Index(i), obj);
    }
  }
  return obj;
}

// impl_ is declared before file_ and so initialised first: it copies file before file_ takes it by
// move.
SceneLoader::SceneLoader(Engine& engine, std::string file)
    : impl_(std::make_unique<Impl>(engine, file)), file_(std::move(file)) {}

// Defined here because unique_ptr can destroy an Impl only where that type is complete.
SceneLoader::~SceneLoader() = default;

std::vector<GameObject*> SceneLoader::Load() {
  const Ctx c{file_, "", ""};
  auto doc = std::make_shared<const json>(ParseFile(file_));
  CheckKeys(*doc, c, {"scene", "background", "objects", "comment"});
  if (doc->contains("background")) {
    background = Col((*doc)["background"], c.At("background"));
    background->a = 1;  // the clear colour is opaque whatever the file says
  }
  std::vector<GameObject*> roots;
  if (!doc->contains("objects")) return roots;
  const json& objs = (*doc)["objects"];
  if (!objs.is_array()) Fail(c.At("objects"), "expected a list of objects");
  for (size_t i = 0; i < objs.size(); ++i) {
    const Ctx oc = c.At("objects").Index(i);
    if (!Impl::IsRepeat(objs[i])) {
      roots.push_back(impl_->Build(doc, objs[i], oc, nullptr));
      continue;
    }
    for (const auto& copy : impl_->Repeat(objs[i], oc)) roots.push_back(impl_->Build(copy, *copy, oc, nullptr));
  }
  // Only now do all ids of the file exist, so an object may refer to one that stands later in it.
  impl_->RunDeferred(0);
  return roots;
}

// Needs the full id, such as "dlg/title" for an object inside an instance. Objects made by Clone
// are not found, since their ids go to a separate table.
GameObject* SceneLoader::FindById(const std::string& id) const {
  auto it = impl_->ids.find(id);
  return it == impl_->ids.end() ? nullptr : it->second;
}

namespace {
// Brings a copy, fresh from its file description, to the original's present state. Children are
// paired by position, so with three on one side and two on the other the third is left out. Script
// fields are not carried over.
void CopyState(const GameObject& from, GameObject& to, bool rootTransform) {
  if (rootTransform) {
    to.SetActive(from.activeSelf());
    to.SetLocalPosition(from.localPosition());
    to.SetLocalEulerAngles(from.localEulerAngles());
    to.SetLocalScale(from.localScale());
  }
  if (from.sprite() && to.sprite()) *to.sprite() = *from.sprite();
  if (from.text() && to.text()) *to.text() = *from.text();
  if (from.collider() && to.collider()) *to.collider() = *from.collider();
  if (from.body() && to.body()) *to.body() = *from.body();
  const int n = std::min(from.childCount(), to.childCount());
  for (int i = 0; i < n; ++i) {
    const GameObject& a = *from.children()[static_cast<size_t>(i)];
    GameObject& b = *to.children()[static_cast<size_t>(i)];
    b.SetActive(a.activeSelf());
    b.SetLocalPosition(a.localPosition());
    b.SetLocalEulerAngles(a.localEulerAngles());
    b.SetLocalScale(a.localScale());
    CopyState(a, b, false);
  }
}
}  // namespace

GameObject* SceneLoader::Clone(GameObject* original, GameObject* parent) {
  if (!original || !original->source_) return nullptr;
  const ObjectSource& src = *original->source_;
  std::map<std::string, GameObject*> copies;
  Impl& im = *impl_;
  const std::string prefix = "copy" + std::to_string(++im.cloneCount) + ":";
  const bool wasTemplate = im.buildingTemplate;
  // A copy of a template is an ordinary object, so the flag is off while it is built and put back
  // afterwards.
  im.buildingTemplate = false;
  im.idPrefix = prefix;
  im.cloneIds = &copies;
  // Marks where this copy's entries begin, so that RunDeferred leaves older ones alone.
  const size_t first = im.deferred.size();
  GameObject* copy = nullptr;
  try {
    copy = im.BuildPlain(src.doc, *src.node, Ctx{src.file, src.path, src.scope}, nullptr);
    // References inside the copied subtree point at the copies.
    std::map<std::string, GameObject*> remap;
    // Cuts off the prefix to get the id as the description has it: "copy3:play" becomes "play" and
    // leads to the copy.
    for (auto& [id, obj] : copies) remap[id.substr(prefix.size())] = obj;
    // Cleared before linking, so that an object built during linking gets no prefix and stays out
    // of copies.
    im.idPrefix.clear();
    im.cloneIds = nullptr;
    im.remap = &remap;
    im.RunDeferred(first);
    im.remap = nullptr;
  } catch (...) {
    // cloneIds and remap point to locals of this call and must not outlive it, also when building
    // fails.
    im.idPrefix.clear();
    im.cloneIds = nullptr;
    im.remap = nullptr;
    im.buildingTemplate = wasTemplate;
    throw;
  }
  im.buildingTemplate = wasTemplate;
  CopyState(*original, *copy, true);
  copy->SetActive(original->activeSelf());
  if (parent) {
    copy->SetParent(parent, false);
  } else {
    // Without a parent the original's local values would be taken as world values. An original at
    // (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) has its copy placed at (6, 0, 0).
    copy->SetPosition(original->position());
    copy->SetEulerAngles(original->eulerAngles());
  }
  return copy;
}

}  // namespace tl
