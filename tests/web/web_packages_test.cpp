// The browser build's list of packages as the program reads it, and how a scene stands given the
// states of the packages it needs.
#include "app/web/web_packages.h"

#include <gtest/gtest.h>

namespace tl {
namespace {

// Scene keys are strings in the JSON but are looked up as numbers: "3" answers to 3, and its
// packages keep the order of the list.
TEST(WebPackages, ReadsWhichPackagesEachSceneNeeds) {
  WebPackages p;
  std::string error;
  ASSERT_TRUE(p.Load(R"({"packages": {"shared": {"url": "packages/shared.data?v=1", "bytes": 10},
                                      "03-drone": {"url": "packages/03-drone.data?v=2", "bytes": 20}},
                         "scenes": {"3": ["shared", "03-drone"], "4": ["shared"]}})",
                     "/packages.json", &error))
      << error;
  // Fatal on null, since the next line dereferences the pointer.
  ASSERT_NE(p.ScenePackageNames(3), nullptr);
  EXPECT_EQ(*p.ScenePackageNames(3), (std::vector<std::string>{"shared", "03-drone"}));
  EXPECT_EQ(p.packages().at("03-drone").url, "packages/03-drone.data?v=2");
  EXPECT_EQ(p.packages().at("03-drone").bytes, 20);
  // Scenes the list does not name are in the first package: always there.
  EXPECT_EQ(p.ScenePackageNames(1), nullptr);
  // A scene without an entry waits for nothing, so both asking for its state and requesting it
  // give Ready at once.
  EXPECT_EQ(p.State(1), PackageState::Ready);
  EXPECT_EQ(p.Request(2), PackageState::Ready);
}

struct FaultCase {
  const char* what;
  const char* text;
  const char* message;  // after "/packages.json: "
};

class WebPackagesFault : public ::testing::TestWithParam<FaultCase> {};

// One object loads a good list and then a faulty one, so scene 3 can still be found only if the
// failed load left the earlier contents in place.
TEST_P(WebPackagesFault, NamesTheFileAndThePlaceAndKeepsWhatItHad) {
  WebPackages p;
  std::string error;
  // Loaded under the name "x", so the file name checked below must come from the second, failing
  // load.
  ASSERT_TRUE(p.Load(R"({"packages": {"a": {"url": "a.data", "bytes": 1}}, "scenes": {"3": ["a"]}})", "x", &error));
  EXPECT_FALSE(p.Load(GetParam().text, "/packages.json", &error));
  // rfind from position 0 is a prefix test: the place is fixed, while the wording after it, as
  // after "root: ", may vary.
  EXPECT_EQ(error.rfind(std::string("/packages.json: ") + GetParam().message, 0), 0u) << error;
  ASSERT_NE(p.ScenePackageNames(3), nullptr) << "a faulty list leaves the one read before";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WebPackagesFault,
    ::testing::Values(FaultCase{"not JSON", "{\"packages\": ", "root: "},
                      FaultCase{"no scenes", R"({"packages": {}})", "scenes: "},
                      FaultCase{"no address", R"({"packages": {"a": {"bytes": 1}}, "scenes": {}})", "packages.a: "},
                      FaultCase{"unlisted package", R"({"packages": {}, "scenes": {"3": ["gone"]}})",
                                "scenes.3: package \"gone\" is not listed"},
                      FaultCase{"scene not a number", R"({"packages": {}, "scenes": {"3x": []}})", "scenes.3x: "}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "not JSON" becomes
      // "not_JSON"; names must also differ within the suite.
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// A failure is held back while another package is still coming: {3, 1} is Fetching, but {3, 2} is
// Failed. An empty list is Ready.
TEST(WebPackages, ASceneIsReadyWhenAllItsPackagesAreAndFailedOnlyOnceNoneIsOnItsWay) {
  // The page's numbering: 0 never asked for, 1 on its way, 2 there, 3 failed.
  struct Case {
    std::vector<int> states;
    PackageState scene;
  } cases[] = {
      {{2, 2}, PackageState::Ready}, {{}, PackageState::Ready},        {{2, 1}, PackageState::Fetching},
      {{0}, PackageState::Fetching}, {{3, 1}, PackageState::Fetching}, {{3, 2}, PackageState::Failed},
      {{3}, PackageState::Failed},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (int s : c.states) shown += std::to_string(s) + " ";
    EXPECT_EQ(CombinePackageStates(c.states), c.scene) << "states " << shown;
  }
}

}  // namespace
}  // namespace tl
