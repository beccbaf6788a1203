// Animation players: state machine over keyframe clips, sampled each frame onto the local
// transform, colour and visibility of the bound objects; rest values are kept for Reset.
#include "platform/scene/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/scene/game_object.h"

namespace tl {
namespace {

// Chained zero-length ends (A -> B -> A ...) must not spin forever inside one Advance.
constexpr int kMaxStateChangesPerAdvance = 64;

// Components each property reads and writes.
int ComponentCount(AnimProperty p) {
  switch (p) {
    case AnimProperty::Position:
      return 2;
    case AnimProperty::Rotation:
      return 1;
    case AnimProperty::Scale:
      return 2;
    case AnimProperty::Color:
      return 4;
    case AnimProperty::Active:
      return 1;
  }
  return 0;
}

// The object's current value of the property; empty when it has nothing to animate (a colour
// track on an object with neither a sprite nor a text label).
std::vector<float> ReadValue(const GameObject& o, AnimProperty p) {
  switch (p) {
    case AnimProperty::Position: {
      const Vec3 v = o.localPosition();
      return {v.x, v.y};
    }
    case AnimProperty::Rotation:
      return {o.localEulerAngles().z};
    case AnimProperty::Scale: {
      const Vec3 v = o.localScale();
      return {v.x, v.y};
    }
    case AnimProperty::Color: {
      const Color* c = o.sprite() ? &o.sprite()->color : o.text() ? &o.text()->color : nullptr;
      if (!c) return {};
      return {c->r, c->g, c->b, c->a};
    }
    case AnimProperty::Active:
      return {o.activeSelf() ? 1.0f : 0.0f};
  }
  return {};
}

// Writes the first components of `v` that the property has; missing ones keep their value.
void WriteValue(GameObject& o, AnimProperty p, const std::vector<float>& v) {
  auto at = [&](size_t i, float current) { return i < v.size() ? v[i] : current; };
  switch (p) {
    case AnimProperty::Position: {
      Vec3 cur = o.localPosition();
      o.SetLocalPosition({at(0, cur.x), at(1, cur.y), cur.z});
      break;
    }
    case AnimProperty::Rotation: {
      Vec3 cur = o.localEulerAngles();
      o.SetLocalEulerAngles({cur.x, cur.y, at(0, cur.z)});
      break;
    }
    case AnimProperty::Scale: {
      Vec3 cur = o.localScale();
      o.SetLocalScale({at(0, cur.x), at(1, cur.y), cur.z});
      break;
    }
    case AnimProperty::Color: {
      Color* c = o.sprite() ? &o.sprite()->color : o.text() ? &o.text()->color : nullptr;
      if (!c) break;
      *c = {at(0, c->r), at(1, c->g), at(2, c->b), at(3, c->a)};
      break;
    }
    case AnimProperty::Active: {
      if (v.empty()) break;
      const bool on = v[0] >= 0.5f;
      // Only on a change, so a held key does not re-send activation every frame.
      if (o.activeSelf() != on) o.SetActive(on);
      break;
    }
  }
}

// The track's value at time t: linear between keys (Active steps), held before the first key
// and after the last.
std::vector<float> Sample(const AnimTrack& track, float t) {
  const size_t n = std::min(track.times.size(), track.values.size());
  if (n == 0) return {};
  if (n == 1 || t <= track.times[0]) return track.values[0];
  if (t >= track.times[n - 1]) return track.values[n - 1];
  // First key after t; the segment is [i - 1, i].
  const size_t i = static_cast<size_t>(
      std::upper_bound(track.times.begin(), track.times.begin() + static_cast<long>(n), t) - track.times.begin());
  const std::vector<float>& a = track.values[i - 1];
  if (track.property == AnimProperty::Active) return a;
  const std::vector<float>& b = track.values[i];
  const float span = track.times[i] - track.times[i - 1];
  const float u = span > 0 ? (t - track.times[i - 1]) / span : 1.0f;
  std::vector<float> out(a);
  for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) out[k] = a[k] + (b[k] - a[k]) * u;
  return out;
}

int FindState(const AnimatorData& data, const std::string& name) {
  for (size_t i = 0; i < data.states.size(); ++i)
    if (data.states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The named initial state; without one (or with a name that is not there), the first state.
int InitialState(const AnimatorData& data) {
  const int i = FindState(data, data.initial);
  return i >= 0 || data.states.empty() ? i : 0;
}

std::string Who(const GameObject* owner) { return "animator on " + (owner ? owner->name() : std::string("?")); }

}  // namespace

Animator::Animator(GameObject* owner, AnimatorData data)
    : owner_(owner), data_(std::move(data)), enabled_(data_.enabled) {
  if (const int initial = InitialState(data_); initial >= 0) Enter(initial);
}

const std::string& Animator::CurrentState() const {
  static const std::string kNone;
  return state_ >= 0 ? data_.states[static_cast<size_t>(state_)].name : kNone;
}

bool Animator::HasState(const std::string& name) const { return FindState(data_, name) >= 0; }

void Animator::Bind() {
  bindings_.assign(data_.states.size(), {});
  for (size_t s = 0; s < data_.states.size(); ++s) {
    const AnimState& state = data_.states[s];
    bindings_[s].resize(state.tracks.size());
    for (size_t t = 0; t < state.tracks.size(); ++t) {
      const AnimTrack& track = state.tracks[t];
      GameObject* obj = !owner_ ? nullptr : track.target.empty() ? owner_ : owner_->FindChild(track.target);
      if (!obj) continue;
      std::vector<float> rest = ReadValue(*obj, track.property);
      if (rest.empty()) continue;
      bindings_[s][t] = {obj, std::move(rest)};
    }
  }
}

void Animator::Play(const std::string& state) {
  if (const int i = FindState(data_, state); i >= 0) {
    Enter(i);
    return;
  }
  if (warned_.insert("state:" + state).second) Debug::Warn(Who(owner_) + ": no state \"" + state + "\"");
}

void Animator::SetTrigger(const std::string& trigger) {
  auto it = data_.triggers.find(trigger);
  if (it == data_.triggers.end()) {
    if (warned_.insert("trigger:" + trigger).second) Debug::Warn(Who(owner_) + ": no trigger \"" + trigger + "\"");
    return;
  }
  const std::string& current = CurrentState();
  const AnimTransition* take = nullptr;
  // A transition from the current state wins over one from any state.
  for (const AnimTransition& tr : it->second)
    if (!take && state_ >= 0 && tr.from == current) take = &tr;
  for (const AnimTransition& tr : it->second)
    if (!take && tr.from.empty()) take = &tr;
  if (!take) {
    pending_ = trigger;
    return;
  }
  Play(take->to);
}

void Animator::Reset() {
  for (size_t s = 0; s < bindings_.size(); ++s)
    for (size_t t = 0; t < bindings_[s].size(); ++t)
      if (const Binding& b = bindings_[s][t]; b.object)
        WriteValue(*b.object, data_.states[s].tracks[t].property, b.rest);
  pending_.clear();
  state_ = -1;
  time_ = 0;
  if (const int initial = InitialState(data_); initial >= 0) Enter(initial);
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  TakePendingTrigger();
}

void Animator::TakePendingTrigger() {
  if (pending_.empty() || state_ < 0) return;
  auto it = data_.triggers.find(pending_);
  if (it == data_.triggers.end()) return;
  const std::string& current = data_.states[static_cast<size_t>(state_)].name;
  for (const AnimTransition& tr : it->second) {
    if (tr.from != current) continue;
    // Cleared before entering, so the target state cannot take the same trigger again.
    pending_.clear();
    Play(tr.to);
    return;
  }
}

void Animator::Advance(float dt) {
  if (!enabled_ || state_ < 0) return;
  time_ += std::max(dt, 0.0f);
  for (int changes = 0;; ++changes) {
    const AnimState& s = data_.states[static_cast<size_t>(state_)];
    if (s.duration <= 0) {
      time_ = 0;
      break;
    }
    if (s.loop) {
      time_ = std::fmod(time_, s.duration);
      break;
    }
    if (time_ < s.duration) break;
    int next = -1;
    if (!s.next.empty()) {
      next = FindState(data_, s.next);
      if (next < 0 && warned_.insert("state:" + s.next).second)
        Debug::Warn(Who(owner_) + ": state \"" + s.name + "\" goes on to missing state \"" + s.next + "\"");
    }
    if (next < 0 || changes >= kMaxStateChangesPerAdvance) {
      time_ = s.duration;
      break;
    }
    // The time past the end is spent in the next state (or the one a pending trigger leads to).
    const float leftover = time_ - s.duration;
    Enter(next);
    time_ = leftover;
  }
  Apply();
}

void Animator::Apply() {
  if (state_ < 0 || static_cast<size_t>(state_) >= bindings_.size()) return;
  const AnimState& s = data_.states[static_cast<size_t>(state_)];
  const std::vector<Binding>& binds = bindings_[static_cast<size_t>(state_)];
  for (size_t t = 0; t < s.tracks.size() && t < binds.size(); ++t) {
    if (!binds[t].object) continue;
    std::vector<float> v = Sample(s.tracks[t], time_);
    if (v.empty()) continue;
    v.resize(std::min(v.size(), static_cast<size_t>(ComponentCount(s.tracks[t].property))));
    WriteValue(*binds[t].object, s.tracks[t].property, v);
  }
}

}  // namespace tl
