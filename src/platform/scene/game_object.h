// Scene objects: a tree of named, tagged objects with a transform and optional components.
// Objects are owned by their scene (or by the engine when kept across loads); removal is
// deferred to the end of the frame, and handles detect an object that has gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/animator.h"
#include "platform/scene/components.h"
#include "platform/scene/particles.h"

namespace tl {

class Script;
class Engine;
struct ObjectSource;

// A stale-safe reference: slot and generation; resolves to null once the object is removed.
struct ObjectHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(ObjectHandle a, ObjectHandle b) { return a.slot == b.slot && a.generation == b.generation; }
};

// What a script keeps of an object that may be removed: Get() is the object while it lives and
// null from the moment it is removed, also after a new object has taken its slot. Cheap to copy;
// equal when they name the same object.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* obj);  // implicit, like the pointer it stands for; null gives an empty ref
  GameObject* Get() const;
  GameObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectHandle handle() const { return handle_; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.handle_ == b.handle_; }
  friend bool operator<(const ObjectRef& a, const ObjectRef& b) {
    return a.handle_.slot != b.handle_.slot ? a.handle_.slot < b.handle_.slot
                                            : a.handle_.generation < b.handle_.generation;
  }

 private:
  ObjectHandle handle_;
};

// 2D affine map (the orthographic view of a 3D transform): p' = m * p + t.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // columns (a, c) and (b, d): x' = a x + b y, y' = c x + d y
  float tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;
  bool Invert(Affine2& out) const;
};

class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  const std::string& id() const { return id_; }  // the scene file's id ("" for objects made in code)
  ObjectHandle handle() const { return handle_; }

  // Visibility: an inactive object hides its children; scripts on inactive objects do not run.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Transform. Positions in world units, rotations as Euler angles in degrees (z in-plane).
  Vec3 localPosition() const { return localPos_; }
  void SetLocalPosition(Vec3 p) { localPos_ = p; }
  Vec3 localEulerAngles() const { return localRot_; }
  void SetLocalEulerAngles(Vec3 e) { localRot_ = e; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 position() const;         // world
  void SetPosition(Vec3 world);  // unchanged when the parent's scale is zero
  Vec3 eulerAngles() const;      // world: the sum of the chain's angles
  void SetEulerAngles(Vec3 world);
  Affine2 LocalToWorld() const;

  // Drawing only: a lean (degrees about z) and a squash (x and y factors) of the object's pictures
  // and its children's, about its world position. Transforms, colliders and scripts never see it.
  struct VisualPose {
    float tilt = 0;
    Vec2 squash{1, 1};
    bool IsRest() const { return tilt == 0 && squash.x == 1 && squash.y == 1; }
  };
  VisualPose visualPose;
  // The drawing-only poses of this object and its parents, as one world-space transform.
  Affine2 PoseTransform() const;

  // Hierarchy. Children by index in scene order.
  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  GameObject* FindChild(const std::string& path) const;  // "A/B" by names; null when missing
  const std::vector<GameObject*>& children() const { return children_; }
  std::string Path() const;  // names from the root, "Root/Child"

  // Components (null when absent).
  Sprite* sprite() const { return sprite_.get(); }
  Collider* collider() const { return collider_.get(); }
  Body* body() const { return body_.get(); }
  TextLabel* text() const { return text_.get(); }
  Button* button() const { return button_.get(); }
  UiImage* image() const { return image_.get(); }
  ScrollView* scrollView() const { return scroll_.get(); }
  AudioSource* audio() const { return audio_.get(); }
  Animator* animator() const { return animator_.get(); }
  ParticleEffect* particles() const { return particles_.get(); }
  Sprite& AddSprite();
  Collider& AddCollider();
  Body& AddBody();
  TextLabel& AddText();
  Button& AddButton();
  UiImage& AddImage();
  ScrollView& AddScrollView();
  AudioSource& AddAudio();
  Animator& AddAnimator(AnimatorData data);
  ParticleEffect& AddParticles(ParticlePreset preset);

  // The collider's world bounds; empty when it is missing, disabled or the object is inactive.
  Rect ColliderBounds() const;

  const std::vector<std::unique_ptr<Script>>& scripts() const { return scripts_; }
  Script& AddScript(std::unique_ptr<Script> script);
  template <class T>
  T* GetScript() const {
    for (auto& s : scripts_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  bool destroyed() const { return destroyed_; }
  // The engine the object is registered with; null for an object made outside any engine.
  Engine* engine() const { return engine_; }

 private:
  friend class Engine;
  friend class SceneLoader;
  std::string name_, tag_ = "Untagged", id_;
  Engine* engine_ = nullptr;  // set when the engine registers the object
  ObjectHandle handle_;
  bool active_ = true;
  bool destroyed_ = false;   // removal requested; it goes at the end of the frame
  bool persistent_ = false;  // kept across scene loads
  bool isTemplate_ = false;  // a prefab template: not part of any scene, never runs
  Vec3 localPos_, localRot_, localScale_{1, 1, 1};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::unique_ptr<Sprite> sprite_;
  std::unique_ptr<Collider> collider_;
  std::unique_ptr<Body> body_;
  std::unique_ptr<TextLabel> text_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<UiImage> image_;
  std::unique_ptr<ScrollView> scroll_;
  std::unique_ptr<AudioSource> audio_;
  std::unique_ptr<Animator> animator_;
  std::unique_ptr<ParticleEffect> particles_;
  std::vector<std::unique_ptr<Script>> scripts_;
  std::shared_ptr<const ObjectSource> source_;  // what the scene file said, for copies
  int64_t sceneOrder_ = 0;
};

// Every sprite of `root` and its descendants (inactive ones included) goes to `layer`.
void SetDrawLayerRecursive(GameObject* root, std::string_view layer);
// Where a press hits the object's button, as the engine tests it: the button's own size, or else
// its sprite's drawn size, about the sprite's pivot, in world coordinates.
Rect ButtonHitArea(const GameObject* o);

}  // namespace tl
