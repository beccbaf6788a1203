// Scripts: the game's behaviour, attached to scene objects. A script declares its fields and its
// control-bound operations once, in Bind; the scene loader fills the fields from the scene file,
// the scene check verifies them, the state dump reads them, all through the same declaration.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/components.h"

namespace tl {

class GameObject;
class ObjectRef;
class Script;
class ParticleEffect;

// Visits the fields and operations a script declares (and the plain fields of a component, see
// components.h). Each kind of binder (load, dump, check, find an operation) overrides what it
// needs; the rest are ignored.
class FieldBinder {
 public:
  virtual ~FieldBinder() = default;

  virtual void Bool(std::string_view, bool&) {}
  virtual void Int(std::string_view, int&) {}
  virtual void Float(std::string_view, float&) {}
  virtual void String(std::string_view, std::string&) {}
  virtual void Point2(std::string_view, Vec2&) {}
  virtual void Point3(std::string_view, Vec3&) {}
  virtual void Rgba(std::string_view, Color&) {}
  virtual void Layer(std::string_view, DrawLayer&) {}
  virtual void Object(std::string_view, GameObject*&) {}
  virtual void TextRef(std::string_view, TextLabel*&) {}
  virtual void SpriteRef(std::string_view, Sprite*&) {}
  virtual void AudioRef(std::string_view, AudioSource*&) {}
  // minCount: the code indexes the list up to minCount - 1; a shorter list is a scene error.
  virtual void Objects(std::string_view, std::vector<GameObject*>&, size_t /*minCount*/) {}
  virtual void Texts(std::string_view, std::vector<TextLabel*>&, size_t) {}
  virtual void Points2(std::string_view, std::vector<Vec2>&, size_t) {}
  virtual void Points3(std::string_view, std::vector<Vec3>&, size_t) {}
  virtual void Clips(std::string_view, std::vector<AudioClip>&, size_t) {}
  virtual void Effects(std::string_view, std::vector<ParticleEffect*>&, size_t) {}
  // A reference to another script of type `typeName`; `assign` stores it (false: wrong type);
  // `current` is what the field holds now.
  virtual void ScriptRef(std::string_view, std::string_view /*typeName*/, const std::function<bool(Script*)>&,
                         Script* /*current*/) {}
  virtual void MethodVoid(std::string_view, std::function<void()>) {}
  virtual void MethodInt(std::string_view, std::function<void(int)>) {}
  virtual void MethodBool(std::string_view, std::function<void(bool)>) {}
  virtual void MethodFloat(std::string_view, std::function<void(float)>) {}

  // Typed front door, so a script writes b.Field("name", member) for every kind of field.
  void Field(std::string_view n, bool& v) { Bool(n, v); }
  void Field(std::string_view n, int& v) { Int(n, v); }
  void Field(std::string_view n, float& v) { Float(n, v); }
  void Field(std::string_view n, std::string& v) { String(n, v); }
  void Field(std::string_view n, Vec2& v) { Point2(n, v); }
  void Field(std::string_view n, Vec3& v) { Point3(n, v); }
  void Field(std::string_view n, Color& v) { Rgba(n, v); }
  void Field(std::string_view n, DrawLayer& v) { Layer(n, v); }
  void Field(std::string_view n, GameObject*& v) { Object(n, v); }
  void Field(std::string_view n, ObjectRef& v);
  void Field(std::string_view n, TextLabel*& v) { TextRef(n, v); }
  void Field(std::string_view n, Sprite*& v) { SpriteRef(n, v); }
  void Field(std::string_view n, AudioSource*& v) { AudioRef(n, v); }
  void Field(std::string_view n, std::vector<GameObject*>& v, size_t minCount = 0) { Objects(n, v, minCount); }
  void Field(std::string_view n, std::vector<TextLabel*>& v, size_t minCount = 0) { Texts(n, v, minCount); }
  void Field(std::string_view n, std::vector<Vec2>& v, size_t minCount = 0) { Points2(n, v, minCount); }
  void Field(std::string_view n, std::vector<Vec3>& v, size_t minCount = 0) { Points3(n, v, minCount); }
  void Field(std::string_view n, std::vector<AudioClip>& v, size_t minCount = 0) { Clips(n, v, minCount); }
  void Field(std::string_view n, std::vector<ParticleEffect*>& v, size_t minCount = 0) { Effects(n, v, minCount); }
  template <class S>
  requires std::is_base_of_v<Script, S>
  void Field(std::string_view n, S*& v) {
    ScriptRef(
        n, S::kTypeName,
        [&v](Script* s) {
          S* t = dynamic_cast<S*>(s);
          if (s && !t) return false;
          v = t;
          return true;
        },
        v);
  }

  // A reference to a script seen through one of its bases that is not itself a Script (a layer
  // that may not depend on the script's own class): the base names the script type it stands for.
  template <class F>
  requires(!std::is_base_of_v<Script, F>) && requires { F::kScriptName; }
  void Field(std::string_view n, F*& v) {
    ScriptRef(
        n, F::kScriptName,
        [&v](Script* s) {
          F* t = dynamic_cast<F*>(s);
          if (s && !t) return false;
          v = t;
          return true;
        },
        CurrentScript(v));
  }

  template <class F>
  static Script* CurrentScript(F* v) {
    if constexpr (std::is_polymorphic_v<F>)
      return dynamic_cast<Script*>(v);
    else
      return nullptr;
  }

  template <class S>
  void Method(std::string_view n, S* self, void (S::*fn)()) {
    MethodVoid(n, [self, fn] { (self->*fn)(); });
  }
  template <class S>
  void Method(std::string_view n, S* self, void (S::*fn)(int)) {
    MethodInt(n, [self, fn](int a) { (self->*fn)(a); });
  }
  template <class S>
  void Method(std::string_view n, S* self, void (S::*fn)(bool)) {
    MethodBool(n, [self, fn](bool a) { (self->*fn)(a); });
  }
  template <class S>
  void Method(std::string_view n, S* self, void (S::*fn)(float)) {
    MethodFloat(n, [self, fn](float a) { (self->*fn)(a); });
  }
};

// Declares a script type's name for the scene files: TL_SCRIPT(GameManager).
#define TL_SCRIPT(Type)                                \
 public:                                               \
  static constexpr std::string_view kTypeName = #Type; \
  std::string_view TypeName() const override { return kTypeName; }

class Script {
 public:
  virtual ~Script();
  virtual std::string_view TypeName() const = 0;
  virtual void Bind(FieldBinder&) {}

  // Lifecycle: Awake when the object is loaded or made (active or not, before any Start);
  // Start before the first Update the script gets; Update once a frame while the object is
  // active and the script enabled.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  // Begin-overlap (a trigger) and begin-contact (solid colliders) with another object.
  virtual void OnTriggerEnter(GameObject* /*other*/) {}
  virtual void OnCollisionEnter(GameObject* /*other*/) {}
  // Pointer events on this object's collider: every held frame after a press that began on it,
  // and the release of that press.
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  // Drag events of a scroll view on this object (pointer in world units).
  virtual void OnBeginDrag(Vec2 /*pointer*/) {}
  virtual void OnDrag(Vec2 /*pointer*/) {}
  virtual void OnEndDrag(Vec2 /*pointer*/) {}

  GameObject* gameObject() const { return object_; }
  bool enabled = true;

  // Starts a routine owned by this script; it runs at once up to its first wait. It ends when the
  // object is deactivated or removed (on an inactive object it does not start: returns 0).
  RoutineId StartCoroutine(Routine routine);
  void StopAllCoroutines();  // those of StartCoroutine; chains go on
  // Starts a chain: a routine owned by this script that, like a chain of tween callbacks, goes on
  // while the object is hidden. It ends when the object is removed, the script is destroyed or
  // the scene unloads. Returns 0 on a removed object.
  RoutineId StartChain(Routine routine);
  void StopAllChains();

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* object_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
};

}  // namespace tl
