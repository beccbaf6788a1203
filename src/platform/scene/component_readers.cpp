// Components from scene files: the plain ones through their declared fields, checked for unknown
// keys against the same declaration; nine-piece slices, animators and particle effects by hand.
#include "platform/scene/component_readers.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/scene/game_object.h"
#include "platform/text/texts.h"

namespace tl::scenefile {

namespace {

// The names of the plain fields a component declares, after the ones its reader takes itself.
class FieldNames : public FieldBinder {
 public:
  // The starting list holds keys that the caller handles itself, such as "slice" or "align". Bind
  // does not declare them, so without this they would count as unknown keys.
  explicit FieldNames(std::initializer_list<const char*> readHere) : names(readHere.begin(), readHere.end()) {}
  std::vector<std::string> names;

  // The overrides note the name and leave the value alone, so binding a component to this class
  // changes nothing in it.
  void Bool(std::string_view n, bool&) override { names.emplace_back(n); }
  void Int(std::string_view n, int&) override { names.emplace_back(n); }
  void Float(std::string_view n, float&) override { names.emplace_back(n); }
  void String(std::string_view n, std::string&) override { names.emplace_back(n); }
  void Point2(std::string_view n, Vec2&) override { names.emplace_back(n); }
  void Point3(std::string_view n, Vec3&) override { names.emplace_back(n); }
  void Rgba(std::string_view n, Color&) override { names.emplace_back(n); }
  void Layer(std::string_view n, DrawLayer&) override { names.emplace_back(n); }
};

// Checks the keys of `j` against what `component` declares and `readHere`, then reads its fields.
template <class C>
void ReadPlain(const json& j, const Ctx& k, C& component, std::initializer_list<const char*> readHere = {}) {
  // Bind runs twice on the same component: first to collect the names it declares, then to read
  // the values. A collider yields size, offset, enabled and trigger. The key check stands between
  // the two, so a misspelt key is caught before any field is set.
  FieldNames names(readHere);
  component.Bind(names);
  CheckKeys(j, k, names.names);
  FieldReader reader(j, k);
  component.Bind(reader);
}

// "slice": {"border": [left, top, right, bottom], "uv": [u0, v0, u1, v1]}
void ReadSlice(const json& j, const Ctx& c, Sprite& s) {
  CheckKeys(j, c, {"border", "uv"});
  // CheckKeys is given the keys that may appear; this loop demands that both do. It has to come
  // before the reads below, because indexing a const json by a missing key is undefined.
  for (const char* key : {"border", "uv"})
    if (!j.contains(key)) Fail(c, std::string("expected \"") + key + "\" (four numbers)");
  // Fills one of the sprite's four-number arrays in place. Errors carry the key's own context, so
  // they point at "border" or "uv" rather than at the slice.
  auto four = [&](const char* key, float out[4]) {
    const json& a = j[key];
    const Ctx k = c.At(key);
    if (!a.is_array() || a.size() != 4) Fail(k, "expected four numbers");
    for (int i = 0; i < 4; ++i) {
      out[i] = Num(a[i], k);
      // Written as a negated comparison so that a NaN fails too; a plain "less than 0" test would
      // let it through.
      if (!(out[i] >= 0)) Fail(k, "expected numbers of 0 or more");
    }
  };
  four("border", s.border);
  four("uv", s.sliceUv);
  // Together with the test for 0 or more in the lambda, this keeps all four values within 0..1 and
  // in order. [0.25, 0.25, 0.75, 0.75] passes; [0.8, 0, 0.2, 1] fails because 0.8 is above 0.2.
  // Equal edges are allowed.
  if (!(s.sliceUv[0] <= s.sliceUv[2] && s.sliceUv[2] <= 1 && s.sliceUv[1] <= s.sliceUv[3] && s.sliceUv[3] <= 1))
    Fail(c.At("uv"), "expected u0 <= u1 <= 1 and v0 <= v1 <= 1");
  // Relies on flipX and flipY having been read already, which is why ReadSprite reads the plain
  // fields before the slice.
  if (s.flipX || s.flipY) Fail(c, "a sliced sprite cannot be flipped");
  s.sliced = true;
}

void ReadSprite(const json& j, const Ctx& k, Sprite& s) {
  ReadPlain(j, k, s, {"slice"});
  if (j.contains("slice")) ReadSlice(j["slice"], k.At("slice"), s);
}

// The label keeps the scene's English and its key, and shows the language in use.
void UseLanguage(TextLabel& t, std::string key) {
  // Numbers, marks and the labels that code fills in read the same in every language.
  const bool words = std::any_of(t.text.begin(), t.text.end(), [](char ch) {
    // The cast matters: isalpha on a negative char is undefined. Bytes from 0x80 up belong to
    // non-ASCII characters in UTF-8 and count as words, so accented or non-Latin text is
    // translated. "12 / 30" has no word, "Level 3" has one.
    return std::isalpha(static_cast<unsigned char>(ch)) || static_cast<unsigned char>(ch) >= 0x80;
  });
  // A label that stops here keeps its text as read, and its key and source stay as they were.
  if (key.empty() || !words) return;
  t.key = std::move(key);
  // The scene's text must be saved before the last line overwrites it with the text for the
  // language in use.
  t.source = t.text;
  Texts::Met(t.key, t.source);
  t.text = Texts::Get(t.key, t.source);
}

void ReadText(const json& j, const Ctx& k, TextLabel& t) {
  ReadPlain(j, k, t, {"align"});
  // Without the key, the label keeps the alignment it was created with, which is centred.
  if (!j.contains("align")) return;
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

// Turns a track into two parallel lists, one time and one value vector per key. For "position",
// the keys [[0, 1, 2], [0.5, 3, 4]] give times {0, 0.5} and values {{1, 2}, {3, 4}}.
AnimTrack ReadTrack(const json& j, const Ctx& c) {
  CheckKeys(j, c, {"target", "property", "keys"});
  AnimTrack t;
  if (j.contains("target")) t.target = Str(j["target"], c.At("target"));
  if (!j.contains("property")) Fail(c, "missing \"property\"");
  const std::string p = Str(j["property"], c.At("property"));
  // How many numbers a key carries after its time. A position key has width 2 and so three entries
  // in the file; a color key has five.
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
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) Fail(c.At("keys"), "expected a list of keys");
  // Starts below zero so that a first key at time 0 passes. The comparison is strict, so two keys
  // may share a time.
  float last = -1;
  for (size_t i = 0; i < j["keys"].size(); ++i) {
    const json& key = j["keys"][i];
    const Ctx kc = c.At("keys").Index(i);
    if (!key.is_array() || key.size() != width + 1)
      Fail(kc, "expected [time, " + std::to_string(width) + " value" + (width > 1 ? "s" : "") + "]");
    const float time = Num(key[0], kc);
    if (time < last) Fail(kc, "key times must not go down");
    last = time;
    t.times.push_back(time);
    std::vector<float> v;
    // Starts at 1 because entry 0 is the time; the index in an error message therefore counts the
    // time as well.
    for (size_t n = 1; n < key.size(); ++n) v.push_back(Num(key[n], kc.Index(n)));
    t.values.push_back(std::move(v));
  }
  return t;
}

AnimState ReadState(const json& j, const Ctx& s) {
  CheckKeys(j, s, {"name", "duration", "loop", "next", "tracks"});
  AnimState a;
  if (!j.contains("name")) Fail(s, "missing \"name\"");
  a.name = Str(j["name"], s.At("name"));
  if (j.contains("duration")) a.duration = Num(j["duration"], s.At("duration"));
  if (j.contains("loop")) a.loop = Flag(j["loop"], s.At("loop"));
  // Kept as a bare name for now: it may refer to a state further down the list, so ReadAnimator
  // checks it once all states are read.
  if (j.contains("next")) a.next = Str(j["next"], s.At("next"));
  if (j.contains("tracks")) {
    const json& tr = j["tracks"];
    if (!tr.is_array()) Fail(s.At("tracks"), "expected a list of tracks, found " + TypeName(tr));
    for (size_t t = 0; t < tr.size(); ++t) a.tracks.push_back(ReadTrack(tr[t], s.At("tracks").Index(t)));
  }
  return a;
}

bool HasState(const AnimatorData& d, const std::string& name) {
  for (auto& s : d.states)
    if (s.name == name) return true;
  return false;
}

// "triggers": {"Move": [{"from": "Idle", "to": "Slide"}]}, after the states they name.
void ReadTriggers(const json& tg, const Ctx& tk, AnimatorData& d) {
  if (!tg.is_object()) Fail(tk, "expected an object of triggers");
  for (auto it = tg.begin(); it != tg.end(); ++it) {
    const Ctx one = tk.At(it.key());
    if (!it.value().is_array()) Fail(one, "expected a list of transitions");
    auto& list = d.triggers[it.key()];
    for (size_t i = 0; i < it.value().size(); ++i) {
      const json& tr = it.value()[i];
      const Ctx tc = one.Index(i);
      CheckKeys(tr, tc, {"from", "to"});
      AnimTransition t;
      if (tr.contains("from")) t.from = Str(tr["from"], tc.At("from"));
      if (!tr.contains("to")) Fail(tc, "missing \"to\"");
      t.to = Str(tr["to"], tc.At("to"));
      if (!HasState(d, t.to)) Fail(tc.At("to"), "no state \"" + t.to + "\"");
      // An omitted "from" stays empty and skips the lookup, while "to" is required and must name a
      // state.
      if (!t.from.empty() && !HasState(d, t.from)) Fail(tc.At("from"), "no state \"" + t.from + "\"");
      list.push_back(t);
    }
  }
}

AnimatorData ReadAnimator(const json& j, const Ctx& k) {
  CheckKeys(j, k, {"enabled", "initial", "states", "triggers"});
  AnimatorData d;
  if (j.contains("enabled")) d.enabled = Flag(j["enabled"], k.At("enabled"));
  if (j.contains("states")) {
    const json& st = j["states"];
    const Ctx sk = k.At("states");
    if (!st.is_array()) Fail(sk, "expected a list of states");
    for (size_t i = 0; i < st.size(); ++i) d.states.push_back(ReadState(st[i], sk.Index(i)));
  }
  // With states Idle and Slide and no "initial", the animator starts in Idle. With no states
  // either, there is no name to take and the check below is skipped if it is empty.
  if (j.contains("initial"))
    d.initial = Str(j["initial"], k.At("initial"));
  else if (!d.states.empty())
    d.initial = d.states[0].name;
  if (!d.initial.empty() && !HasState(d, d.initial)) Fail(k.At("initial"), "no state \"" + d.initial + "\"");
  // A second pass over the finished list, so a state may name a later one, or itself, as its next.
  for (size_t i = 0; i < d.states.size(); ++i)
    if (!d.states[i].next.empty() && !HasState(d, d.states[i].next))
      Fail(k.At("states").Index(i).At("next"), "no state \"" + d.states[i].next + "\"");
  // Must follow the states, since ReadTriggers looks its names up in d.states.
  if (j.contains("triggers")) ReadTriggers(j["triggers"], k.At("triggers"), d);
  return d;
}

void ReadParticles(GameObject& obj, const json& j, const Ctx& k, ParticlePresets& presets) {
  CheckKeys(j, k, {"preset", "layer", "order"});
  if (!j.contains("preset")) Fail(k, "missing \"preset\"");
  // Layer and order are set on the object's own effect afterwards, so they do not alter the preset
  // kept for other objects.
  ParticleEffect& p = obj.AddParticles(presets.Get(Str(j["preset"], k.At("preset")), k.At("preset")));
  if (j.contains("layer")) p.layer = Layer(j["layer"], k.At("layer"));
  if (j.contains("order")) p.order = Int(j["order"], k.At("order"));
}

}  // namespace

ParticlePreset ParticlePresets::Get(const std::string& name, const Ctx& c) {
  // A name found here passed the checks below when it was first loaded. The caller receives a
  // copy, so changing it leaves the stored preset as it is.
  auto it = loaded_.find(name);
  if (it != loaded_.end()) return it->second;
  // The name becomes part of a path, so separators and ".." are refused before the path is built:
  // "sparks" is accepted, "fx/sparks" is not.
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    Fail(c, "a preset is named without a folder");
  const std::string path = dir_ + "/" + name + ".json";
  if (!std::ifstream(path)) Fail(c, "particle preset \"" + name + "\" not found (" + path + ")");
  try {
    // The right side of an assignment is evaluated first, so if loading throws, no empty entry is
    // left under this name and a later call tries again.
    return loaded_[name] = LoadParticlePreset(path, name);
  } catch (const std::exception& e) {
    Fail(c, e.what());
  }
}

void ReadComponents(GameObject& obj, const json& node, const Ctx& c, ParticlePresets& presets) {
  // Here and for the other plain components, the component is created before its reader runs, so a
  // read that throws leaves it on the object partly filled.
  if (node.contains("sprite")) ReadSprite(node["sprite"], c.At("sprite"), obj.AddSprite());
  if (node.contains("collider")) ReadPlain(node["collider"], c.At("collider"), obj.AddCollider());
  if (node.contains("body")) ReadPlain(node["body"], c.At("body"), obj.AddBody());
  if (node.contains("text")) {
    ReadText(node["text"], c.At("text"), obj.AddText());
    // Has to follow ReadText, because it decides by the label's text and then replaces it.
    UseLanguage(*obj.text(), TextKey(c.At("text").file, obj.id(), c.scope));
  }
  // "onClick" is listed only to get past the key check; its value is not read here. The same goes
  // for "content" of a scroll view.
  if (node.contains("button")) ReadPlain(node["button"], c.At("button"), obj.AddButton(), {"onClick"});
  if (node.contains("image")) ReadPlain(node["image"], c.At("image"), obj.AddImage());
  if (node.contains("scroll")) ReadPlain(node["scroll"], c.At("scroll"), obj.AddScrollView(), {"content"});
  if (node.contains("audio")) {
    // The empty list means that audio accepts no keys at all; its presence is what adds the
    // component.
    CheckKeys(node["audio"], c.At("audio"), {});
    obj.AddAudio();
  }
  // Unlike the components above, the animator is read and checked in full before it is added.
  if (node.contains("animator")) obj.AddAnimator(ReadAnimator(node["animator"], c.At("animator")));
  if (node.contains("particles")) ReadParticles(obj, node["particles"], c.At("particles"), presets);
}

}  // namespace tl::scenefile
