// Reading scene content by list and child index without reading past what the scene filled.
// An entry the scene does not have reads as none (or zero) and the step that needed it is
// skipped; the scene check makes such a scene fail to load, so this only guards faulty data.
#pragma once

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace tl {

// Entry i, or T{} when the list is shorter.
template <class T>
T ValueAt(const std::vector<T>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : T{};
}

// Entry i of a list the step cannot go on without: a missing entry warns, naming the list.
template <class T>
const T* Entry(const std::vector<T>& list, int i, const char* name) {
  if (i >= 0 && static_cast<size_t>(i) < list.size()) return &list[static_cast<size_t>(i)];
  Debug::Warn(std::string("scene data: ") + name + "[" + std::to_string(i) + "] is not in the scene (" +
              std::to_string(list.size()) + " entries)");
  return nullptr;
}
inline GameObject* ObjectEntry(const std::vector<GameObject*>& list, int i, const char* name) {
  GameObject* const* o = Entry(list, i, name);
  if (o && !*o) Debug::Warn(std::string("scene data: ") + name + "[" + std::to_string(i) + "] is empty");
  return o ? *o : nullptr;
}
// A field the step cannot go on without; null warns.
template <class T>
T* Needed(T* p, const char* name) {
  if (!p) Debug::Warn(std::string("scene data: ") + name + " is not set in this scene");
  return p;
}

inline GameObject* Child(GameObject* o, int index) { return o ? o->GetChild(index) : nullptr; }
inline Vec3 PositionOf(const GameObject* o) { return o ? o->position() : Vec3{}; }
// The world position of child k, or of the object itself when it has no such child.
inline Vec3 ChildPosition(GameObject* o, int k) {
  GameObject* c = Child(o, k);
  return c ? c->position() : PositionOf(o);
}
inline void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
inline void SetCollider(GameObject* o, bool on) {
  if (o && o->collider()) o->collider()->enabled = on;
}
inline void SetAnimator(GameObject* o, bool on) {
  if (o && o->animator()) o->animator()->SetEnabled(on);
}
inline void HideSprite(GameObject* o) {
  if (o && o->sprite()) o->sprite()->enabled = false;
}
inline void PlayParticles(GameObject* o) {
  if (o && o->particles()) o->particles()->Play();
}
inline void StopParticles(GameObject* o) {
  if (o && o->particles()) o->particles()->Stop();
}
// The object and its children back on the "Default" draw layer (after a drag on "Mold").
inline void ToDefault(GameObject* o) {
  if (o) SetDrawLayerRecursive(o, "Default");
}
// The same local scale in x and y; z kept.
inline void SetScale(GameObject* o, float s) {
  if (o) o->SetLocalScale({s, s, o->localScale().z});
}

// The animation player enabled and back at its initial state (which puts back what its clips
// changed, the object's visibility included).
inline void RestartAnimator(GameObject* o) {
  if (Animator* a = o ? o->animator() : nullptr) {
    a->SetEnabled(true);
    a->Reset();
  }
}
// A popup (a close-up, a card) opened from its start: its animations reset first, then it shows.
inline void OpenFromStart(GameObject* popup) {
  if (!popup) return;
  RestartAnimator(popup);
  popup->SetActive(true);
}
// The animation player enabled and playing `state` from now.
inline void PlayState(GameObject* o, const char* state) {
  if (Animator* a = o ? o->animator() : nullptr) {
    a->SetEnabled(true);
    a->Play(state);
  }
}

// The experiment script a reference field holds, as its own class; null when it is another.
template <class T>
T* As(Script* s) {
  return dynamic_cast<T*>(s);
}

}  // namespace tl
