// Reading an object's components from its scene-file description. Plain components are read
// through the fields they declare (components.h); slices, text alignment, animators and particle
// effects, which are not plain field sets, by their own rules.
#pragma once

#include <map>
#include <string>

#include "platform/scene/particles.h"
#include "platform/scene/scene_values.h"

namespace tl {
class GameObject;
}

namespace tl::scenefile {

// Particle presets by name from one folder, each file read once.
class ParticlePresets {
 public:
  explicit ParticlePresets(std::string dir) : dir_(std::move(dir)) {}
  // Throws SceneError at `c` for a name with a folder, a missing file or a faulty preset.
  ParticlePreset Get(const std::string& name, const Ctx& c);

 private:
  std::string dir_;
  std::map<std::string, ParticlePreset> loaded_;
};

// Adds the components `node` describes to `obj`, in a fixed order: sprite, collider, body, text,
// button, image, scroll view, audio, animator, particles. References (a button's bindings, a
// scroll view's content) are left for the linking pass.
void ReadComponents(GameObject& obj, const json& node, const Ctx& c, ParticlePresets& presets);

}  // namespace tl::scenefile
