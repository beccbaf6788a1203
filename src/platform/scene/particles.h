// Particle effects from data presets: a burst or a stream of tinted pictures with a lifetime,
// speed, spread, gravity and size and colour over life. Simulated in world space, game time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/components.h"

namespace tl {

class GameObject;

struct ParticlePreset {
  std::string name;
  enum class Mode { Burst, Stream } mode = Mode::Burst;
  int count = 20;                                // burst: particles at once; stream: particles per second
  float duration = 1;                            // stream: seconds of emission; 0 = until stopped
  float lifetimeMin = 0.6f, lifetimeMax = 1.0f;  // seconds
  float speedMin = 1, speedMax = 3;              // world units per second
  float direction = 90;                          // degrees, 0 = +x, 90 = up
  float spread = 360;                            // degrees of the emission cone around `direction`
  float gravity = 0;                             // world units per second squared along y (negative falls)
  float sizeStart = 0.3f, sizeEnd = 0.05f;       // world units
  Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
  float spinMin = 0, spinMax = 0;                    // degrees per second
  float radius = 0;                                  // emission disc radius, world units
  std::vector<std::string> images{"particles/dot"};  // one chosen per particle
  std::vector<Color> tints;  // one chosen per particle, multiplies the colour over life; empty: white
  // Plays by itself whenever its object becomes shown (it or a parent is shown again, or a scene
  // loads or a copy is made with it shown), as well as when code calls Play.
  bool playOnShow = false;
};

// Reads assets/particles/<name>.json: an object whose keys are the fields above ("mode": "burst"
// | "stream", "count", "duration", "lifetime": [min, max], "speed": [min, max], "direction",
// "spread", "gravity", "size": [start, end], "color": [start, end], "spin": [min, max], "radius",
// "images": [names], "tints": [colours], "playOnShow": true | false). Throws std::runtime_error naming the file and
// field on bad data.
ParticlePreset LoadParticlePreset(const std::string& path, const std::string& name);

struct Particle {
  Vec2 pos, vel;
  float age = 0, life = 1, angle = 0, spin = 0;
  uint8_t image = 0;
  uint8_t tint = 0;
};

class ParticleEffect {
 public:
  ParticleEffect(GameObject* owner, ParticlePreset preset);
  // Starts emitting at the object's current world position (a burst emits at once).
  // Particles already alive go on; a stream restarts its emission time.
  void Play();
  // Stops emitting; live particles fade out over their life.
  void Stop();
  bool IsEmitting() const { return emitting_; }
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  GameObject* Owner() const { return owner_; }
  int PlayCount() const { return playCount_; }

  DrawLayer layer = DrawLayer::Mold;
  int order = 100;

  void Advance(float dt);  // engine
  const std::vector<Particle>& Particles() const { return particles_; }
  const ParticlePreset& Preset() const { return preset_; }

 private:
  void Emit(int n);
  float Rand(float lo, float hi);
  GameObject* owner_;
  ParticlePreset preset_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float emitTime_ = 0, emitCarry_ = 0;
  int playCount_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace tl
