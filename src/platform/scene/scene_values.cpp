// Single values of scene files, checked as they are read: each error names the file and the
// JSON path of the value, and the prefab instances around it.
#include "platform/scene/scene_values.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/json_limits.h"
#include "platform/scene/scene_loader.h"

namespace tl::scenefile {

namespace {

// " (in scene.json objects[1])", and the instances around that one, innermost first.
std::string Within(const Ctx& c) {
  // Follows the chain of instances outwards. With two of them the text is like " (in
  // prefabs/a.json root.children[0], in scene.json objects[1])"; outside any instance it is empty.
  std::string out;
  for (const Ctx* at = &c; at->origin && at->origin->instance; at = at->origin->instance.get())
    out += (out.empty() ? " (in " : ", in ") + at->origin->instance->file + " " + at->origin->instance->path;
  return out.empty() ? out : out + ")";
}

template <class Allowed>
void CheckKeysIn(const json& j, const Ctx& c, const Allowed& allowed) {
  if (!j.is_object()) Fail(c, "expected an object, found " + TypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const auto& a : allowed) ok = ok || it.key() == a;
    if (!ok) Fail(c.At(it.key()), "unknown field");
  }
}

}  // namespace

// A field that the prefab instance supplies is described by the place that gave it, not by its
// place in the prefab: when path equals atPath and the key is listed, base provides file and path.
// Otherwise "pos" under "objects[1]" gives "objects[1].pos".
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

// Always throws, which callers depend on: Col ends with it and has no value to return. A message
// reads like "scene.json: objects[1].pos: expected two or three numbers".
void Fail(const Ctx& c, const std::string& what) {
  throw SceneError(c.file + ": " + (c.path.empty() ? "" : c.path + ": ") + what + Within(c));
}

void WrongKind(const Ctx& c, const json::exception& e) {
  std::string what = e.what();
  // The library's messages open with an identifier in brackets; the text after "] " is the part
  // that tells what went wrong. Without that mark the message is kept whole.
  const size_t p = what.find("] ");
  Fail(c, "a value of the wrong kind (" + (p == std::string::npos ? what : what.substr(p + 2)) + ")");
}

std::string TypeName(const json& j) { return j.type_name(); }

void CheckKeys(const json& j, const Ctx& c, std::initializer_list<const char*> allowed) { CheckKeysIn(j, c, allowed); }
void CheckKeys(const json& j, const Ctx& c, const std::vector<std::string>& allowed) { CheckKeysIn(j, c, allowed); }

// Compared as a double, because converting a value beyond float's range is undefined behaviour:
// 1e39 is a valid double and is refused here.
bool FitsFloat(const json& j) { return std::fabs(j.get<double>()) <= std::numeric_limits<float>::max(); }
bool FitsInt(const json& j) {
  // Expects a whole number. Values stored as unsigned go first: read as int64_t,
  // 18446744073709551615 would turn into -1 and pass the range test.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  const int64_t v = j.get<int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

float Num(const json& j, const Ctx& c) {
  if (!j.is_number()) Fail(c, "expected a number, found " + TypeName(j));
  if (!FitsFloat(j)) Fail(c, "number " + j.dump() + " is out of range");
  return j.get<float>();
}
bool Flag(const json& j, const Ctx& c) {
  if (!j.is_boolean()) Fail(c, "expected true or false, found " + TypeName(j));
  return j.get<bool>();
}
int Int(const json& j, const Ctx& c) {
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
// Two numbers leave z at 0; a caller that needs another default, such as the scale in NewObject,
// sets it afterwards.
Vec3 V3(const json& j, const Ctx& c) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) Fail(c, "expected two or three numbers");
  for (auto& e : j)
    if (!e.is_number()) Fail(c, "expected two or three numbers");
  return {Num(j[0], c), Num(j[1], c), j.size() == 3 ? Num(j[2], c) : 0.0f};
}

// The text form gives each pair of hex digits divided by 255, so "#ff0000" becomes (1, 0, 0, 1).
// The array form takes its numbers as they stand, neither divided nor clamped.
Color Col(const json& j, const Ctx& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto hex = [&](size_t at) {
      const std::string part = s.substr(at, 2);
      char* end = nullptr;
      const long v = std::strtol(part.c_str(), &end, 16);
      if (part.size() != 2 || *end) Fail(c, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      return static_cast<float>(v) / 255.0f;
    };
    if (s.size() != 7 && s.size() != 9) Fail(c, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    if (s[0] != '#') Fail(c, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    Color col;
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

json ParseFile(const std::string& path) {
  // Binary mode keeps line ends as they are, so the byte positions in a parse error also fit the
  // file.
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
    std::string what = e.what();
    // Drops the bracketed identifier in front; that one is spelt "parse_error", so the search does
    // not stop at it.
    const size_t p = what.find("parse error");
    throw SceneError(path + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": invalid JSON (" +
                     (p == std::string::npos ? what : what.substr(p)) + ")");
  }
  if (const std::string deep = TooDeep(doc); !deep.empty())
    throw SceneError(path + ": " + deep + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
  return doc;
}

// Notes the name even when the key is absent: seen_ lists what the script declares, and Finish
// compares the file's keys with it. A null pointer means absent, which is different from a JSON
// null.
const json* FieldReader::Get(std::string_view n) {
  seen_.insert(std::string(n));
  auto it = fields_.find(std::string(n));
  return it == fields_.end() ? nullptr : &*it;
}

// The typed readers share one pattern: a missing key leaves the script's default, a present one
// has to pass the checks for its kind.
void FieldReader::Bool(std::string_view n, bool& v) {
  if (const json* j = Get(n)) v = Flag(*j, At(n));
}
void FieldReader::Int(std::string_view n, int& v) {
  // The namespace is needed, because the member Int hides the free function here.
  if (const json* j = Get(n)) v = scenefile::Int(*j, At(n));
}
void FieldReader::Float(std::string_view n, float& v) {
  if (const json* j = Get(n)) v = Num(*j, At(n));
}
void FieldReader::String(std::string_view n, std::string& v) {
  if (const json* j = Get(n)) v = Str(*j, At(n));
}
void FieldReader::Point2(std::string_view n, Vec2& v) {
  if (const json* j = Get(n)) v = V2(*j, At(n));
}
void FieldReader::Point3(std::string_view n, Vec3& v) {
  if (const json* j = Get(n)) v = V3(*j, At(n));
}
void FieldReader::Rgba(std::string_view n, Color& v) {
  if (const json* j = Get(n)) v = Col(*j, At(n));
}
void FieldReader::Layer(std::string_view n, DrawLayer& v) {
  if (const json* j = Get(n)) v = scenefile::Layer(*j, At(n));
}

}  // namespace tl::scenefile
