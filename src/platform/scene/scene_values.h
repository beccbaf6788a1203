// The scene loader's reading of single values: where a value stands (file, path, prefab instance)
// so that every error reads "<file>: <path>: <what>", checked readers for each kind of value, and
// a binder that reads declared fields (a script's or a component's) out of a JSON object.
#pragma once

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/components.h"
#include "platform/scene/script.h"

namespace tl::scenefile {

using json = nlohmann::json;

struct Ctx;

// Where the content of a prefab instance came from: the prefab file, except for the values the
// instance sets itself (its own keys, and its overrides of inner objects), which are the
// instance's file's. Errors name the file that holds the faulty value.
struct PrefabOrigin {
  struct Redirect {
    std::string atPath;          // an object inside the prefab ("root", "root.children[0]")
    std::set<std::string> keys;  // its keys that the instance gave
    std::shared_ptr<Ctx> base;   // where the instance gave them
  };
  std::vector<Redirect> redirects;
  std::shared_ptr<Ctx> instance;  // the instance itself, named after an error inside the prefab
};

// The place of a value: its file, its JSON path there, and the id scope references resolve in.
struct Ctx {
  std::string file, path, scope;
  std::shared_ptr<const PrefabOrigin> origin;  // set inside a prefab instance's content
  Ctx At(const std::string& key) const;
  Ctx Index(size_t i) const { return {file, path + "[" + std::to_string(i) + "]", scope, origin}; }
};

[[noreturn]] void Fail(const Ctx& c, const std::string& what);
// A value of a kind the reading code did not check for: one clean error at the object.
[[noreturn]] void WrongKind(const Ctx& c, const json::exception& e);

std::string TypeName(const json& j);
// An object whose keys are all among `allowed`.
void CheckKeys(const json& j, const Ctx& c, std::initializer_list<const char*> allowed);
void CheckKeys(const json& j, const Ctx& c, const std::vector<std::string>& allowed);

// Whether a number of the file fits the float or int the engine keeps it in.
bool FitsFloat(const json& j);
bool FitsInt(const json& j);

float Num(const json& j, const Ctx& c);
bool Flag(const json& j, const Ctx& c);
int Int(const json& j, const Ctx& c);
std::string Str(const json& j, const Ctx& c);
Vec2 V2(const json& j, const Ctx& c);
Vec3 V3(const json& j, const Ctx& c);
Color Col(const json& j, const Ctx& c);
DrawLayer Layer(const json& j, const Ctx& c);

// A scene or prefab file, parsed; errors give the line and column of bad JSON.
json ParseFile(const std::string& path);

// Reads the plain declared fields (flags, numbers, texts, points, colours, draw layers) that
// `fields` holds; a field the object lacks keeps its value. Remembers each name asked for.
class FieldReader : public FieldBinder {
 public:
  FieldReader(const json& fields, Ctx ctx) : fields_(fields), ctx_(std::move(ctx)) {}

  void Bool(std::string_view n, bool& v) override;
  void Int(std::string_view n, int& v) override;
  void Float(std::string_view n, float& v) override;
  void String(std::string_view n, std::string& v) override;
  void Point2(std::string_view n, Vec2& v) override;
  void Point3(std::string_view n, Vec3& v) override;
  void Rgba(std::string_view n, Color& v) override;
  void Layer(std::string_view n, DrawLayer& v) override;

 protected:
  const json* Get(std::string_view n);
  Ctx At(std::string_view n) const { return ctx_.At(std::string(n)); }

  const json& fields_;
  Ctx ctx_;
  std::set<std::string> seen_;
};

}  // namespace tl::scenefile
