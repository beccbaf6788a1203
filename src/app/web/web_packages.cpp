// The browser build's scene packages: the build's list and the page's fetch state.
#include "app/web/web_packages.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace tl {
namespace {

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, JsFetchPackage, (const char* name, const char* url, double bytes, int background), {
  var f = background ? Module.tlPrefetchPackage : Module.tlFetchPackage;
  if (f) f(UTF8ToString(name), UTF8ToString(url), bytes);
});
// A page without the state function yields 3, which CombinePackageStates counts as failed, so a
// scene with packages doesn't wait forever.
EM_JS(int, JsPackageState, (const char* name), {
  return Module.tlPackageState ? Module.tlPackageState(UTF8ToString(name)) : 3;
});
EM_JS(double, JsPackageReceived, (const char* name), {
  return Module.tlPackageReceived ? Module.tlPackageReceived(UTF8ToString(name)) : 0;
});
// clang-format on
#else
// Built natively only for its tests, where no page fetches anything.
void JsFetchPackage(const char*, const char*, double, int) {}
int JsPackageState(const char*) { return 3; }
double JsPackageReceived(const char*) { return 0; }
#endif

}  // namespace

// Waiting outranks failure: {2, 3, 1} is Fetching, and only when nothing is pending does {2, 3}
// become Failed. An empty list is Ready.
PackageState CombinePackageStates(const std::vector<int>& states) {
  bool failed = false, waiting = false;
  for (int s : states) {
    if (s == 3) failed = true;
    if (s == 0 || s == 1) waiting = true;
  }
  if (waiting) return PackageState::Fetching;
  return failed ? PackageState::Failed : PackageState::Ready;
}

// Builds both maps in locals and moves them in at the end, so a faulty list leaves the earlier one
// in place. at follows the entry being read, to name it in the error.
bool WebPackages::Load(const std::string& text, const std::string& file, std::string* error) {
  using json = nlohmann::json;
  std::string at = "root";
  try {
    const json doc = json::parse(text);
    std::map<std::string, Package> packages;
    std::map<int, std::vector<std::string>> scenes;
    at = "packages";
    for (const auto& [name, p] : doc.at("packages").items()) {
      at = "packages." + name;
      packages[name] = Package{p.at("url").get<std::string>(), p.at("bytes").get<long long>()};
    }
    at = "scenes";
    for (const auto& [key, list] : doc.at("scenes").items()) {
      at = "scenes." + key;
      size_t used = 0;
      const int scene = std::stoi(key, &used);
      // stoi stops quietly at the first character that isn't a digit: "3a" gives 3 with used at 1,
      // not 2.
      if (used != key.size()) throw std::invalid_argument("a scene number");
      for (const auto& n : list) {
        const std::string name = n.get<std::string>();
        // Request and Received look names up with packages_.at, which would throw for a name
        // missing from the list.
        if (!packages.count(name)) throw std::invalid_argument("package \"" + name + "\" is not listed");
        scenes[scene].push_back(name);
      }
    }
    packages_ = std::move(packages);
    scenes_ = std::move(scenes);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = file + ": " + at + ": " + e.what();
    return false;
  }
}

// Null means the scene needs no package, which callers treat as ready. The pointer leads into
// scenes_, so don't hold it across a Load.
const std::vector<std::string>* WebPackages::ScenePackageNames(int scene) const {
  auto it = scenes_.find(scene);
  return it == scenes_.end() ? nullptr : &it->second;
}

// Asks for each of the scene's packages on every call, whatever its state, then reports the
// combined state without waiting.
PackageState WebPackages::Request(int scene) {
  const std::vector<std::string>* names = ScenePackageNames(scene);
  if (!names) return PackageState::Ready;
  for (const std::string& n : *names) {
    const Package& p = packages_.at(n);
    JsFetchPackage(n.c_str(), p.url.c_str(), static_cast<double>(p.bytes), 0);
  }
  return State(scene);
}

PackageState WebPackages::State(int scene) const {
  const std::vector<std::string>* names = ScenePackageNames(scene);
  if (!names) return PackageState::Ready;
  std::vector<int> states;
  for (const std::string& n : *names) states.push_back(JsPackageState(n.c_str()));
  return CombinePackageStates(states);
}

// The share is weighted by size: with packages of 300 and 100 bytes, the first ready and 50 bytes
// of the second in, it is 350 / 400 = 0.875.
double WebPackages::Received(int scene) const {
  const std::vector<std::string>* names = ScenePackageNames(scene);
  if (!names) return 1.0;
  double got = 0, needed = 0;
  for (const std::string& n : *names) {
    const double bytes = static_cast<double>(packages_.at(n).bytes);
    needed += bytes;
    // State 2 counts in full whatever the byte counter says; otherwise the clamp keeps one package
    // from adding more than its listed size.
    got += JsPackageState(n.c_str()) == 2 ? bytes : std::clamp(JsPackageReceived(n.c_str()), 0.0, bytes);
  }
  return needed > 0 ? got / needed : 1.0;
}

// Goes through the packages, not the scenes, so one shared by several scenes is asked for once.
// The final 1 selects the page's background fetch.
void WebPackages::PrefetchAll() {
  for (const auto& [name, p] : packages_) JsFetchPackage(name.c_str(), p.url.c_str(), static_cast<double>(p.bytes), 1);
}

}  // namespace tl
