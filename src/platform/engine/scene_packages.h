// Scene packages: where a build fetches a scene's pictures and sounds over the network (the
// browser), whether what a scene needs has arrived. With no source set every scene is ready.
#pragma once

namespace tl {

enum class PackageState { Ready, Fetching, Failed };

class ScenePackageSource {
 public:
  virtual ~ScenePackageSource() = default;
  // Starts fetching what scene `scene` needs unless it is there or on its way (a failed fetch is
  // tried again), and says where it stands.
  virtual PackageState Request(int scene) = 0;
  // Where it stands, without starting anything.
  virtual PackageState State(int scene) const = 0;
  // How much of what the scene needs has arrived, 0 to 1 (the loading bar follows it).
  virtual double Received(int scene) const { return State(scene) == PackageState::Ready ? 1.0 : 0.0; }
};

// The game's door to the source; the host sets it (or not) before the first scene.
struct ScenePackages {
  static void SetSource(ScenePackageSource* source) { source_ = source; }
  static PackageState Request(int scene) { return source_ ? source_->Request(scene) : PackageState::Ready; }
  static PackageState State(int scene) { return source_ ? source_->State(scene) : PackageState::Ready; }
  static double Received(int scene) { return source_ ? source_->Received(scene) : 1.0; }

 private:
  inline static ScenePackageSource* source_ = nullptr;
};

}  // namespace tl
