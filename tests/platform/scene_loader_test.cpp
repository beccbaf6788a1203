// Scene files: every data error names the file and the place; prefab instances with prefixed ids
// and overrides; copies whose fields point at their own parts, awake now and start next frame;
// controls bound to one operation or to a list of them.
#include "platform/scene/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace tl {
namespace {

// What the Holders' operations were called with, in call order, across every Holder.
std::vector<std::string> gCalls;

// Object references, a number and two control-bound operations; copies objects when asked.
class Holder : public Script {
  TL_SCRIPT(Holder)
 public:
  // In the fixtures Target names an object inside the holder's own tree and Other one outside it.
  // The copy tests need both kinds: the first must move to the copy, the second must stay as it
  // is.
  GameObject* Target = nullptr;
  GameObject* Other = nullptr;
  GameObject* Template = nullptr;
  // A second kind of reference, read through Get(). It is checked beside Target because copying
  // has to redirect both.
  ObjectRef Ref;
  int Count = 0;

  // Not listed in Bind, so a scene file cannot set them. The copy test expects 1, 0, 0 on a new
  // copy even though its original has already been updated, so these counts must not carry over.
  int awakes = 0, starts = 0, updates = 0;
  // Compared with FrameCount inside Update. With 2, a test that runs two frames gets its copies
  // during the second, so the copies have not yet had a frame of their own.
  int64_t spawnAt = -1;  // frame whose Update copies Template and Target
  // Index 0 is the copy of Template and index 1 the copy of Target; the copy test reads them by
  // position.
  std::vector<GameObject*> spawned;

  // The names given here are the keys a scene file may use under "fields" and the operations a
  // button may call. A misspelt key such as "Cuont" is reported as an unknown field. The signature
  // of a bound operation decides its argument: Pick needs a whole number, Ping refuses one.
  void Bind(FieldBinder& b) override {
    b.Field("Target", Target);
    b.Field("Other", Other);
    b.Field("Template", Template);
    b.Field("Ref", Ref);
    b.Field("Count", Count);
    b.Method("Pick", this, &Holder::Pick);
    b.Method("Ping", this, &Holder::Ping);
  }
  // The object's id goes first, as in "first.Pick(2)", so a test can tell which Holder was called
  // as well as in what order.
  void Pick(int n) { gCalls.push_back(gameObject()->id() + ".Pick(" + std::to_string(n) + ")"); }
  void Ping() { gCalls.push_back(gameObject()->id() + ".Ping"); }
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  // Counts before the early return, so frames that copy nothing are counted too. Copying from
  // inside Update puts the new objects into a frame already under way, which is the case the
  // start-on-next-frame checks are about.
  void Update() override {
    ++updates;
    if (Engine::Current()->FrameCount() != spawnAt) return;
    spawned.push_back(Instantiate(Template));
    spawned.push_back(Instantiate(Target));
  }
};

// Its code reads Items[4].
class Lister : public Script {
  TL_SCRIPT(Lister)
 public:
  std::vector<GameObject*> Items;
  // The 5 is the smallest length accepted, one more than the highest index used. A list of 3 is
  // reported as "uses index 4, the list has 3 entries", and a field left out of the file counts as
  // 0 entries.
  void Bind(FieldBinder& b) override { b.Field("Items", Items, 5); }
};

// Gives each engine its own registry with both script types. A type not added here is an error
// when a scene names it, as "Nope" does in unknown-script.json.
ScriptRegistry Registry() {
  ScriptRegistry r;
  r.Add<Holder>();
  r.Add<Lister>();
  return r;
}

// GoogleTest builds a new fixture object for each test and each parameter row, so no loaded scene
// carries over from one to the next.
class LoaderTest : public ::testing::Test {
 protected:
  // Turns a file name into its position in the build list, since scenes are loaded by index. A
  // name not in the list fails the test and returns before an index is taken from end(). That
  // return leaves only this helper, not the calling test. A SceneError passes through to the
  // caller, which the error tests rely on.
  void Load(const std::string& file) {
    const auto& list = t_->BuildList();
    const auto it = std::find(list.begin(), list.end(), file);
    ASSERT_NE(it, list.end()) << file << " is not in the fixture build list";
    t_->LoadSceneNow(static_cast<int>(it - list.begin()));
  }
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. An
  // unknown id therefore comes back as null, and the longer tests assert on the pointers before
  // they use them.
  GameObject* Id(const std::string& id) {
    GameObject* o = t_->FindById(id);
    EXPECT_NE(o, nullptr) << id;
    return o;
  }
  TestEngine t_{Registry(), "loader", -1};
};

// Copies get ids of their own that only they know: the scene's table does not grow with every
// copy made in a long run, and a scene id still names the original.
TEST_F(LoaderTest, CopiesLeaveTheScenesIdTableAsItWas) {
  const auto& list = t_->BuildList();
  const auto it = std::find(list.begin(), list.end(), "prefab.json");
  ASSERT_NE(it, list.end());
  // A loader made by hand on the fixture's engine, so that Clone and the loader's own id lookup
  // can be called directly.
  SceneLoader loader(t_.engine(), t_->ScenePath(static_cast<int>(it - list.begin())));
  loader.Load();
  GameObject* original = loader.FindById("left/inner");
  ASSERT_NE(original, nullptr);
  // Several rounds, so that a copy's id entering the table on a later copy would be noticed as
  // well as on the first.
  for (int i = 0; i < 3; ++i) {
    GameObject* copy = loader.Clone(original, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id(), original->id());
    // The copy has an id, yet looking that id up finds nothing: this is what shows the table has
    // not grown.
    EXPECT_EQ(loader.FindById(copy->id()), nullptr) << copy->id();
    EXPECT_EQ(loader.FindById("left/inner"), original);
    t_->Destroy(copy);
  }
}

// Only the beginning of the error is compared, so a message may stop where wording from the JSON
// parser or other variable detail begins.
struct ErrorCase {
  const char* file;
  const char* message;  // what follows "<file>: "
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.file; }

// Takes Load and the engine from LoaderTest; the parameter interface only adds GetParam.
class LoaderErrorTest : public LoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoaderErrorTest, NamesTheFileAndThePlace) {
  const std::string expected = t_->config().sceneDir + "/" + GetParam().file + ": " + GetParam().message;
  try {
    Load(GetParam().file);
    // Reached only when nothing was thrown; a load that succeeds must not pass unnoticed.
    ADD_FAILURE() << "loaded without an error";
  } catch (const SceneError& e) {
    const std::string got = e.what();
    // substr stops at the end of a shorter message, so a message cut short fails the comparison
    // instead of throwing.
    EXPECT_EQ(got.substr(0, expected.size()), expected) << got;
  }
  // A failed load leaves the engine able to load a good scene.
  Load("prefab.json");
  EXPECT_NE(t_->FindById("left/inner"), nullptr);
}

// Every file named here must also be in the fixture's build list, even missing.json, which has no
// file to open: Load looks the name up there first. Positions in the messages count from 0, so
// objects[1] is the second object.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderErrorTest,
    ::testing::Values(
        ErrorCase{"missing.json", "cannot open the file"},
        ErrorCase{"invalid-json.json", "line 3, column 16: invalid JSON (parse error"},
        ErrorCase{"unknown-field.json", "objects[1].sprite.sise: unknown field"},
        ErrorCase{"missing-ref.json", "objects[0].scripts[0].fields.Target: no object with id \"ghost\""},
        ErrorCase{"wrong-type.json", "objects[0].collider.size: expected two numbers"},
        ErrorCase{"short-list.json",
                  "objects[2].scripts[0].fields.Items: the script uses index 4, the list has 3 entries"},
        ErrorCase{"missing-list.json",
                  "objects[0].scripts[0].fields.Items: the script uses index 4, the list has 0 entries"},
        ErrorCase{"unknown-script.json", "objects[0].scripts[1].type: unknown script type \"Nope\""},
        ErrorCase{"unknown-layer.json", "objects[0].sprite.layer: unknown draw layer \"Front\""},
        ErrorCase{"no-method.json", "objects[1].button.onClick.call: object \"h\" has no Holder offering \"Nope\""},
        ErrorCase{"wrong-arg.json", "objects[1].button.onClick.arg: Holder.Pick takes a whole number"},
        ErrorCase{"void-arg.json", "objects[1].button.onClick.arg: Holder.Ping takes no argument"},
        ErrorCase{"bad-override.json",
                  "objects[0].overrides.nope: no object with this id in prefab \"prefabs/pair.json\""},
        ErrorCase{"override-error.json", "objects[1].overrides.inner.sprite.layer: unknown draw layer \"Front\""},
        ErrorCase{"field-type.json", "objects[0].scripts[0].fields.Count: expected a whole number, found string"},
        ErrorCase{"unknown-script-field.json", "objects[0].scripts[0].fields.Cuont: unknown field of this script"},
        ErrorCase{"duplicate-id.json", "objects[1].children[0].id: duplicate id \"a\""},
        ErrorCase{"missing-prefab.json", "objects[0].prefab: prefab file \"prefabs/none.json\" not found"},
        ErrorCase{"click-list-error.json",
                  "objects[1].button.onClick[1].call: object \"h\" has no script offering \"Nope\""},
        ErrorCase{"click-list-empty.json", "objects[0].button.onClick: expected a binding or a list of bindings"},
        ErrorCase{"click-list-key.json", "objects[1].button.onClick[0].args: unknown field"}),
    [](const auto& info) {
      // Test names may not hold dots or dashes, so "invalid-json.json" is cut at the dot and then
      // becomes "invalidjson". Names must also be unique: two files differing only in dashes or
      // extension would clash.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase(name, '-');
      return name;
    });

TEST_F(LoaderTest, PrefabInstancesPrefixTheirIdsTakeOverridesAndFindTheirOwnObjects) {
  Load("prefab.json");
  GameObject* left = Id("left");
  GameObject* right = Id("right");
  GameObject* leftInner = Id("left/inner");
  GameObject* rightInner = Id("right/inner");
  // The scene has an "inner" of its own beside the two prefab ones. Without the prefixes the three
  // ids would be duplicates.
  GameObject* sceneInner = Id("inner");
  ASSERT_TRUE(left && right && leftInner && rightInner && sceneInner);
  EXPECT_EQ(leftInner->parent(), left);
  EXPECT_EQ(rightInner->parent(), right);
  EXPECT_EQ(sceneInner->name(), "SceneInner");

  // Root fields of the instance and overrides by inner id; what they do not name stays.
  EXPECT_EQ(left->name(), "Pair");
  // Both instances come from the same prefab, but only this one has overrides. Checking the same
  // properties on left shows that an override does not leak into the other instance.
  EXPECT_EQ(right->name(), "RightPair");
  EXPECT_FLOAT_EQ(right->position().x, 5);
  EXPECT_EQ(leftInner->name(), "Inner");
  EXPECT_EQ(rightInner->name(), "RightInner");
  EXPECT_FLOAT_EQ(rightInner->localPosition().y, 2);
  EXPECT_EQ(rightInner->sprite()->layer, DrawLayer::Mold);
  EXPECT_EQ(rightInner->sprite()->order, 3);
  EXPECT_EQ(leftInner->sprite()->layer, DrawLayer::Default);

  // "inner" inside the prefab is the instance's own; "stage" is not in the prefab: the scene's.
  EXPECT_EQ(left->GetScript<Holder>()->Target, leftInner);
  // The instance's ids have to be searched before the scene's: the other way round, "inner" would
  // give sceneInner here.
  EXPECT_EQ(right->GetScript<Holder>()->Target, rightInner);
  EXPECT_EQ(left->GetScript<Holder>()->Other, Id("stage"));
  EXPECT_EQ(right->GetScript<Holder>()->Other, Id("stage"));
}

TEST_F(LoaderTest, CopiesPointAtTheirOwnPartsAndStartOnTheNextFrame) {
  Load("instantiate.json");
  GameObject* stage = Id("stage");
  GameObject* group = Id("group");
  GameObject* part = Id("part");
  auto* spawner = Id("spawner")->GetScript<Holder>();
  ASSERT_TRUE(stage && group && part && spawner);

  // The template is kept aside: never in the scene, never woken.
  GameObject* tmpl = spawner->Template;
  ASSERT_NE(tmpl, nullptr);
  const auto all = t_->AllObjects();
  EXPECT_EQ(std::count(all.begin(), all.end(), tmpl), 0);
  EXPECT_EQ(tmpl->GetScript<Holder>()->awakes, 0);
  // References inside the template are already resolved although it is never woken, so a copy has
  // something to be redirected from.
  EXPECT_EQ(tmpl->GetScript<Holder>()->Target, tmpl->FindChild("Inner"));

  // Set after loading and before the first frame; the copies appear in the second of the two
  // frames run next.
  spawner->spawnAt = 2;
  t_.Frames(2);
  ASSERT_EQ(spawner->spawned.size(), 2u);
  GameObject* fromTemplate = spawner->spawned[0];
  GameObject* fromScene = spawner->spawned[1];
  ASSERT_TRUE(fromTemplate && fromScene);

  auto* a = fromTemplate->GetScript<Holder>();
  ASSERT_NE(a, nullptr);
  // Parts of a copy are looked up by name under its root, because a copy's ids are new and not
  // known to the scene.
  EXPECT_EQ(a->Target, fromTemplate->FindChild("Inner"));
  EXPECT_NE(a->Target, tmpl->FindChild("Inner"));
  // stage lies outside the copied tree, so the reference is kept and not redirected.
  EXPECT_EQ(a->Other, stage);

  auto* b = fromScene->GetScript<Holder>();
  ASSERT_NE(b, nullptr);
  // Needed before the comparison below: if the part were missing and Target null, two nulls would
  // compare equal.
  ASSERT_NE(fromScene->FindChild("Part"), nullptr);
  EXPECT_EQ(b->Target, fromScene->FindChild("Part"));
  EXPECT_EQ(b->Ref.Get(), fromScene->FindChild("Part"));
  EXPECT_NE(b->Target, part);
  EXPECT_EQ(b->Other, stage);
  EXPECT_FLOAT_EQ(fromScene->position().y, 1);
  EXPECT_FLOAT_EQ(fromScene->FindChild("Part")->position().y, 3);
  EXPECT_EQ(group->GetScript<Holder>()->Target, part);  // the original is untouched
  EXPECT_EQ(group->GetScript<Holder>()->Ref.Get(), part);

  // Woken when made; started and updated from the next frame on.
  for (Holder* h : {a, b}) {
    EXPECT_EQ(h->awakes, 1);
    EXPECT_EQ(h->starts, 0);
    EXPECT_EQ(h->updates, 0);
  }
  t_.Frame();
  for (Holder* h : {a, b}) {
    EXPECT_EQ(h->starts, 1);
    EXPECT_EQ(h->updates, 1);
  }
  // Two frames and then one more make 3. The original is updated once per frame throughout, so
  // making copies neither skips nor repeats it.
  EXPECT_EQ(group->GetScript<Holder>()->updates, 3);
}

TEST_F(LoaderTest, AControlBoundToAListCallsEachInOrderOnOneClick) {
  Load("click-list.json");
  // gCalls is shared by the whole test program and no fixture empties it, so each check starts
  // from a cleared list.
  gCalls.clear();
  // The text gives script type, operation and argument but not the object, so the two Ping entries
  // look alike here though they go to different Holders. The recorded calls below tell them apart.
  EXPECT_EQ(Id("many")->button()->bindingText, "Holder.Pick(2); Holder.Ping(); Holder.Ping()");
  EXPECT_EQ(Id("one")->button()->bindingText, "Holder.Pick(5)");
  // A press and a release at the same point make one click; "many" lies at x = -2 and "one" at x =
  // 2.
  t_.Press({-2, 0});
  t_.Release({-2, 0});
  EXPECT_EQ(gCalls, (std::vector<std::string>{"first.Pick(2)", "second.Ping", "first.Ping"}));
  gCalls.clear();
  t_.Press({2, 0});
  t_.Release({2, 0});
  EXPECT_EQ(gCalls, std::vector<std::string>{"second.Pick(5)"});
}

// Damaged files written at run time (some are too deep to keep in the tree): each load ends in one
// clean error naming the file and the place, never an abort or a stack overflow.
struct DamagedCase {
  // Used both as the test's name and in the folder's name, so it is kept to letters and digits and
  // must be unique.
  const char* name;
  // Keys are paths relative to the scene folder. Only "prefabs" is created there, so a key in
  // another subfolder could not be written.
  std::map<std::string, std::string> files;  // beside scene.json
  std::string scene;
  std::string file;     // the file the error must name
  std::string message;  // what must follow "<file>: "
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// Wraps inner in depth pairs of open and close: Nested(2, "[", "1", "]") gives "[[1]]". It loops,
// so the depth of the text costs no stack here.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// Does not build on LoaderTest, because each case needs an engine over a folder written for it
// alone.
class LoaderDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(LoaderDamaged, EndsInOneCleanErrorNamingTheFile) {
  const DamagedCase& c = GetParam();
  // The process id keeps test processes running side by side from writing to, or deleting, each
  // other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tl-damaged-" + std::string(c.name) + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "prefabs");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the engine reads it.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
  write("build.json", R"({"scenes": ["scene.json"]})");
  write("scene.json", c.scene);
  for (const auto& [name, text] : c.files) write(name, text);
  // Registry, settings and audio are declared before the engine because locals are destroyed in
  // reverse order: this way they outlive it.
  ScriptRegistry registry = Registry();
  Settings settings(MakeMemoryStorage());
  auto audio = MakeSilentAudio();
  Engine engine(EngineConfig{dir.string(), "", TL_SOURCE_ASSETS "/particles", false}, registry, settings, *audio);
  const std::string expected = (dir / c.file).string() + ": " + c.message;
  try {
    engine.LoadSceneNow(0);
    ADD_FAILURE() << "loaded without an error";
  } catch (const SceneError& e) {
    const std::string got = e.what();
    EXPECT_EQ(got.substr(0, expected.size()), expected) << got;
    // The whole message must be one line, including the part after the compared beginning.
    EXPECT_EQ(got.find('\n'), std::string::npos) << got;
  }
  // The checks above are non-fatal, so the folder is removed even when one of them fails.
  std::filesystem::remove_all(dir);
}

// The number cases fail at different stages. 1e999 is beyond a double, so parsing itself stops;
// 1e300 fits a double but not a float, whose limit is about 3.4e38, so the loader's range check
// names the field; 99999999999 is beyond a 32-bit int. Messages ending in "(in " stop before the
// place of the including instance, and the two deep cases compare only the first steps of a very
// long path.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderDamaged,
    ::testing::Values(
        DamagedCase{"NumberTooLargeForADouble",
                    {},
                    R"({"objects": [{"id": "a", "pos": [1e999, 0]}]})",
                    "scene.json",
                    "invalid JSON (number overflow"},
        DamagedCase{"NumberTooLargeForAFloat",
                    {},
                    R"({"objects": [{"id": "a", "pos": [1e300, 0]}]})",
                    "scene.json",
                    "objects[0].pos: number 1e+300 is out of range"},
        DamagedCase{"WholeNumberTooLarge",
                    {},
                    R"({"objects": [{"id": "a", "scripts": [{"type": "Holder", "fields": {"Count": 99999999999}}]}]})",
                    "scene.json",
                    "objects[0].scripts[0].fields.Count: "},
        DamagedCase{"TracksNotAList",
                    {},
                    R"({"objects": [{"id": "a", "animator": {"states": [{"name": "S", "tracks": true}]}}]})",
                    "scene.json",
                    "objects[0].animator.states[0].tracks: expected a list of tracks, found boolean"},
        DamagedCase{"PrefabRootANumber",
                    {{"prefabs/p.json", R"({"prefab": "p", "root": 5})"}},
                    R"({"objects": [{"prefab": "prefabs/p.json", "id": "x"}]})",
                    "prefabs/p.json",
                    "root: expected an object, found number"},
        DamagedCase{"TemplateFieldWithoutPrefab",
                    {},
                    R"({"objects": [{"id": "a", "scripts": [{"type": "Holder", "fields": {"Template": {}}}]}]})",
                    "scene.json",
                    "objects[0].scripts[0].fields.Template: expected an id, or {\"prefab\""},
        DamagedCase{
            "PrefabHoldsItself",
            {{"prefabs/loop.json",
              R"({"prefab": "loop", "root": {"id": "r", "children": [{"prefab": "prefabs/loop.json", "id": "again"}]}})"}},
            R"({"objects": [{"prefab": "prefabs/loop.json", "id": "x"}]})",
            "prefabs/loop.json",
            "root.children[0].prefab: prefab \"prefabs/loop.json\" includes itself (in "},
        // A fault in the prefab's own content names the prefab, then the instance that holds it;
        // what the instance gives itself is named in the instance's file.
        DamagedCase{
            "FaultInsideAPrefab",
            {{"prefabs/p.json", R"({"prefab": "p", "root": {"id": "r", "children": [{"id": "c", "tag": 5}]}})"}},
            R"({"objects": [{"id": "a"}, {"prefab": "prefabs/p.json", "id": "x"}]})",
            "prefabs/p.json",
            "root.children[0].tag: expected a text, found number (in "},
        DamagedCase{"FaultGivenByTheInstance",
                    {{"prefabs/p.json", R"({"prefab": "p", "root": {"id": "r", "children": [{"id": "c"}]}})"}},
                    R"({"objects": [{"prefab": "prefabs/p.json", "id": "x", "scale": "big"}]})",
                    "scene.json",
                    "objects[0].scale: expected two or three numbers"},
        DamagedCase{
            "TemplateOfItself",
            {{"prefabs/t.json",
              R"({"prefab": "t", "root": {"id": "r", "scripts": [{"type": "Holder", "fields": {"Template": {"prefab": "prefabs/t.json"}}}]}})"}},
            R"({"objects": [{"id": "a", "scripts": [{"type": "Holder", "fields": {"Template": {"prefab": "prefabs/t.json"}}}]}]})",
            "prefabs/t.json",
            "root.scripts[0].fields.Template.prefab: prefab \"prefabs/t.json\" refers to itself"},
        DamagedCase{"ChildrenNested1500Deep",
                    {},
                    R"({"objects": [)" + Nested(1500, R"({"children": [)", R"({"id": "leaf"})", "]}") + "]}",
                    "scene.json",
                    "objects[0].children[0].children[0]"},
        DamagedCase{"ValueNested10000Deep",
                    {},
                    R"({"objects": [{"id": "a", "comment": )" + Nested(10000, "[", "1", "]") + "}]}",
                    "scene.json",
                    "objects[0].comment[0][0]"},
        DamagedCase{"SliceWithoutItsUv",
                    {},
                    R"({"objects": [{"id": "a", "sprite": {"image": "x", "slice": {"border": [1, 1, 1, 1]}}}]})",
                    "scene.json",
                    "objects[0].sprite.slice: expected \"uv\" (four numbers)"},
        DamagedCase{"SliceUvOutOfOrder",
                    {},
                    R"({"objects": [{"id": "a", "sprite": {"image": "x",
                        "slice": {"border": [1, 1, 1, 1], "uv": [0.6, 0.2, 0.4, 0.8]}}}]})",
                    "scene.json",
                    "objects[0].sprite.slice.uv: expected u0 <= u1 <= 1 and v0 <= v1 <= 1"},
        DamagedCase{"SliceNegativeBorder",
                    {},
                    R"({"objects": [{"id": "a", "sprite": {"image": "x",
                        "slice": {"border": [1, -1, 1, 1], "uv": [0.4, 0.4, 0.6, 0.6]}}}]})",
                    "scene.json",
                    "objects[0].sprite.slice.border: expected numbers of 0 or more"},
        DamagedCase{"SliceOfAFlippedSprite",
                    {},
                    R"({"objects": [{"id": "a", "sprite": {"image": "x", "flipX": true,
                        "slice": {"border": [1, 1, 1, 1], "uv": [0.4, 0.4, 0.6, 0.6]}}}]})",
                    "scene.json",
                    "objects[0].sprite.slice: a sliced sprite cannot be flipped"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- entries repeated for each experiment ----------------------------------------------------------

class RepeatTest : public ::testing::Test {
 protected:
  TestEngine t_{Registry(), "repeat", -1};
};

TEST_F(RepeatTest, AnEntryBecomesOneCopyPerRowInObjectsChildrenAndListFields) {
  t_->LoadSceneNow(0);
  // The rows' scenes follow the build list's own: exp-a.json is scene 3, exp-b.json scene 4.
  GameObject* apple = t_->FindById("p-1");
  // The ids count rows from 1, while the name "Dot1" on this second row and the ids "n-0" and
  // "n-1" count from 0.
  GameObject* pear = t_->FindById("p-2");
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(pear, nullptr);
  EXPECT_EQ(apple->name(), "Page 1: Apple");
  EXPECT_EQ(pear->text()->text, "Pear in scene 4");
  EXPECT_EQ(t_->FindById("p-2-dot")->name(), "Dot1");
  // The placeholder is filled in at every depth of the entry, and each child hangs under the copy
  // from its own row.
  EXPECT_EQ(t_->FindById("p-2-dot")->parent(), pear);

  const Lister* lister = t_->FindById("lister")->GetScript<Lister>();
  ASSERT_NE(lister, nullptr);
  // The fixed entry comes first, then each repeated entry is expanded where it stands, one item
  // per row: 1 + 2 + 2 = 5 items, just the length Lister demands.
  EXPECT_THAT(lister->Items, ::testing::ElementsAre(t_->FindById("first"), apple, pear, t_->FindById("p-1-dot"),
                                                    t_->FindById("p-2-dot")));
  // {"fromRow": key} keeps the value's kind: a whole number for an int field.
  EXPECT_EQ(t_->FindById("n-0")->GetScript<Holder>()->Count, 3);
  EXPECT_EQ(t_->FindById("n-1")->GetScript<Holder>()->Count, 4);
}

TEST_F(RepeatTest, AKeyTheRowsLackNamesTheFileAndThePlace) {
  const std::string dir = t_->config().sceneDir;
  // Pairs a scene's index in the build list with its complete error. The path goes through
  // forEachExperiment and not a copy, because the fault lies in the entry that all rows share.
  const std::vector<std::pair<int, std::string>> cases = {
      {1, dir + "/unknown-key.json: objects[0].forEachExperiment.id: \"{colour}\": the experiment table's rows have "
                "no text or whole number \"colour\""},
      {2, dir + "/from-row-key.json: objects[0].forEachExperiment.scripts[0].fields.Count.fromRow: expected the "
                "name of a key of the experiment table"}};
  // Both scenes use the same engine, so the second also shows that a load can be tried again after
  // one has failed.
  for (const auto& [scene, message] : cases) {
    try {
      t_->LoadSceneNow(scene);
      ADD_FAILURE() << "loaded " << scene;
    } catch (const SceneError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST_F(LoaderTest, ARepeatWhereTheBuildListHasNoExperimentTableIsAnError) {
  // This fixture's build list names no experiment table.
  const std::string file = TestDataDir() + "/engine/repeat/unknown-key.json";
  try {
    // Loaded by path because the file belongs to the other fixture's folder. In RepeatTest this
    // same file is faulted for its "{colour}" key; here the absent table is reported first, at
    // objects[0].
    SceneLoader(t_.engine(), file).Load();
    ADD_FAILURE() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_EQ(std::string(e.what()),
              file + ": objects[0]: repeated for each experiment, but the build list has no experiment table");
  }
}

}  // namespace
}  // namespace tl
