// The second pass of a load: script fields (which may name other objects, their components or
// scripts, and templates), control bindings and scroll contents, resolved by id once every object
// of the pass exists. Inside a prefab instance an id finds the instance's own object first.
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/scene/scene_loader_impl.h"

namespace tl {

using namespace scenefile;

namespace {

// Fills a script's declared fields from the scene file.
class LoadBinder : public FieldReader {
 public:
  LoadBinder(SceneLoader::Impl& impl, const json& fields, Ctx ctx, Engine& engine)
      : FieldReader(fields, std::move(ctx)), impl_(impl), engine_(engine) {}

  // Must run after the script's Bind: seen_ holds the names the script asked for through Get, so a
  // key left over is one it never declared, such as a misspelt name.
  void Finish() {
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
      if (!seen_.count(it.key())) Fail(ctx_.At(it.key()), "unknown field of this script");
  }
  // minCount is one more than the highest index the script uses. With minCount 3 and two entries,
  // the message says index 2 is used and the list has 2 entries.
  void Require(std::string_view name, size_t have, size_t minCount) {
    if (have < minCount)
      Fail(ctx_.At(std::string(name)), "the script uses index " + std::to_string(minCount - 1) + ", the list has " +
                                           std::to_string(have) + (have == 1 ? " entry" : " entries"));
  }

  void Object(std::string_view n, GameObject*& v) override {
    // A missing key leaves v at the value the script gave it, while an explicit null goes through
    // Ref and clears it. The other reference readers keep the same distinction.
    if (const json* j = Get(n)) v = impl_.Ref(*j, At(n));
  }
  void TextRef(std::string_view n, TextLabel*& v) override {
    if (const json* j = Get(n)) v = WithText(*j, At(n));
  }
  void SpriteRef(std::string_view n, Sprite*& v) override {
    if (const json* j = Get(n)) {
      GameObject* o = impl_.Ref(*j, At(n));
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
      // The name becomes part of a file path: "fx/05" is looked up as generatedDir +
      // "/audio/fx/05.ogg".
      if (name.empty() || name.find("..") != std::string::npos) Fail(c, "expected a clip name such as \"fx/05\"");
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
      // Unlike in Objects and Texts, a null entry is refused here, so the script gets no empty
      // places in its list.
      if (!o || !o->particles()) Fail(c, "expected the id of an object with a particle effect");
      return o->particles();
    });
  }
  void ScriptRef(std::string_view n, std::string_view type, const std::function<bool(Script*)>& assign,
                 Script*) override {
    const json* j = Get(n);
    if (!j) return;
    GameObject* o = impl_.Ref(*j, At(n));
    if (!o) {
      assign(nullptr);
      return;
    }
    // Takes the first script, in the order of the object's list, that has the wanted type name and
    // that assign accepts. An empty type matches every script, and then assign alone decides.
    for (auto& s : o->scripts())
      if ((type.empty() || s->TypeName() == type) && assign(s.get())) return;
    Fail(At(n), "object \"" + o->id() + "\" has no " + std::string(type) + " script");
  }

 private:
  TextLabel* WithText(const json& j, const Ctx& c) {
    GameObject* o = impl_.Ref(j, c);
    if (o && !o->text()) Fail(c, "object \"" + o->id() + "\" has no text label");
    return o ? o->text() : nullptr;
  }
  // The file's list replaces the script's default list as a whole, and the minimum length is
  // checked on whichever of the two ends up in out.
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
    for (size_t i = 0; i < j->size(); ++i) {
      if (!SceneLoader::Impl::IsRepeat((*j)[i])) {
        out.push_back(read((*j)[i], c.Index(i)));
        continue;
      }
      // A repeated entry adds one element per copy, so the length check has to wait until the list
      // is complete: a plain entry, a repeat over three rows and another plain entry give five.
      // Errors inside any copy name the same index i, the entry's place in the file.
      for (const auto& copy : impl_.Repeat((*j)[i], c.Index(i))) out.push_back(read(*copy, c.Index(i)));
    }
    Require(n, out.size(), minCount);
  }

  SceneLoader::Impl& impl_;
  Engine& engine_;
};

// Finds a control-bound operation by name and argument kind.
class MethodFinder : public FieldBinder {
 public:
  // arg points into the scene's JSON and is null when the binding has none. It is read only while
  // the script's Bind runs: the closures in found hold the converted value, so they do not need
  // the JSON later.
  MethodFinder(std::string name, const json* arg) : name_(std::move(name)), arg_(arg) {}
  std::function<void()> found;
  std::string wrongArg;  // set when the name matched but the argument does not fit

  void MethodVoid(std::string_view n, std::function<void()> f) override {
    if (n != name_) return;
    // An explicit null counts as no argument here, while the other kinds refuse it.
    if (arg_ && !arg_->is_null())
      wrongArg = "takes no argument";
    else
      found = std::move(f);
  }
  void MethodInt(std::string_view n, std::function<void(int)> f) override {
    if (n != name_) return;
    // 2.0 is stored as a floating-point number and is refused; 2 is accepted.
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

// An inner id shadows an outer one: with scope "dlg/", the reference "title" is tried as
// "dlg/title" first and as "title" only if that id is unknown. Returns null for an unknown id and
// leaves the error to the caller.
GameObject* SceneLoader::Impl::Lookup(const std::string& ref, const Ctx& c) const {
  std::string full;
  if (!c.scope.empty() && ids.count(c.scope + ref))
    full = c.scope + ref;
  else if (ids.count(ref))
    full = ref;
  else
    return nullptr;
  // Set by Clone while it links a copy. The id is still found in ids, which holds the original,
  // and remap then swaps in the copy; an object outside the copied subtree has no entry and is
  // used as it is.
  if (remap) {
    auto it = remap->find(full);
    if (it != remap->end()) return it->second;
  }
  return ids.at(full);
}

// A text never gives a null result, because an unknown id fails; a null in the file is the way to
// say "no object".
GameObject* SceneLoader::Impl::Ref(const json& j, const Ctx& c) {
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

void SceneLoader::Impl::RunDeferred(size_t first) {
  // Scripts and bindings of objects made by a template expansion may add more entries.
  for (size_t i = first; i < deferred.size(); ++i) {
    // A copy, not a reference: Link may append to deferred, and the vector may then move its
    // elements. For the same reason the loop uses an index and reads size() each time.
    Deferred d = deferred[i];
    try {
      Link(d.obj, *d.node, d.ctx);
    } catch (const json::exception& e) {
      WrongKind(d.ctx, e);
    }
  }
  // Entries before first belong to a pass that is not finished yet, so they stay.
  deferred.resize(first);
}

// Asks the target's scripts one after another to declare their operations to a MethodFinder and
// keeps the first that fits both name and argument. When none does, a name that matched with an
// unsuitable argument is reported under "arg", otherwise the missing operation under "call".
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
    // Not an error yet, because a later script of the object may offer the same name with a
    // fitting argument.
    if (!f.wrongArg.empty()) wrong = std::string(s->TypeName()) + "." + call + " " + f.wrongArg;
  }
  if (!fn) {
    if (!wrong.empty()) Fail(k.At("arg"), wrong);
    Fail(k.At("call"),
         "object \"" + target->id() + "\" has no " + (type.empty() ? "script" : type) + " offering \"" + call + "\"");
  }
  text = (type.empty() ? std::string(target->scripts().front()->TypeName()) : type) + "." + call + "(" +
         (arg ? arg->dump() : "") + ")";
  return fn;
}

void SceneLoader::Impl::Link(GameObject* obj, const json& node, const Ctx& c) {
  if (node.contains("scripts")) {
    const json& list = node["scripts"];
    for (size_t i = 0; i < list.size(); ++i) {
      const Ctx sc = c.At("scripts").Index(i).At("fields");
      static const json kEmpty = json::object();
      // A script without "fields" is still bound, to an empty object, so that its default lists
      // are checked for length.
      const json& fields = list[i].contains("fields") ? list[i]["fields"] : kEmpty;
      if (!fields.is_object()) Fail(sc, "expected an object of fields");
      LoadBinder b(*this, fields, sc, engine);
      // AddScripts made one script per list entry in the same order, so index i names the same
      // script in both.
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
  if (obj->animator()) obj->animator()->Bind();
}

}  // namespace tl
