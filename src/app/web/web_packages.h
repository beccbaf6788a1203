// The browser build's scene packages: the list the build wrote (packages.json in the first
// package) and the page's fetches (web/packages.js), seen by the game as a ScenePackageSource.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/scene_packages.h"

namespace tl {

class WebPackages final : public ScenePackageSource {
 public:
  struct Package {
    std::string url;  // relative to the page, with the build's hash of it
    long long bytes = 0;
  };

  // Reads the list; false with a message naming the file and the place on a faulty one.
  bool Load(const std::string& text, const std::string& file, std::string* error);

  PackageState Request(int scene) override;
  PackageState State(int scene) const override;
  // Bytes received over bytes needed, across the scene's packages (one that is there counts whole).
  double Received(int scene) const override;
  // Every package, one after the other in the background; what is there already is skipped.
  void PrefetchAll();

  const std::map<std::string, Package>& packages() const { return packages_; }
  const std::vector<std::string>* ScenePackageNames(int scene) const;

 private:
  std::map<std::string, Package> packages_;
  std::map<int, std::vector<std::string>> scenes_;
};

// How a scene stands given the states of the packages it needs (the page's numbering: 0 never
// asked for, 1 on its way, 2 there, 3 failed): ready when all are there, failed once none is on
// its way and one failed, else on its way.
PackageState CombinePackageStates(const std::vector<int>& states);

}  // namespace tl
