// Animation players: named states holding keyframe clips over the local position, rotation,
// scale, colour and visibility of the object or its descendants; triggers move between states.
// Clips advance in game time and only while the player is enabled.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class GameObject;

enum class AnimProperty { Position, Rotation, Scale, Color, Active };

struct AnimTrack {
  std::string target;  // child path from the animated object ("" = the object, "Mouth/Lip")
  AnimProperty property = AnimProperty::Position;
  // Keys sorted by time; values: position x y | rotation z | scale x y | colour r g b a | active 0/1.
  std::vector<float> times;
  std::vector<std::vector<float>> values;
};

struct AnimState {
  std::string name;
  float duration = 0;  // seconds; 0: the state holds its first keys
  bool loop = false;
  std::string next;  // state entered when a non-looping state ends ("" = stay on the last frame)
  std::vector<AnimTrack> tracks;
};

struct AnimTransition {
  std::string from;  // "" = from any state
  std::string to;
};

struct AnimatorData {
  bool enabled = true;
  std::string initial;
  std::vector<AnimState> states;
  std::map<std::string, std::vector<AnimTransition>> triggers;
};

class Animator {
 public:
  Animator(GameObject* owner, AnimatorData data);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  // Starts the named state from its beginning. An unknown name warns and is ignored.
  void Play(const std::string& state);
  // Takes the trigger's transition from the current state now, or keeps it pending until a state
  // that has one is entered.
  void SetTrigger(const std::string& trigger);
  // Back to the initial state at time 0, every animated value restored to its value at load.
  void Reset();

  const std::string& CurrentState() const;
  float StateTime() const { return time_; }
  bool HasState(const std::string& name) const;
  bool HasTrigger(const std::string& name) const { return data_.triggers.count(name) != 0; }
  const AnimatorData& Data() const { return data_; }

  // Engine: advance by dt seconds of game time and apply the current pose.
  void Advance(float dt);
  // Engine: resolve track targets and remember the values Reset restores. Called once after load.
  void Bind();

 private:
  struct Binding {
    GameObject* object = nullptr;
    std::vector<float> rest;  // value at load
  };
  void Enter(int state);
  void Apply();
  void TakePendingTrigger();
  GameObject* owner_;
  AnimatorData data_;
  bool enabled_;
  int state_ = -1;
  float time_ = 0;
  std::string pending_;
  std::vector<std::vector<Binding>> bindings_;  // [state][track]
  std::set<std::string> warned_;                // names already warned about
};

}  // namespace tl
