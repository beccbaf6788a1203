// Builds scene objects from scene files in two passes: first every object with its components
// (so that ids exist), then script fields, control bindings and scroll contents, which refer to
// objects by id. Errors carry "<file>: <path>: <what>".
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/json_limits.h"
#include "platform/engine/engine.h"
#include "platform/scene/particles.h"
#include "platform/scene/script_registry.h"

namespace tl {

using json = nlohmann::json;

// Each object built here keeps one of these, and Clone reads it to build the object a second time.
// A prefab instance's object has `node` pointing into the expanded copy, not into the file as
// written. Children share their parent's `doc`, unless they are prefab instances themselves.
struct ObjectSource {
  std::shared_ptr<const json> doc;  // keeps `node` alive
  const json* node = nullptr;       // the object's description, prefab content merged in
  std::string file;                 // the file the description came from
  std::string path;                 // where inside it
  std::string scope;                // id prefix of the prefab instance holding it
};

namespace {

struct Ctx;

// Where the content of a prefab instance came from: the prefab file, except for the values the
// instance sets itself (its own keys, and its overrides of inner objects), which are the
// instance's file's. Errors name the file that holds the faulty value.
struct PrefabOrigin {
  // An instance at objects[1] of scene.json that sets "pos" yields atPath "root", keys {"id",
  // "pos"} and base objects[1]. A bad position is then reported as "scene.json: objects[1].pos",
  // though the code reading it stands at "root" in the prefab file.
  struct Redirect {
    std::string atPath;          // an object inside the prefab ("root", "root.children[0]")
    std::set<std::string> keys;  // its keys that the instance gave
    std::shared_ptr<Ctx> base;   // where the instance gave them
  };
  std::vector<Redirect> redirects;
  std::shared_ptr<Ctx> instance;  // the instance itself, named after an error inside the prefab
};

// The place of a value while it is read: where to report an error and in which scope to look up
// ids. It is passed down as new values made by At and Index, so the caller's own place stays
// unchanged.
struct Ctx {
  std::string file, path, scope;
  std::shared_ptr<const PrefabOrigin> origin;  // set inside a prefab instance's content
  Ctx At(const std::string& key) const;
  // No redirect is looked up here, because redirects go by the keys of an object. The origin is
  // passed on, so that a child such as "root.children[0]" can still match one in the next At.
  Ctx Index(size_t i) const { return {file, path + "[" + std::to_string(i) + "]", scope, origin}; }
};

// Steps into a key, moving over to the instance's file if the instance gave that key. r.base->At
// applies the outer instance's redirects in turn, so a value handed down through nested instances
// ends at the file that wrote it. The first matching redirect wins, and the instance's own keys
// come before its overrides.
Ctx Ctx::At(const std::string& key) const {
  if (origin)
    for (const PrefabOrigin::Redirect& r : origin->redirects)
      if (r.atPath == path && r.keys.count(key)) {
        Ctx given = r.base->At(key);
        given.scope = scope;  // ids still resolve in the instance's scope
        return given;
      }
  return {file, path.empty() ? key : path + "." + key, scope, origin};
}

// " (in scene.json objects[1])", and the instances around that one, innermost first.
std::string Within(const Ctx& c) {
  std::string out;
  // After At has moved over to the instance's file, `c` already carries the origin of that
  // instance, so the list starts with the next one outwards and does not name the same place
  // twice.
  for (const Ctx* at = &c; at->origin && at->origin->instance; at = at->origin->instance.get())
    out += (out.empty() ? " (in " : ", in ") + at->origin->instance->file + " " + at->origin->instance->path;
  return out.empty() ? out : out + ")";
}

// The [[noreturn]] lets functions such as Col end in a call to Fail without returning a value.
[[noreturn]] void Fail(const Ctx& c, const std::string& what) {
  throw SceneError(c.file + ": " + (c.path.empty() ? "" : c.path + ": ") + what + Within(c));
}

std::string TypeName(const json& j) { return j.type_name(); }

// A misspelt key becomes an error instead of being ignored, so a new field must be added to its
// caller's list as well as to the code that reads it. An empty list accepts only {}.
void CheckKeys(const json& j, const Ctx& c, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Fail(c, "expected an object, found " + TypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) Fail(c.At(it.key()), "unknown field");
  }
}

// Whether a number of the file fits the float or int the engine keeps it in.
bool FitsFloat(const json& j) { return std::fabs(j.get<double>()) <= std::numeric_limits<float>::max(); }
bool FitsInt(const json& j) {
  // The parser keeps non-negative whole numbers as unsigned. They are compared that way because
  // 18446744073709551615 read as int64_t would turn into -1 and pass the check below.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  const int64_t v = j.get<int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

float Num(const json& j, const Ctx& c) {
  if (!j.is_number()) Fail(c, "expected a number, found " + TypeName(j));
  // The range is checked before the conversion, since turning a double beyond the float range into
  // a float is undefined. 1e39 fails here, 1e38 passes.
  if (!FitsFloat(j)) Fail(c, "number " + j.dump() + " is out of range");
  return j.get<float>();
}
bool Flag(const json& j, const Ctx& c) {
  if (!j.is_boolean()) Fail(c, "expected true or false, found " + TypeName(j));
  return j.get<bool>();
}
int Int(const json& j, const Ctx& c) {
  // This goes by how the number is written: 3 is accepted, 3.0 is a floating-point value in JSON
  // terms and is refused.
  if (!j.is_number_integer()) Fail(c, "expected a whole number, found " + TypeName(j));
  if (!FitsInt(j)) Fail(c, "number " + j.dump() + " is out of range");
  return j.get<int>();
}
std::string Str(const json& j, const Ctx& c) {
  if (!j.is_string()) Fail(c, "expected a text, found " + TypeName(j));
  return j.get<std::string>();
}
Vec2 V2(const json& j, const Ctx& c) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) Fail(c, "expected two numbers");
  return {Num(j[0], c), Num(j[1], c)};
}
Vec3 V3(const json& j, const Ctx& c) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) Fail(c, "expected two or three numbers");
  for (auto& e : j)
    if (!e.is_number()) Fail(c, "expected two or three numbers");
  // Two numbers give z = 0. That suits positions and rotations; the reader of "scale" replaces it
  // by 1.
  return {Num(j[0], c), Num(j[1], c), j.size() == 3 ? Num(j[2], c) : 0.0f};
}
// "slice": {"border": [left, top, right, bottom], "uv": [u0, v0, u1, v1]}
void ReadSlice(const json& j, const Ctx& c, Sprite& s) {
  // Fills the sprite's border and uv arrays and marks it sliced last, after every check has
  // passed. It must run after flipX and flipY are read, because it refuses a flipped sprite.
  CheckKeys(j, c, {"border", "uv"});
  for (const char* key : {"border", "uv"})
    if (!j.contains(key)) Fail(c, std::string("expected \"") + key + "\" (four numbers)");
  auto four = [&](const char* key, float out[4]) {
    const json& a = j[key];
    const Ctx k = c.At(key);
    if (!a.is_array() || a.size() != 4) Fail(k, "expected four numbers");
    for (int i = 0; i < 4; ++i) {
      out[i] = Num(a[i], k);
      if (!(out[i] >= 0)) Fail(k, "expected numbers of 0 or more");
    }
  };
  four("border", s.border);
  four("uv", s.sliceUv);
  // The numbers are already known to be 0 or more, so these four comparisons keep all of them
  // within 0 to 1. [0.25, 0, 0.75, 1] passes, [0.75, 0, 0.25, 1] fails because u0 is above u1.
  if (!(s.sliceUv[0] <= s.sliceUv[2] && s.sliceUv[2] <= 1 && s.sliceUv[1] <= s.sliceUv[3] && s.sliceUv[3] <= 1))
    Fail(c.At("uv"), "expected u0 <= u1 <= 1 and v0 <= v1 <= 1");
  if (s.flipX || s.flipY) Fail(c, "a sliced sprite cannot be flipped");
  s.sliced = true;
}

// Hex pairs are divided by 255: "#ff8000" gives r = 1, g = 128 / 255 = about 0.5, b = 0 and, with
// no fourth pair, a = 1. Array entries are taken as they are, neither scaled nor clamped, and
// three entries leave alpha at the default of Color.
Color Col(const json& j, const Ctx& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto hex = [&](size_t at) {
      const std::string part = s.substr(at, 2);
      char* end = nullptr;
      const long v = std::strtol(part.c_str(), &end, 16);
      // strtol stops at the first character it cannot read, so `*end` is not zero for a pair such
      // as "1g", and the text is refused.
      if (part.size() != 2 || *end) Fail(c, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      return static_cast<float>(v) / 255.0f;
    };
    if (s.size() != 7 && s.size() != 9) Fail(c, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    if (s[0] != '#') Fail(c, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    Color col;
    // The pointers let the loop fill three or four channels in order, and c.Index(i) names the
    // faulty one.
    float* f[4] = {&col.r, &col.g, &col.b, &col.a};
    for (size_t i = 0; i < j.size(); ++i) *f[i] = Num(j[i], c.Index(i));
    return col;
  }
  Fail(c, "expected a colour \"#rrggbb\" or [r, g, b, a]");
}
DrawLayer Layer(const json& j, const Ctx& c) {
  DrawLayer l;
  if (!DrawLayerFromName(Str(j, c), l)) Fail(c, "unknown draw layer \"" + j.get<std::string>() + "\"");
  return l;
}

json ParseFile(const std::string& path, const Ctx& c) {
  // Binary mode keeps the text byte for byte as in the file, so the byte offset of a parse error
  // can be counted off in it.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError(path + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::out_of_range& e) {
    // A number too large for a double: nlohmann says which one, not where.
    std::string what = e.what();
    // nlohmann's messages begin with an identifier in square brackets, which means nothing to the
    // author of a scene. Only the part after "] " is shown, or the whole message if that mark is
    // not found.
    const size_t p = what.find("] ");
    throw SceneError(path + ": invalid JSON (" + (p == std::string::npos ? what : what.substr(p + 2)) + ")");
  } catch (const json::parse_error& e) {
    // e.byte counts the offending character itself (it is 1-based): the column is where it stands.
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    (void)c;
    std::string what = e.what();
    const size_t p = what.find("parse error");
    throw SceneError(path + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": invalid JSON (" +
                     (p == std::string::npos ? what : what.substr(p)) + ")");
  }
  // Build, PrefixIds, FindInner and PathOfId call themselves once per level of children, so
  // limiting the depth at parsing also limits how deep they go on the stack.
  if (const std::string deep = TooDeep(doc); !deep.empty())
    throw SceneError(path + ": " + deep + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
  return doc;
}

}  // namespace

// Working state of the loader. Build creates objects, enters them in `ids` and queues them in
// `deferred`; RunDeferred then links them. Scenes, templates and copies share this path, and the
// fields idPrefix, cloneIds, remap and buildingTemplate switch its behaviour, so whoever sets one
// must put it back.
struct SceneLoader::Impl {
  Engine& engine;
  std::string file;
  // Complete ids of scene and template objects, such as "door1/handle" for an inner object of the
  // instance "door1". Copies are kept out. The pointers own nothing: the objects are handed to the
  // engine.
  std::map<std::string, GameObject*> ids;
  // `node` points into a document that the object's own ObjectSource keeps alive, so an entry is
  // usable as long as its object exists.
  struct Deferred {
    GameObject* obj;
    const json* node;
    Ctx ctx;
  };
  std::vector<Deferred> deferred;
  // Filled on first use and keyed by the bare preset name. Only presets that loaded without an
  // error get in.
  std::map<std::string, ParticlePreset> presets;
  std::map<std::string, GameObject*> templates;  // prefab file → template root
  // Keyed by the path as written in the scene, relative to the scene folder. The documents are
  // shared and const, so an expansion works on its own copy.
  std::map<std::string, std::shared_ptr<const json>> prefabDocs;
  // Only goes up, so a prefix such as "copy3:" is not used twice by one loader.
  int cloneCount = 0;
  std::string idPrefix;                                       // while cloning: prefix of the copy's ids
  const std::map<std::string, GameObject*>* remap = nullptr;  // while cloning: original id → copy
  std::map<std::string, GameObject*>* cloneIds = nullptr;
  bool buildingTemplate = false;
  std::vector<std::string> expanding;  // prefab files being expanded or built as templates, outermost first
  static constexpr size_t kMaxPrefabNesting = 16;

  Impl(Engine& e, std::string f) : engine(e), file(std::move(f)) {}

  std::string SceneDir() const { return engine.config().sceneDir; }

  // Looks in the scope first: within "door1/", the reference "handle" finds "door1/handle" even if
  // the scene has its own "handle". While a copy is linked, the id found is exchanged for the
  // copy's object; a reference that leads out of the copied subtree is not in `remap` and keeps
  // pointing at the original target.
  GameObject* Lookup(const std::string& ref, const Ctx& c) const {
    std::string full;
    if (!c.scope.empty() && ids.count(c.scope + ref))
      full = c.scope + ref;
    else if (ids.count(ref))
      full = ref;
    else
      return nullptr;
    if (remap) {
      auto it = remap->find(full);
      if (it != remap->end()) return it->second;
    }
    return ids.at(full);
  }

  // A reference has three forms: null for no object, {"prefab": file} for a template, which is
  // built here if needed, and an id. An unknown id is an error, so nullptr means that the file
  // said null, and callers that need an object must test for it.
  GameObject* Ref(const json& j, const Ctx& c) {
    if (j.is_null()) return nullptr;
    if (j.is_object()) {
      CheckKeys(j, c, {"prefab"});
      if (!j.contains("prefab")) Fail(c, "expected an id, or {\"prefab\": \"file\"} for a template");
      return Template(Str(j["prefab"], c.At("prefab")), c.At("prefab"));
    }
    const std::string id = Str(j, c);
    GameObject* o = Lookup(id, c);
    if (!o) Fail(c, "no object with id \"" + id + "\"");
    return o;
  }

  std::shared_ptr<const json> PrefabDoc(const std::string& rel, const Ctx& c) {
    auto it = prefabDocs.find(rel);
    if (it != prefabDocs.end()) return it->second;
    const std::string path = SceneDir() + "/" + rel;
    // Any name containing ".." is refused, even inside a file name such as "a..b.json". The test
    // comes before the file is opened.
    if (rel.find("..") != std::string::npos) Fail(c, "prefab path must stay inside the scene folder");
    std::ifstream probe(path);
    if (!probe) Fail(c, "prefab file \"" + rel + "\" not found");
    auto doc = std::make_shared<const json>(ParseFile(path, c));
    const Ctx pc{path, "", ""};
    CheckKeys(*doc, pc, {"prefab", "root"});
    if (!doc->contains("root")) Fail(pc, "missing \"root\"");
    if (!(*doc)["root"].is_object()) Fail(pc.At("root"), "expected an object, found " + TypeName((*doc)["root"]));
    // Stored only after the checks, so a document found in the cache is known to have an object as
    // its "root".
    prefabDocs[rel] = doc;
    return doc;
  }

  // Builds one object tree per prefab file on first request and returns the same root from then
  // on. It can be called in the middle of linking a scene, a copy or another template, and
  // therefore links its own objects before returning instead of leaving them to the caller.
  GameObject* Template(const std::string& rel, const Ctx& c) {
    auto it = templates.find(rel);
    if (it != templates.end()) return it->second;
    if (std::find(expanding.begin(), expanding.end(), rel) != expanding.end())
      Fail(c, "prefab \"" + rel + "\" refers to itself as a template");
    expanding.push_back(rel);
    struct Pop {
      std::vector<std::string>& v;
      ~Pop() { v.pop_back(); }
    } pop{expanding};
    auto doc = PrefabDoc(rel, c);
    const Ctx pc{SceneDir() + "/" + rel, "root", "template:" + rel + "/"};
    // A copy of the prefab's content, because PrefixIds writes into it. The ids get a prefix such
    // as "template:coin.json/", which keeps them apart from the ids of instances of the same
    // prefab.
    auto merged = std::make_shared<json>((*doc)["root"]);
    PrefixIds(*merged, pc.scope);
    const bool was = buildingTemplate;
    buildingTemplate = true;
    // Entries before this index belong to whoever is being built or linked outside this call.
    // RunDeferred(first) leaves them alone and cuts the list back to this length.
    const size_t first = deferred.size();
    GameObject* root = Build(merged, *merged, pc, nullptr);
    RunDeferred(first);
    buildingTemplate = was;
    // Entered only once it is linked. A template that refers to itself meanwhile is found in
    // `expanding` and reported, instead of being handed out half finished.
    templates[rel] = root;
    return root;
  }

  // Inner ids of a prefab get the instance's prefix; references stay as written and are looked
  // up in the instance's scope first.
  static void PrefixIds(json& node, const std::string& scope) {
    // Goes through "children" only, so the ids of nested instances are prefixed as well. An
    // instance "door" in a prefab placed as "room1" becomes "room1/door", and its own expansion
    // later gives its inner objects ids such as "room1/door/handle".
    if (node.contains("id") && node["id"].is_string()) node["id"] = scope + node["id"].get<std::string>();
    if (node.contains("children") && node["children"].is_array())
      for (auto& ch : node["children"]) PrefixIds(ch, scope);
  }

  // Searches depth first and returns the first match. It sees the prefab as written: a nested
  // instance is a single node here, so the instance itself can be overridden, but the objects
  // inside its prefab are not found.
  static json* FindInner(json& node, const std::string& id) {
    if (node.contains("id") && node["id"] == id) return &node;
    if (node.contains("children") && node["children"].is_array())
      for (auto& ch : node["children"])
        if (json* f = FindInner(ch, id)) return f;
    return nullptr;
  }

  // Turns a prefab instance into a plain object description.
  json ExpandPrefab(const json& inst, const Ctx& c, std::string& scopeOut, std::string& prefabFile) {
    const std::string rel = Str(inst["prefab"], c.At("prefab"));
    auto doc = PrefabDoc(rel, c.At("prefab"));
    prefabFile = SceneDir() + "/" + rel;
    if (!inst.contains("id")) Fail(c, "a prefab instance needs an \"id\"");
    const std::string instId = Str(inst["id"], c.At("id"));
    json root = (*doc)["root"];
    // Overrides name objects by the ids written in the prefab, so they must be applied before
    // PrefixIds changes those ids.
    if (inst.contains("overrides")) {
      const json& ov = inst["overrides"];
      const Ctx oc = c.At("overrides");
      if (!ov.is_object()) Fail(oc, "expected an object of ids");
      for (auto it = ov.begin(); it != ov.end(); ++it) {
        json* target = FindInner(root, it.key());
        if (!target) Fail(oc.At(it.key()), "no object with this id in prefab \"" + rel + "\"");
        // A merge patch changes only the keys it names: {"sprite": {"order": 5}} keeps the
        // sprite's image. A null removes a key, and an array is replaced as a whole.
        target->merge_patch(it.value());
      }
    }
    // Ids met here are already complete: an instance nested in a prefab was prefixed with it.
    const std::string scope = instId + "/";
    PrefixIds(root, scope);
    // The instance's own keys come last and win over the overrides of the root. Objects are merged
    // and anything else is replaced, so "pos": [1, 2] takes the place of the prefab's position. As
    // PrefixIds has already run, the ids in a "children" list given by the instance do not get the
    // prefix of this expansion.
    for (auto it = inst.begin(); it != inst.end(); ++it) {
      if (it.key() == "prefab" || it.key() == "overrides" || it.key() == "id") continue;
      if (it.value().is_object() && root.contains(it.key()) && root[it.key()].is_object())
        root[it.key()].merge_patch(it.value());
      else
        root[it.key()] = it.value();
    }
    // The root takes the id of the instance itself, without the trailing slash, so the scene
    // refers to the whole prefab as "door1" and to its parts as "door1/...".
    root["id"] = instId;
    scopeOut = scope;
    return root;
  }

  // `node` must lie inside `doc`, since the objects keep `doc` to hold `node` in memory. For a
  // prefab instance both are replaced by the expanded description, and `c` by a place inside the
  // prefab file.
  GameObject* Build(std::shared_ptr<const json> doc, const json& node, Ctx c, GameObject* parent) {
    if (node.is_object() && node.contains("prefab")) {
      std::string scope, prefabFile;
      std::shared_ptr<json> expanded;
      try {
        expanded = std::make_shared<json>(ExpandPrefab(node, c, scope, prefabFile));
      } catch (const json::exception& e) {
        WrongKind(c, e);
      }
      // Takes the scene folder and its slash off again: with the folder "scenes",
      // "scenes/prefabs/door.json" loses 7 characters and becomes "prefabs/door.json". Template
      // enters names in `expanding` in the same form, so a loop through both templates and
      // instances is noticed.
      const std::string rel = prefabFile.substr(SceneDir().size() + 1);
      // A prefab that holds itself, directly or through others, would expand for ever.
      if (std::find(expanding.begin(), expanding.end(), rel) != expanding.end())
        Fail(c.At("prefab"), "prefab \"" + rel + "\" includes itself");
      // The list holds templates and instances together, so both count towards the limit: with 16
      // names in it, the next instance fails.
      if (expanding.size() >= kMaxPrefabNesting)
        Fail(c.At("prefab"), "prefabs nested more than " + std::to_string(kMaxPrefabNesting) + " deep");
      // The name stays in the list while BuildPlain builds the children, which is where a nested
      // instance would meet it. The destructor of Pop takes it out even when an error is thrown; a
      // name left behind would make the next use of this prefab look like a loop.
      expanding.push_back(rel);
      struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
      } pop{expanding};
      Ctx pc{prefabFile, "root", scope, PrefabOriginOf(node, c, *expanded)};
      return BuildPlain(expanded, *expanded, pc, parent);
    }
    return BuildPlain(doc, node, c, parent);
  }

  // The instance's own keys, and the keys of its overrides, are named in the instance's file.
  static std::shared_ptr<const PrefabOrigin> PrefabOriginOf(const json& inst, const Ctx& c, const json& expanded) {
    auto o = std::make_shared<PrefabOrigin>();
    o->instance = std::make_shared<Ctx>(c);
    PrefabOrigin::Redirect own{"root", {}, o->instance};
    for (auto it = inst.begin(); it != inst.end(); ++it)
      if (it.key() != "prefab" && it.key() != "overrides" && it.key() != "id") own.keys.insert(it.key());
    // "id" is skipped in the loop above but belongs to the instance as well, because ExpandPrefab
    // puts the instance's id in place of the root's.
    own.keys.insert("id");
    o->redirects.push_back(std::move(own));
    if (inst.contains("overrides") && inst["overrides"].is_object()) {
      const std::string scope = inst["id"].get<std::string>() + "/";
      for (auto it = inst["overrides"].begin(); it != inst["overrides"].end(); ++it) {
        std::string at;
        // The ids in `expanded` already carry the prefix, so the override "handle" of "door1" is
        // searched as "door1/handle" and gives a path such as "root.children[0]". An override
        // whose object is no longer there, because the instance replaced "children", needs no
        // redirect.
        if (!it.value().is_object() || !PathOfId(expanded, scope + it.key(), "root", at)) continue;
        PrefabOrigin::Redirect r{at, {}, std::make_shared<Ctx>(c.At("overrides").At(it.key()))};
        for (auto k = it.value().begin(); k != it.value().end(); ++k) r.keys.insert(k.key());
        o->redirects.push_back(std::move(r));
      }
    }
    return o;
  }

  static bool PathOfId(const json& node, const std::string& id, const std::string& path, std::string& out) {
    if (node.contains("id") && node["id"] == id) return out = path, true;
    if (node.contains("children") && node["children"].is_array())
      for (size_t i = 0; i < node["children"].size(); ++i)
        if (PathOfId(node["children"][i], id, path + ".children[" + std::to_string(i) + "]", out)) return true;
    return false;
  }

  // A value of a kind the reading code did not check for: one clean error at the object.
  [[noreturn]] static void WrongKind(const Ctx& c, const json::exception& e) {
    std::string what = e.what();
    const size_t p = what.find("] ");
    Fail(c, "a value of the wrong kind (" + (p == std::string::npos ? what : what.substr(p + 2)) + ")");
  }

  // Turns errors of the JSON library into scene errors. Children are built through this function
  // too, so the innermost object being built is the one named.
  GameObject* BuildPlain(std::shared_ptr<const json> doc, const json& node, const Ctx& c, GameObject* parent) {
    try {
      return BuildPlainChecked(doc, node, c, parent);
    } catch (const json::exception& e) {
      WrongKind(c, e);
    }
  }

  // Creates one object, then its children through Build. Its id, components, parent and scripts
  // are set at once. Whatever refers to other objects waits in `deferred`, because the target may
  // come later in the file.
  GameObject* BuildPlainChecked(std::shared_ptr<const json> doc, const json& node, const Ctx& c, GameObject* parent) {
    CheckKeys(node, c, {"id",     "name",     "tag",       "active",  "pos",      "rot",    "scale",
                        "sprite", "collider", "body",      "text",    "button",   "image",  "scroll",
                        "audio",  "animator", "particles", "scripts", "children", "comment"});
    std::string id;
    if (node.contains("id")) id = Str(node["id"], c.At("id"));
    // The name falls back to the id and then to "Object". For an object inside a prefab that id is
    // the prefixed one, such as "door1/handle".
    const std::string name = node.contains("name") ? Str(node["name"], c.At("name")) : (id.empty() ? "Object" : id);
    auto owned = std::make_unique<GameObject>(name, &engine);
    GameObject* obj = owned.get();
    if (!id.empty()) {
      const std::string full = idPrefix + id;
      // A copy's ids go only to the copy's own table: copies made all game long must not pile up
      // (and dangle once removed) in the scene's.
      auto& table = cloneIds ? *cloneIds : ids;
      // Only the scene's table is checked for duplicates. The message shows the id without a
      // copy's prefix, which is empty here anyway.
      if (!cloneIds && ids.count(full)) Fail(c.At("id"), "duplicate id \"" + id + "\"");
      table[full] = obj;
      obj->id_ = full;
    }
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
      // A single number is a turn about the z axis: 90 becomes {0, 0, 90}.
      obj->localRot_ = r.is_number() ? Vec3{0, 0, Num(r, c.At("rot"))} : V3(r, c.At("rot"));
    }
    if (node.contains("scale")) {
      Vec3 s = V3(node["scale"], c.At("scale"));
      // V3 fills a missing z with 0, which as a scale would flatten the object along z. [2, 2] has
      // to become {2, 2, 1}.
      if (node["scale"].size() == 2) s.z = 1;
      obj->localScale_ = s;
    }
    ReadComponents(*obj, node, c);
    // Children are appended in file order. CopyState pairs the children of an original and its
    // copy by position and depends on this.
    if (parent) {
      obj->parent_ = parent;
      parent->children_.push_back(obj);
    }
    // Ownership goes to the engine here, with the mark that tells templates from live objects.
    // `obj` goes on being used as a plain pointer.
    engine.AdoptObject(std::move(owned), buildingTemplate);
    if (node.contains("scripts")) {
      const json& list = node["scripts"];
      const Ctx sc = c.At("scripts");
      if (!list.is_array()) Fail(sc, "expected a list of scripts");
      // Each entry adds exactly one script, in file order, because Link later binds list entry i
      // to script i. Skipping an entry here would give the following scripts the wrong fields.
      for (size_t i = 0; i < list.size(); ++i) {
        const Ctx ec = sc.Index(i);
        CheckKeys(list[i], ec, {"type", "fields", "enabled"});
        if (!list[i].contains("type")) Fail(ec, "missing \"type\"");
        const std::string type = Str(list[i]["type"], ec.At("type"));
        auto script = engine.registry().Create(type);
        if (!script) Fail(ec.At("type"), "unknown script type \"" + type + "\"");
        if (list[i].contains("enabled")) script->enabled = Flag(list[i]["enabled"], ec.At("enabled"));
        obj->AddScript(std::move(script));
      }
    }
    // Queued before the children, so an object is linked before those below it. The context is
    // stored by value, as `c` may be a temporary of the caller.
    deferred.push_back({obj, &node, c});
    if (node.contains("children")) {
      const json& kids = node["children"];
      const Ctx kc = c.At("children");
      if (!kids.is_array()) Fail(kc, "expected a list of objects");
      for (size_t i = 0; i < kids.size(); ++i) Build(doc, kids[i], kc.Index(i), obj);
    }
    return obj;
  }

  // Adds a component for each section that is present. Keys left out keep the component's own
  // defaults. "onClick" and "content" pass the key checks here but are read in Link, since they
  // refer to other objects.
  void ReadComponents(GameObject& obj, const json& node, const Ctx& c) {
    if (node.contains("sprite")) {
      const json& j = node["sprite"];
      const Ctx k = c.At("sprite");
      CheckKeys(j, k, {"image", "size", "pivot", "layer", "order", "color", "enabled", "flipX", "flipY", "slice"});
      Sprite& s = obj.AddSprite();
      if (j.contains("image")) s.image = Str(j["image"], k.At("image"));
      if (j.contains("size")) s.size = V2(j["size"], k.At("size"));
      if (j.contains("pivot")) s.pivot = V2(j["pivot"], k.At("pivot"));
      if (j.contains("layer")) s.layer = Layer(j["layer"], k.At("layer"));
      if (j.contains("order")) s.order = Int(j["order"], k.At("order"));
      if (j.contains("color")) s.color = Col(j["color"], k.At("color"));
      if (j.contains("enabled")) s.enabled = Flag(j["enabled"], k.At("enabled"));
      if (j.contains("flipX")) s.flipX = Flag(j["flipX"], k.At("flipX"));
      if (j.contains("flipY")) s.flipY = Flag(j["flipY"], k.At("flipY"));
      // Read last, because ReadSlice looks at flipX and flipY, which must already be set.
      if (j.contains("slice")) ReadSlice(j["slice"], k.At("slice"), s);
    }
    if (node.contains("collider")) {
      const json& j = node["collider"];
      const Ctx k = c.At("collider");
      CheckKeys(j, k, {"size", "offset", "enabled", "trigger"});
      Collider& col = obj.AddCollider();
      if (j.contains("size")) col.size = V2(j["size"], k.At("size"));
      if (j.contains("offset")) col.offset = V2(j["offset"], k.At("offset"));
      if (j.contains("enabled")) col.enabled = Flag(j["enabled"], k.At("enabled"));
      if (j.contains("trigger")) col.isTrigger = Flag(j["trigger"], k.At("trigger"));
    }
    if (node.contains("body")) {
      const json& j = node["body"];
      const Ctx k = c.At("body");
      CheckKeys(j, k, {"dynamic", "gravityScale"});
      Body& b = obj.AddBody();
      if (j.contains("dynamic")) b.dynamic = Flag(j["dynamic"], k.At("dynamic"));
      if (j.contains("gravityScale")) b.gravityScale = Num(j["gravityScale"], k.At("gravityScale"));
    }
    if (node.contains("text")) {
      const json& j = node["text"];
      const Ctx k = c.At("text");
      CheckKeys(j, k, {"text", "size", "color", "wrap", "align", "layer", "order", "enabled"});
      TextLabel& t = obj.AddText();
      if (j.contains("text")) t.text = Str(j["text"], k.At("text"));
      if (j.contains("size")) t.size = Num(j["size"], k.At("size"));
      if (j.contains("color")) t.color = Col(j["color"], k.At("color"));
      if (j.contains("wrap")) t.wrapWidth = Num(j["wrap"], k.At("wrap"));
      if (j.contains("layer")) t.layer = Layer(j["layer"], k.At("layer"));
      if (j.contains("order")) t.order = Int(j["order"], k.At("order"));
      if (j.contains("enabled")) t.enabled = Flag(j["enabled"], k.At("enabled"));
      if (j.contains("align")) {
        const std::string a = Str(j["align"], k.At("align"));
        if (a == "left")
          t.align = TextLabel::Align::Left;
        else if (a == "center")
          t.align = TextLabel::Align::Center;
        else if (a == "right")
          t.align = TextLabel::Align::Right;
        else
          Fail(k.At("align"), "expected \"left\", \"center\" or \"right\"");
      }
    }
    if (node.contains("button")) {
      const json& j = node["button"];
      const Ctx k = c.At("button");
      CheckKeys(j, k, {"size", "interactable", "onClick"});
      Button& b = obj.AddButton();
      if (j.contains("size")) b.size = V2(j["size"], k.At("size"));
      if (j.contains("interactable")) b.interactable = Flag(j["interactable"], k.At("interactable"));
    }
    if (node.contains("image")) {
      const json& j = node["image"];
      const Ctx k = c.At("image");
      CheckKeys(j, k, {"fullScreen", "catchTouches"});
      Image& im = obj.AddImage();
      if (j.contains("fullScreen")) im.fullScreen = Flag(j["fullScreen"], k.At("fullScreen"));
      if (j.contains("catchTouches")) im.catchTouches = Flag(j["catchTouches"], k.At("catchTouches"));
    }
    if (node.contains("scroll")) {
      const json& j = node["scroll"];
      const Ctx k = c.At("scroll");
      CheckKeys(j, k, {"content", "size", "horizontal", "vertical", "inertia", "deceleration"});
      ScrollView& s = obj.AddScrollView();
      if (j.contains("size")) s.size = V2(j["size"], k.At("size"));
      if (j.contains("horizontal")) s.horizontal = Flag(j["horizontal"], k.At("horizontal"));
      if (j.contains("vertical")) s.vertical = Flag(j["vertical"], k.At("vertical"));
      if (j.contains("inertia")) s.inertia = Flag(j["inertia"], k.At("inertia"));
      if (j.contains("deceleration")) s.decelerationRate = Num(j["deceleration"], k.At("deceleration"));
    }
    if (node.contains("audio")) {
      // The section has no settings: its presence adds the audio source, and any key in it is an
      // error.
      CheckKeys(node["audio"], c.At("audio"), {});
      obj.AddAudio();
    }
    if (node.contains("animator")) obj.AddAnimator(ReadAnimator(node["animator"], c.At("animator")));
    if (node.contains("particles")) {
      const json& j = node["particles"];
      const Ctx k = c.At("particles");
      CheckKeys(j, k, {"preset", "layer", "order"});
      if (!j.contains("preset")) Fail(k, "missing \"preset\"");
      // Preset returns a copy, so the effect has its own values and does not depend on the cache.
      ParticleEffect& p = obj.AddParticles(Preset(Str(j["preset"], k.At("preset")), k.At("preset")));
      if (j.contains("layer")) p.layer = Layer(j["layer"], k.At("layer"));
      if (j.contains("order")) p.order = Int(j["order"], k.At("order"));
    }
  }

  ParticlePreset Preset(const std::string& name, const Ctx& c) {
    auto it = presets.find(name);
    if (it != presets.end()) return it->second;
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      Fail(c, "a preset is named without a folder");
    const std::string path = engine.config().particleDir + "/" + name + ".json";
    if (!std::ifstream(path)) Fail(c, "particle preset \"" + name + "\" not found (" + path + ")");
    try {
      // The right side of the assignment is evaluated first, so a preset that fails to load leaves
      // no empty entry behind to be found next time.
      return presets[name] = LoadParticlePreset(path, name);
    } catch (const std::exception& e) {
      // The loader's message already names the preset file and field. Fail puts the place in the
      // scene that asked for the preset in front.
      Fail(c, e.what());
    }
  }

  // Reads all the states first and checks names afterwards, because "next" may name a state
  // further down the list. Transitions are read last and checked as they come.
  AnimatorData ReadAnimator(const json& j, const Ctx& k) {
    CheckKeys(j, k, {"enabled", "initial", "states", "triggers"});
    AnimatorData d;
    if (j.contains("enabled")) d.enabled = Flag(j["enabled"], k.At("enabled"));
    if (j.contains("states")) {
      const json& st = j["states"];
      const Ctx sk = k.At("states");
      if (!st.is_array()) Fail(sk, "expected a list of states");
      for (size_t i = 0; i < st.size(); ++i) {
        const Ctx s = sk.Index(i);
        CheckKeys(st[i], s, {"name", "duration", "loop", "next", "tracks"});
        AnimState a;
        if (!st[i].contains("name")) Fail(s, "missing \"name\"");
        a.name = Str(st[i]["name"], s.At("name"));
        if (st[i].contains("duration")) a.duration = Num(st[i]["duration"], s.At("duration"));
        if (st[i].contains("loop")) a.loop = Flag(st[i]["loop"], s.At("loop"));
        if (st[i].contains("next")) a.next = Str(st[i]["next"], s.At("next"));
        if (st[i].contains("tracks")) {
          const json& tr = st[i]["tracks"];
          if (!tr.is_array()) Fail(s.At("tracks"), "expected a list of tracks, found " + TypeName(tr));
          for (size_t t = 0; t < tr.size(); ++t) a.tracks.push_back(ReadTrack(tr[t], s.At("tracks").Index(t)));
        }
        d.states.push_back(std::move(a));
      }
    }
    auto hasState = [&](const std::string& n) {
      for (auto& s : d.states)
        if (s.name == n) return true;
      return false;
    };
    // Without "initial" the first state in the list is used. An animator with no states keeps an
    // empty name, which the check below lets through.
    if (j.contains("initial"))
      d.initial = Str(j["initial"], k.At("initial"));
    else if (!d.states.empty())
      d.initial = d.states[0].name;
    if (!d.initial.empty() && !hasState(d.initial)) Fail(k.At("initial"), "no state \"" + d.initial + "\"");
    for (size_t i = 0; i < d.states.size(); ++i)
      if (!d.states[i].next.empty() && !hasState(d.states[i].next))
        Fail(k.At("states").Index(i).At("next"), "no state \"" + d.states[i].next + "\"");
    if (j.contains("triggers")) {
      const json& tg = j["triggers"];
      const Ctx tk = k.At("triggers");
      if (!tg.is_object()) Fail(tk, "expected an object of triggers");
      for (auto it = tg.begin(); it != tg.end(); ++it) {
        const Ctx one = tk.At(it.key());
        if (!it.value().is_array()) Fail(one, "expected a list of transitions");
        // Creates the trigger even if its list is empty, so its name is still known to the
        // animator data.
        auto& list = d.triggers[it.key()];
        for (size_t i = 0; i < it.value().size(); ++i) {
          const json& tr = it.value()[i];
          const Ctx tc = one.Index(i);
          CheckKeys(tr, tc, {"from", "to"});
          AnimTransition t;
          if (tr.contains("from")) t.from = Str(tr["from"], tc.At("from"));
          if (!tr.contains("to")) Fail(tc, "missing \"to\"");
          t.to = Str(tr["to"], tc.At("to"));
          if (!hasState(t.to)) Fail(tc.At("to"), "no state \"" + t.to + "\"");
          // A "from" that is absent or empty is stored as empty and not compared with the states,
          // while "to" must name one.
          if (!t.from.empty() && !hasState(t.from)) Fail(tc.At("from"), "no state \"" + t.from + "\"");
          list.push_back(t);
        }
      }
    }
    return d;
  }

  AnimTrack ReadTrack(const json& j, const Ctx& c) {
    CheckKeys(j, c, {"target", "property", "keys"});
    AnimTrack t;
    if (j.contains("target")) t.target = Str(j["target"], c.At("target"));
    if (!j.contains("property")) Fail(c, "missing \"property\"");
    const std::string p = Str(j["property"], c.At("property"));
    // The number of values per key, as the property decides. A position key is [time, x, y], so
    // [0.5, 1, 2] has width + 1 = 3 entries and stores time 0.5 with the values {1, 2}. "active"
    // takes a number as well, not true or false.
    size_t width = 0;
    if (p == "position")
      t.property = AnimProperty::Position, width = 2;
    else if (p == "rotation")
      t.property = AnimProperty::Rotation, width = 1;
    else if (p == "scale")
      t.property = AnimProperty::Scale, width = 2;
    else if (p == "color")
      t.property = AnimProperty::Color, width = 4;
    else if (p == "active")
      t.property = AnimProperty::Active, width = 1;
    else
      Fail(c.At("property"), "expected position, rotation, scale, color or active");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
      Fail(c.At("keys"), "expected a list of keys");
    float last = -1;
    for (size_t i = 0; i < j["keys"].size(); ++i) {
      const json& key = j["keys"][i];
      const Ctx kc = c.At("keys").Index(i);
      if (!key.is_array() || key.size() != width + 1)
        Fail(kc, "expected [time, " + std::to_string(width) + " value" + (width > 1 ? "s" : "") + "]");
      const float time = Num(key[0], kc);
      // Equal times are allowed: 0, 0.5, 0.5, 1 passes, 0, 0.5, 0.4 does not.
      if (time < last) Fail(kc, "key times must not go down");
      last = time;
      t.times.push_back(time);
      std::vector<float> v;
      for (size_t n = 1; n < key.size(); ++n) v.push_back(Num(key[n], kc.Index(n)));
      // `times` and `values` grow together, so entry i of one belongs to entry i of the other.
      t.values.push_back(std::move(v));
    }
    return t;
  }

  // Links the queued objects from `first` on and then drops them. Nested calls from Template do
  // the same with a higher `first`, so the list is back at its former length when they return.
  void RunDeferred(size_t first) {
    // Scripts and bindings of objects made by a template expansion may add more entries.
    for (size_t i = first; i < deferred.size(); ++i) {
      // A copy, not a reference: Link may build a template, which appends to `deferred` and can
      // move its storage.
      Deferred d = deferred[i];
      try {
        Link(d.obj, *d.node, d.ctx);
      } catch (const json::exception& e) {
        WrongKind(d.ctx, e);
      }
    }
    deferred.resize(first);
  }

  void Link(GameObject* obj, const json& node, const Ctx& c);
  // One control binding: the call it makes, and its text for messages and dumps.
  std::function<void()> Binding(const json& j, const Ctx& k, std::string& text);
};

namespace {

// Fills a script's declared fields from the scene file.
class LoadBinder : public FieldBinder {
 public:
  // Keeps references to the fields and the loader, so it must not outlive them; Link makes one for
  // each script and drops it after Finish.
  LoadBinder(SceneLoader::Impl& impl, const json& fields, Ctx ctx, Engine& engine)
      : impl_(impl), fields_(fields), ctx_(std::move(ctx)), engine_(engine) {}

  // To be called after the script's Bind, when `seen_` holds every name the script declared. A key
  // of the file that is not among them is most likely misspelt and is refused.
  void Finish() {
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
      if (!seen_.count(it.key())) Fail(ctx_.At(it.key()), "unknown field of this script");
  }
  // minCount is the highest index used plus one. With minCount 4 and three entries the message
  // reads "the script uses index 3, the list has 3 entries".
  void Require(std::string_view name, size_t have, size_t minCount) {
    if (have < minCount)
      Fail(ctx_.At(std::string(name)), "the script uses index " + std::to_string(minCount - 1) + ", the list has " +
                                           std::to_string(have) + (have == 1 ? " entry" : " entries"));
  }

  // As in the other readers of single values, a field missing from the file leaves `v` untouched,
  // so the script's own default stays.
  void Bool(std::string_view n, bool& v) override {
    if (const json* j = Get(n)) v = Flag(*j, At(n));
  }
  void Int(std::string_view n, int& v) override {
    // Qualified because the member Int hides the free function of the same name.
    if (const json* j = Get(n)) v = tl::Int(*j, At(n));
  }
  void Float(std::string_view n, float& v) override {
    if (const json* j = Get(n)) v = Num(*j, At(n));
  }
  void String(std::string_view n, std::string& v) override {
    if (const json* j = Get(n)) v = Str(*j, At(n));
  }
  void Point2(std::string_view n, Vec2& v) override {
    if (const json* j = Get(n)) v = V2(*j, At(n));
  }
  void Point3(std::string_view n, Vec3& v) override {
    if (const json* j = Get(n)) v = V3(*j, At(n));
  }
  // A null in the file sets the pointer to nullptr, while a missing field leaves it as the script
  // had it.
  void Object(std::string_view n, GameObject*& v) override {
    if (const json* j = Get(n)) v = impl_.Ref(*j, At(n));
  }
  void TextRef(std::string_view n, TextLabel*& v) override {
    if (const json* j = Get(n)) v = WithText(*j, At(n));
  }
  void SpriteRef(std::string_view n, Sprite*& v) override {
    if (const json* j = Get(n)) {
      GameObject* o = impl_.Ref(*j, At(n));
      // An object without the wanted component is an error, but a null reference is accepted and
      // passed on as a null pointer. AudioRef and WithText follow the same rule.
      if (o && !o->sprite()) Fail(At(n), "object \"" + o->id() + "\" has no sprite");
      v = o ? o->sprite() : nullptr;
    }
  }
  void AudioRef(std::string_view n, AudioSource*& v) override {
    if (const json* j = Get(n)) {
      GameObject* o = impl_.Ref(*j, At(n));
      if (o && !o->audio()) Fail(At(n), "object \"" + o->id() + "\" has no audio source");
      v = o ? o->audio() : nullptr;
    }
  }
  void Objects(std::string_view n, std::vector<GameObject*>& v, size_t minCount) override {
    List(n, minCount, v, [&](const json& e, const Ctx& c) { return impl_.Ref(e, c); });
  }
  void Texts(std::string_view n, std::vector<TextLabel*>& v, size_t minCount) override {
    List(n, minCount, v, [&](const json& e, const Ctx& c) { return WithText(e, c); });
  }
  void Points2(std::string_view n, std::vector<Vec2>& v, size_t minCount) override {
    List(n, minCount, v, [&](const json& e, const Ctx& c) { return V2(e, c); });
  }
  void Points3(std::string_view n, std::vector<Vec3>& v, size_t minCount) override {
    List(n, minCount, v, [&](const json& e, const Ctx& c) { return V3(e, c); });
  }
  void Clips(std::string_view n, std::vector<AudioClip>& v, size_t minCount) override {
    List(n, minCount, v, [&](const json& e, const Ctx& c) {
      const std::string name = Str(e, c);
      if (name.empty() || name.find("..") != std::string::npos) Fail(c, "expected a clip name such as \"fx/05\"");
      // Looks for the file only if the configuration asks for it. The clip "fx/05" is expected at
      // "/audio/fx/05.ogg" under the generated folder.
      if (engine_.config().checkFiles) {
        const std::string path = engine_.config().generatedDir + "/audio/" + name + ".ogg";
        if (!std::ifstream(path)) Fail(c, "clip \"" + name + "\" does not exist (" + path + ")");
      }
      return AudioClip{name, engine_.LoadClip(name)};
    });
  }
  void Effects(std::string_view n, std::vector<ParticleEffect*>& v, size_t minCount) override {
    List(n, minCount, v, [&](const json& e, const Ctx& c) {
      GameObject* o = impl_.Ref(e, c);
      // Unlike the lists of objects and texts, this one accepts no null entries.
      if (!o || !o->particles()) Fail(c, "expected the id of an object with a particle effect");
      return o->particles();
    });
  }
  // Offers the object's scripts to `assign` in order, limited to `type` if one is given. The first
  // script that `assign` accepts ends the search; if it returns false the next one is tried, and
  // if none is left the reference fails.
  void ScriptRef(std::string_view n, std::string_view type, const std::function<bool(Script*)>& assign,
                 Script*) override {
    const json* j = Get(n);
    if (!j) return;
    GameObject* o = impl_.Ref(*j, At(n));
    if (!o) {
      assign(nullptr);
      return;
    }
    for (auto& s : o->scripts())
      if ((type.empty() || s->TypeName() == type) && assign(s.get())) return;
    Fail(At(n), "object \"" + o->id() + "\" has no " + std::string(type) + " script");
  }

 private:
  const json* Get(std::string_view n) {
    // The name is noted even if the file lacks it, because Finish needs to know what the script
    // declares, not what was found.
    seen_.insert(std::string(n));
    auto it = fields_.find(std::string(n));
    return it == fields_.end() ? nullptr : &*it;
  }
  Ctx At(std::string_view n) const { return ctx_.At(std::string(n)); }
  TextLabel* WithText(const json& j, const Ctx& c) {
    GameObject* o = impl_.Ref(j, c);
    if (o && !o->text()) Fail(c, "object \"" + o->id() + "\" has no text label");
    return o ? o->text() : nullptr;
  }
  // A list in the file replaces the script's default list as a whole; a missing one leaves it in
  // place. Either way the result must have at least minCount entries, so a default that is too
  // short is reported as well.
  template <class T, class F>
  void List(std::string_view n, size_t minCount, std::vector<T>& out, F&& read) {
    const json* j = Get(n);
    if (!j) {
      Require(n, out.size(), minCount);
      return;
    }
    const Ctx c = At(n);
    if (!j->is_array()) Fail(c, "expected a list, found " + TypeName(*j));
    out.clear();
    for (size_t i = 0; i < j->size(); ++i) out.push_back(read((*j)[i], c.Index(i)));
    Require(n, out.size(), minCount);
  }

  SceneLoader::Impl& impl_;
  const json& fields_;
  Ctx ctx_;
  Engine& engine_;
  std::set<std::string> seen_;
};

// Finds a control-bound operation by name and argument kind.
class MethodFinder : public FieldBinder {
 public:
  // Handed to a script's Bind in place of LoadBinder: the script offers its operations, and the
  // one called `name` is taken if the argument suits it. A null `arg` means that the binding has
  // none.
  MethodFinder(std::string name, const json* arg) : name_(std::move(name)), arg_(arg) {}
  std::function<void()> found;
  std::string wrongArg;  // set when the name matched but the argument does not fit

  void MethodVoid(std::string_view n, std::function<void()> f) override {
    if (n != name_) return;
    // An explicit "arg": null counts as no argument.
    if (arg_ && !arg_->is_null())
      wrongArg = "takes no argument";
    else
      found = std::move(f);
  }
  void MethodInt(std::string_view n, std::function<void(int)> f) override {
    if (n != name_) return;
    if (!arg_ || !arg_->is_number_integer() || !FitsInt(*arg_))
      wrongArg = "takes a whole number";
    else
      found = [f, v = arg_->get<int>()] { f(v); };
  }
  void MethodBool(std::string_view n, std::function<void(bool)> f) override {
    if (n != name_) return;
    if (!arg_ || !arg_->is_boolean())
      wrongArg = "takes true or false";
    else
      found = [f, v = arg_->get<bool>()] { f(v); };
  }
  void MethodFloat(std::string_view n, std::function<void(float)> f) override {
    if (n != name_) return;
    // Whole numbers are accepted too, so 2 fits an operation that takes a float.
    if (!arg_ || !arg_->is_number() || !FitsFloat(*arg_))
      wrongArg = "takes a number";
    else
      found = [f, v = arg_->get<float>()] { f(v); };
  }

 private:
  std::string name_;
  const json* arg_;
};

}  // namespace

// Turns one {"target", "script", "call", "arg"} into a function to call on a click. The scripts of
// the target are asked in order, and the first with a matching name and a fitting argument is
// used. Everything is resolved while loading, so a wrong name is reported then and not at the
// first click.
std::function<void()> SceneLoader::Impl::Binding(const json& j, const Ctx& k, std::string& text) {
  CheckKeys(j, k, {"target", "script", "call", "arg"});
  if (!j.contains("target") || !j.contains("call")) Fail(k, "needs \"target\" and \"call\"");
  GameObject* target = Ref(j["target"], k.At("target"));
  if (!target) Fail(k.At("target"), "expected an object id");
  const std::string call = Str(j["call"], k.At("call"));
  const std::string type = j.contains("script") ? Str(j["script"], k.At("script")) : "";
  const json* arg = j.contains("arg") ? &j["arg"] : nullptr;
  std::function<void()> fn;
  std::string wrong;
  for (auto& s : target->scripts()) {
    if (!type.empty() && s->TypeName() != type) continue;
    MethodFinder f(call, arg);
    s->Bind(f);
    if (f.found) {
      fn = std::move(f.found);
      break;
    }
    // The search goes on after a mismatch, since a later script may offer the same name with a
    // fitting argument. The message is used only if none does.
    if (!f.wrongArg.empty()) wrong = std::string(s->TypeName()) + "." + call + " " + f.wrongArg;
  }
  if (!fn) {
    // If the operation exists but cannot take the argument, the error points at "arg"; otherwise
    // it points at "call".
    if (!wrong.empty()) Fail(k.At("arg"), wrong);
    Fail(k.At("call"),
         "object \"" + target->id() + "\" has no " + (type.empty() ? "script" : type) + " offering \"" + call + "\"");
  }
  // The script "Door" with the call "Open" and the argument 2 gives "Door.Open(2)"; without an
  // argument it gives "Door.Open()".
  text = (type.empty() ? std::string(target->scripts().front()->TypeName()) : type) + "." + call + "(" +
         (arg ? arg->dump() : "") + ")";
  return fn;
}

// Second pass for one object, run when the objects built with it exist. Components are not created
// here: `button()` and `scrollView()` are there because ReadComponents added them for the same
// keys of the same node.
void SceneLoader::Impl::Link(GameObject* obj, const json& node, const Ctx& c) {
  if (node.contains("scripts")) {
    const json& list = node["scripts"];
    for (size_t i = 0; i < list.size(); ++i) {
      const Ctx sc = c.At("scripts").Index(i).At("fields");
      // Stands in for missing "fields", so that Bind still runs and lists that are too short are
      // noticed. It is static because LoadBinder keeps a reference to it.
      static const json kEmpty = json::object();
      const json& fields = list[i].contains("fields") ? list[i]["fields"] : kEmpty;
      if (!fields.is_object()) Fail(sc, "expected an object of fields");
      LoadBinder b(*this, fields, sc, engine);
      obj->scripts()[i]->Bind(b);
      b.Finish();
    }
  }
  if (node.contains("button") && node["button"].contains("onClick")) {
    // One binding, or a list of them called in order on one click.
    const json& j = node["button"]["onClick"];
    const Ctx k = c.At("button").At("onClick");
    std::string text;
    std::function<void()> fn;
    if (j.is_array()) {
      if (j.empty()) Fail(k, "expected a binding or a list of bindings, found an empty list");
      std::vector<std::function<void()>> calls;
      for (size_t i = 0; i < j.size(); ++i) {
        std::string one;
        calls.push_back(Binding(j[i], k.Index(i), one));
        text += (i ? "; " : "") + one;
      }
      // The function owns the list of calls, which run in the order of the file. The text joins
      // them in the same order, as in "Door.Open(); Lamp.Set(true)".
      fn = [calls = std::move(calls)] {
        for (const auto& call : calls) call();
      };
    } else {
      fn = Binding(j, k, text);
    }
    obj->button()->bindingText = text;
    obj->button()->onClick = std::move(fn);
  }
  if (node.contains("scroll") && node["scroll"].contains("content")) {
    obj->scrollView()->content = Ref(node["scroll"]["content"], c.At("scroll").At("content"));
  }
  // Comes this late because in ReadComponents the object had no children yet.
  if (obj->animator()) obj->animator()->Bind();
}

SceneLoader::SceneLoader(Engine& engine, std::string file)
    : impl_(std::make_unique<Impl>(engine, file)), file_(std::move(file)) {}

// Defined here, not in the header, because destroying the unique_ptr needs the complete type Impl.
SceneLoader::~SceneLoader() = default;

// Returns the root objects in file order. They belong to the engine, so the caller must not delete
// them.
std::vector<GameObject*> SceneLoader::Load() {
  const Ctx c{file_, "", ""};
  auto doc = std::make_shared<const json>(ParseFile(file_, c));
  CheckKeys(*doc, c, {"scene", "background", "objects", "comment"});
  if (doc->contains("background")) {
    // Called only for its check; the colour is dropped and the text from the file is kept.
    Col((*doc)["background"], c.At("background"));
    background = (*doc)["background"].get<std::string>();
  }
  std::vector<GameObject*> roots;
  if (!doc->contains("objects")) return roots;
  const json& objs = (*doc)["objects"];
  if (!objs.is_array()) Fail(c.At("objects"), "expected a list of objects");
  for (size_t i = 0; i < objs.size(); ++i)
    roots.push_back(impl_->Build(doc, objs[i], c.At("objects").Index(i), nullptr));
  // Runs after the last root is built, so objects[0] may refer to an object in objects[5].
  impl_->RunDeferred(0);
  return roots;
}

// Takes the complete id, such as "door1/handle". Objects made by Clone are not found, since their
// ids are in the copy's own table.
GameObject* SceneLoader::FindById(const std::string& id) const {
  auto it = impl_->ids.find(id);
  return it == impl_->ids.end() ? nullptr : it->second;
}

namespace {
// Carries over what has changed since the original was built: transforms, active flags and the
// sprite, text, collider and body. Script fields are not copied and keep the values from the scene
// file. The root's transform is set only if asked for, and the loop sets that of each child before
// going down, hence the false in the recursive call.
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
  // Children may have been added or removed while the game ran, so only as many pairs as both
  // sides have are visited.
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

// Builds the object again from its stored description, links the new tree, then copies the current
// state over it. Returns nullptr for a null original or one without a description, such as an
// object not built by a loader.
GameObject* SceneLoader::Clone(GameObject* original, GameObject* parent) {
  if (!original || !original->source_) return nullptr;
  const ObjectSource& src = *original->source_;
  std::map<std::string, GameObject*> copies;
  Impl& im = *impl_;
  const std::string prefix = "copy" + std::to_string(++im.cloneCount) + ":";
  const bool wasTemplate = im.buildingTemplate;
  // A copy is a live object even if its original is a template or a template is just being built.
  // The former value is put back at the end and on an error.
  im.buildingTemplate = false;
  im.idPrefix = prefix;
  im.cloneIds = &copies;
  const size_t first = im.deferred.size();
  GameObject* copy = nullptr;
  try {
    // BuildPlain and not Build: for a prefab instance the stored node is already expanded.
    // Instances among its children are still expanded on the way down.
    copy = im.BuildPlain(src.doc, *src.node, Ctx{src.file, src.path, src.scope}, nullptr);
    // References inside the copied subtree point at the copies.
    std::map<std::string, GameObject*> remap;
    // Takes the prefix off to get the original's id: "copy2:door1" loses 6 characters and maps
    // "door1" to the new object.
    for (auto& [id, obj] : copies) remap[id.substr(prefix.size())] = obj;
    // Cleared before linking, because a reference to a template may build it now, and its objects
    // belong in the scene's table without the copy's prefix.
    im.idPrefix.clear();
    im.cloneIds = nullptr;
    im.remap = &remap;
    im.RunDeferred(first);
    im.remap = nullptr;
  } catch (...) {
    // `copies` and `remap` are local, so the pointers to them must be reset before the error
    // leaves; later lookups would otherwise read destroyed tables.
    im.idPrefix.clear();
    im.cloneIds = nullptr;
    im.remap = nullptr;
    im.buildingTemplate = wasTemplate;
    throw;
  }
  im.buildingTemplate = wasTemplate;
  // Comes after linking, so values changed during the game win over those of the file.
  CopyState(*original, *copy, true);
  copy->SetActive(original->activeSelf());
  if (parent) {
    copy->SetParent(parent, false);
  } else {
    // Without a parent the copied local values would miss the transform of the original's parent.
    // An original at local (1, 0) under an unrotated, unscaled parent at (5, 0) must have its copy
    // at (6, 0), so the world position and rotation are set. The scale stays the local one.
    copy->SetPosition(original->position());
    copy->SetEulerAngles(original->eulerAngles());
  }
  return copy;
}

}  // namespace tl
