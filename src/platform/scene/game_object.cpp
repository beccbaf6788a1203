// Scene object transforms, hierarchy and component storage.
#include "platform/scene/game_object.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scene/script.h"

namespace tl {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Orthographic view of T * Ry * Rx * Rz * S: the rotation order of Euler angles z, x, then y.
Affine2 LocalAffine(Vec3 pos, Vec3 euler, Vec3 scale) {
  // Angles are in degrees. Only the x and y rows of the 3D rotation are kept, so turning 180 about
  // y gives cy = -1 and mirrors the object horizontally, while z = 90 sends (1, 0) to (0, 1).
  const float cx = std::cos(euler.x * kDegToRad), sx = std::sin(euler.x * kDegToRad);
  const float cy = std::cos(euler.y * kDegToRad), sy = std::sin(euler.y * kDegToRad);
  const float cz = std::cos(euler.z * kDegToRad), sz = std::sin(euler.z * kDegToRad);
  Affine2 m;
  m.a = (cy * cz + sy * sx * sz) * scale.x;
  m.b = (-cy * sz + sy * sx * cz) * scale.y;
  m.c = (cx * sz) * scale.x;
  m.d = (cx * cz) * scale.y;
  m.tx = pos.x;
  m.ty = pos.y;
  return m;
}
}  // namespace

// The right-hand transform applies first. A shift by 5 times a scale by 2 sends x = 1 to 7, not
// 12.
Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.a = a * o.a + b * o.c;
  r.b = a * o.b + b * o.d;
  r.c = c * o.a + d * o.c;
  r.d = c * o.b + d * o.d;
  r.tx = a * o.tx + b * o.ty + tx;
  r.ty = c * o.tx + d * o.ty + ty;
  return r;
}

bool Affine2::Invert(Affine2& out) const {
  const float det = a * d - b * c;
  // A zero scale on either axis makes the determinant 0. `out` is then untouched, so callers must
  // test the result before using it.
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  // `out` must not be this same object, since a to d are still read after out's members are
  // written. The translation comes last because it uses the inverted a to d.
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.b * ty);
  out.ty = -(out.c * tx + out.d * ty);
  return true;
}

ObjectRef::ObjectRef(GameObject* obj) : handle_(obj ? obj->handle() : ObjectHandle{}) {}

GameObject* ObjectRef::Get() const {
  Engine* e = Engine::Current();
  return e ? e->Resolve(handle_) : nullptr;
}

void FieldBinder::Field(std::string_view n, ObjectRef& v) {
  // Declared like a plain object field: the scene file names it by id, every binder sees it.
  GameObject* o = v.Get();
  Object(n, o);
  // The binder works on the local pointer, so whatever it left there is turned back into a handle;
  // null gives an empty one.
  v = o;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  // Taken before the flag changes, because the engine is told only when the object's state through
  // the whole parent chain flips. Under an inactive parent, neither branch below runs.
  const bool wasActive = activeInHierarchy();
  active_ = active;
  if (!engine_) return;
  if (wasActive && !active)
    engine_->OnDeactivated(this);
  else if (!wasActive && activeInHierarchy())
    engine_->OnShown(this);
}

Affine2 GameObject::LocalToWorld() const {
  Affine2 m = LocalAffine(localPos_, localRot_, localScale_);
  // Each parent goes on the left so that it applies after everything beneath it, from the nearest
  // parent out to the root.
  for (const GameObject* p = parent_; p; p = p->parent_)
    m = LocalAffine(p->localPos_, p->localRot_, p->localScale_) * m;
  return m;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPos_;
  // The object's own rotation and scale play no part in where it is. With a parent at x = 10 and
  // scale 2, a local x of 3 gives 16. Depth is different: the z values are simply added, without
  // the parents' scale or rotation.
  const Vec2 w = parent_->LocalToWorld().Apply(localPos_.xy());
  float z = localPos_.z;
  for (const GameObject* p = parent_; p; p = p->parent_) z += p->localPos_.z;
  return {w.x, w.y, z};
}

void GameObject::SetPosition(Vec3 world) {
  if (!parent_) {
    localPos_ = world;
    return;
  }
  Affine2 inv;
  if (!parent_->LocalToWorld().Invert(inv)) return;  // a parent scaled to zero has no inverse
  const Vec2 l = inv.Apply(world.xy());
  float z = world.z;
  // The reverse of the sum in position(), so reading the position back gives the same z.
  for (const GameObject* p = parent_; p; p = p->parent_) z -= p->localPos_.z;
  localPos_ = {l.x, l.y, z};
}

Vec3 GameObject::eulerAngles() const {
  Vec3 e = localRot_;
  // Angles are added axis by axis, not composed as rotations. SetEulerAngles subtracts the same
  // sum, so the two must change together.
  for (const GameObject* p = parent_; p; p = p->parent_) e = e + p->localRot_;
  return e;
}

void GameObject::SetEulerAngles(Vec3 world) {
  Vec3 e = world;
  for (const GameObject* p = parent_; p; p = p->parent_) e = e - p->localRot_;
  localRot_ = e;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world position, angles and scale must be taken before parent_ changes, since they are
  // computed by walking the old chain.
  const Vec3 worldPos = position();
  const Vec3 worldRot = eulerAngles();
  Vec3 worldScale = localScale_;
  for (const GameObject* p = parent_; p; p = p->parent_)
    worldScale = {worldScale.x * p->localScale_.x, worldScale.y * p->localScale_.y, worldScale.z * p->localScale_.z};
  const bool wasActive = activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  // The object goes to the end of the new parent's list, which makes it the last index for
  // GetChild.
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetEulerAngles(worldRot);
    Vec3 ps{1, 1, 1};
    for (const GameObject* p = parent_; p; p = p->parent_)
      ps = {ps.x * p->localScale_.x, ps.y * p->localScale_.y, ps.z * p->localScale_.z};
    // A parent scale of 0 cannot be divided out, so the world value is then used as the local one.
    // Otherwise a world scale of 2 under parents that multiply to 4 becomes 0.5.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  if (!engine_) return;
  // Told last, when the links and the transform are already in their new state. Moving between two
  // active parents calls neither.
  if (wasActive && !activeInHierarchy())
    engine_->OnDeactivated(this);
  else if (!wasActive && activeInHierarchy())
    engine_->OnShown(this);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::Warn("GetChild(" + std::to_string(index) + ") on '" + Path() + "' with " + std::to_string(childCount()) +
                " children");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

// Walks one name per level: "Panel/Title" finds Panel among the children, then Title among
// Panel's. The first child of that name that is not destroyed wins, active or not. An empty part
// ends the walk, so "" returns this object and "Panel/" returns Panel.
GameObject* GameObject::FindChild(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty()) break;
    const GameObject* next = nullptr;
    for (const GameObject* c : cur->children_)
      if (c->name_ == part && !c->destroyed_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

// Adding a component of a kind the object already has destroys the old one, so references and
// pointers to it must not be kept. This holds for the other Add methods of components too.
Sprite& GameObject::AddSprite() { return *(sprite_ = std::make_unique<Sprite>()); }
Collider& GameObject::AddCollider() { return *(collider_ = std::make_unique<Collider>()); }
Body& GameObject::AddBody() { return *(body_ = std::make_unique<Body>()); }
TextLabel& GameObject::AddText() { return *(text_ = std::make_unique<TextLabel>()); }
Button& GameObject::AddButton() { return *(button_ = std::make_unique<Button>()); }
UiImage& GameObject::AddImage() { return *(image_ = std::make_unique<UiImage>()); }
ScrollView& GameObject::AddScrollView() { return *(scroll_ = std::make_unique<ScrollView>()); }
AudioSource& GameObject::AddAudio() { return *(audio_ = std::make_unique<AudioSource>()); }
Animator& GameObject::AddAnimator(AnimatorData data) {
  return *(animator_ = std::make_unique<Animator>(this, std::move(data)));
}
ParticleEffect& GameObject::AddParticles(ParticlePreset preset) {
  return *(particles_ = std::make_unique<ParticleEffect>(this, std::move(preset)));
}

Affine2 GameObject::PoseTransform() const {
  Affine2 m;
  // The object's own pose applies first, then each parent's about that parent's position.
  for (const GameObject* o = this; o; o = o->parent()) {
    const VisualPose& v = o->visualPose;
    if (v.IsRest()) continue;
    const Vec3 at = o->position();
    const float r = v.tilt * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    Affine2 pose{cs * v.squash.x, -sn * v.squash.y, sn * v.squash.x, cs * v.squash.y, 0, 0};
    // The translation keeps the point `at` fixed. With at.x = 4, a squash.x of 2 and no tilt, tx
    // is 4 - 8 = -4, so 4 stays at 4 and 5 moves to 6. Since `at` is a world position, the result
    // acts on world coordinates, after LocalToWorld.
    pose.tx = at.x - (pose.a * at.x + pose.b * at.y);
    pose.ty = at.y - (pose.c * at.x + pose.d * at.y);
    m = pose * m;
  }
  return m;
}

Rect GameObject::ColliderBounds() const {
  if (!collider_ || !collider_->enabled || destroyed_ || !activeInHierarchy()) return {};
  const Affine2 m = LocalToWorld();
  const Vec2 o = collider_->offset, h{collider_->size.x / 2, collider_->size.y / 2};
  const Vec2 corners[4] = {
      {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
  // Starts inside out so that the first corner sets all four sides.
  Rect r{1e30f, 1e30f, -1e30f, -1e30f, false};
  for (const Vec2& c : corners) {
    // All four corners are needed because rotation can make any of them the extreme one. A 2 by 2
    // box turned by 45 degrees gets bounds about 2.83 wide.
    const Vec2 w = m.Apply(c);
    r.minX = std::min(r.minX, w.x);
    r.minY = std::min(r.minY, w.y);
    r.maxX = std::max(r.maxX, w.x);
    r.maxY = std::max(r.maxY, w.y);
  }
  return r;
}

Script& GameObject::AddScript(std::unique_ptr<Script> script) {
  // The link back is what gives the script its engine; until it is set, the routine calls below do
  // nothing. The object then owns the script.
  script->object_ = this;
  scripts_.push_back(std::move(script));
  return *scripts_.back();
}

void SetDrawLayerRecursive(GameObject* root, std::string_view layer) {
  if (!root) return;
  if (root->sprite()) root->sprite()->SetLayer(layer);
  for (GameObject* c : root->children()) SetDrawLayerRecursive(c, layer);
}

// A script reaches the engine through its object, which knows the engine that registered it.
Script::~Script() {
  // Routines are registered with this script as their owner, so the scheduler is told before the
  // script is gone. A script never attached to an object has no engine to tell.
  if (Engine* e = object_ ? object_->engine() : nullptr) e->scheduler().StopOwner(this);
}

RoutineId Script::StartCoroutine(Routine routine) {
  Engine* e = object_ ? object_->engine() : nullptr;
  // An id of 0 means that nothing was started.
  if (!e || !object_->activeInHierarchy()) return 0;  // like a routine on an inactive object
  return e->scheduler().Start(std::move(routine), this);
}

void Script::StopAllCoroutines() {
  if (Engine* e = object_ ? object_->engine() : nullptr) e->scheduler().StopOwner(this, RoutineKind::Coroutine);
}

RoutineId Script::StartChain(Routine routine) {
  Engine* e = object_ ? object_->engine() : nullptr;
  // Unlike a coroutine, a chain also starts on an inactive object; only a destroyed one refuses
  // it.
  if (!e || object_->destroyed()) return 0;
  return e->scheduler().Start(std::move(routine), this, RoutineKind::Chain);
}

void Script::StopAllChains() {
  if (Engine* e = object_ ? object_->engine() : nullptr) e->scheduler().StopOwner(this, RoutineKind::Chain);
}

}  // namespace tl
