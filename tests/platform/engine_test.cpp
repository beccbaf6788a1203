// The frame: lifecycle, deferred changes and scene loads, kept objects, clicks and touch catchers,
// overlaps and gravity, multi-touch off, collider pointer events, scroll views with inertia, and
// what a frame draws: the scene's background and sliced sprites.
#include "platform/engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/counting_backend.h"
#include "support/engine_fixture.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads the frame number from whichever engine is current, so a live TestEngine must exist. The
// first frame run counts as 1, which is where the "@1" in the expected events comes from.
int64_t FrameNow() { return Engine::Current()->FrameCount(); }

// Notes each engine call as "Event@frame" in its own list and, when given one, as
// "Name.Event@frame" in a shared list that outlives it; hooks let a test act in Start and Update.
class Recorder : public Script {
  TL_SCRIPT(Recorder)
 public:
  std::vector<std::string> events;
  // Borrowed, not owned: left null, the events go to the script's own list alone. Several
  // recorders can point at one list, which is how the tests see the order of calls between
  // objects.
  std::vector<std::string>* shared = nullptr;
  // Both hooks are called after the event is noted, so a hook that destroys objects or asks for a
  // scene load does not cost the list its entry.
  std::function<void(Recorder&)> onStart, onUpdate;
  std::function<void(Recorder&, GameObject*)> onTrigger;

  // Builds one string for both lists. A script on "Late" that updates in frame 3 adds "Update@3"
  // to its own events and "Late.Update@3" to the shared list.
  void Note(const std::string& what) {
    const std::string at = what + "@" + std::to_string(FrameNow());
    events.push_back(at);
    if (shared) shared->push_back(gameObject()->name() + "." + at);
  }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  // The tag of the other object goes into the event name, because a test may destroy that object
  // in the hook and can then no longer ask it. The result reads like "TriggerEnter:First@1".
  void OnTriggerEnter(GameObject* other) override {
    Note("TriggerEnter:" + other->tag());
    if (onTrigger) onTrigger(*this, other);
  }
  void OnCollisionEnter(GameObject* other) override { Note("CollisionEnter:" + other->tag()); }
  void OnMouseDrag() override { Note("MouseDrag"); }
  void OnMouseUp() override { Note("MouseUp"); }
  void OnBeginDrag(Vec2) override { Note("BeginDrag"); }
  void OnDrag(Vec2) override { Note("Drag"); }
  void OnEndDrag(Vec2) override { Note("EndDrag"); }
};

// The events that start with `prefix` (pointer and physics events, without the Updates).
std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& prefix) {
  std::vector<std::string> out;
  // A search with rfind from position 0 can match only at the very start. So "Drag" picks "Drag@3"
  // but not "BeginDrag@3", while "Mouse" takes both the drags and the release.
  std::copy_if(events.begin(), events.end(), std::back_inserter(out),
               [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  return out;
}

bool Contains(const std::vector<GameObject*>& objs, const GameObject* o) {
  return std::find(objs.begin(), objs.end(), o) != objs.end();
}

// Endless on purpose: the loop has no exit of its own. The wait comes before the count, and a wait
// of 0 resumes in the following frame, so n grows by one per frame while the coroutine is alive.
Routine CountFrames(int* n) {
  for (;;) {
    co_await Wait(0);
    ++*n;
  }
}

// --- lifecycle and structural changes ------------------------------------------------------

TEST(EngineFrameTest, StartRunsOnceBeforeTheFirstUpdateOfEveryNewScript) {
  TestEngine t;
  std::vector<std::string> log;
  auto* a = t.AddScripted<Recorder>("A");
  auto* b = t.AddScripted<Recorder>("B");
  auto* hidden = t.AddScripted<Recorder>("Hidden");
  auto* disabled = t.AddScripted<Recorder>("Disabled");
  // One shared log for the four scripts makes the order between objects visible; separate lists
  // would show only the order inside each script.
  for (Recorder* r : {a, b, hidden, disabled}) r->shared = &log;
  hidden->gameObject()->SetActive(false);
  disabled->enabled = false;
  t.Frames(2);
  // Both Starts come before either Update, so starting is a pass over the new scripts and not a
  // step taken object by object. Hidden and Disabled leave no trace here, not even a Start.
  EXPECT_THAT(log, ElementsAre("A.Start@1", "B.Start@1", "A.Update@1", "B.Update@1", "A.Update@2", "B.Update@2"));

  // The Start that was held back in frames 1 and 2 is made up in the frame where the script first
  // can run, directly before its first Update.
  hidden->gameObject()->SetActive(true);
  disabled->enabled = true;
  t.Frame();
  EXPECT_THAT(hidden->events, ElementsAre("Start@3", "Update@3"));
  EXPECT_THAT(disabled->events, ElementsAre("Start@3", "Update@3"));
  // Hiding for frame 4 only pauses the script: that frame has no Update, and frame 5 goes on with
  // Update and no second Start.
  hidden->gameObject()->SetActive(false);
  t.Frame();
  hidden->gameObject()->SetActive(true);
  t.Frame();
  EXPECT_THAT(hidden->events, ElementsAre("Start@3", "Update@3", "Update@5"));
}

TEST(EngineFrameTest, ObjectsMadeOrRemovedInUpdateChangeTheSceneAtTheEndOfTheFrame) {
  TestEngine t;
  std::vector<std::string> log;
  auto* maker = t.AddScripted<Recorder>("Maker");
  auto* doomed = t.AddScripted<Recorder>("Doomed");
  GameObject* doomedChild = t->CreateObject("DoomedChild", doomed->gameObject());
  GameObject* doomedObj = doomed->gameObject();
  // Handles are taken while the objects exist. After the frame of the removal the raw pointers may
  // no longer be followed, whereas a handle can still be resolved and then gives null.
  const ObjectHandle doomedHandle = doomedObj->handle(), childHandle = doomedChild->handle();
  doomed->shared = maker->shared = &log;
  Recorder* made = nullptr;
  std::string nameAfterDestroy;
  maker->onUpdate = [&](Recorder&) {
    // Acting in frame 2 lets Doomed have one normal frame first, so its missing Update in frame 2
    // can only come from the removal.
    if (FrameNow() != 2) return;
    Destroy(doomedObj);
    nameAfterDestroy = doomedObj->name();  // still there until the frame ends
    made = t.AddScripted<Recorder>("Made");
    made->shared = &log;
  };
  t.Frames(2);
  EXPECT_EQ(nameAfterDestroy, "Doomed");
  EXPECT_EQ(t->Resolve(doomedHandle), nullptr);
  EXPECT_EQ(t->Resolve(childHandle), nullptr);
  const auto all = t->AllObjects();
  // Searches by name, since the old pointers cannot be used any more. The prefix matches both
  // "Doomed" and "DoomedChild", so a count of 0 says the child went with its parent.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](GameObject* o) { return o->name().rfind("Doomed", 0) == 0; }), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(Contains(all, made->gameObject()));
  // Doomed, after Maker in scene order, did not run once removed; Made runs from the next frame.
  EXPECT_THAT(Only(log, "Doomed."), ElementsAre("Doomed.Start@1", "Doomed.Update@1"));
  EXPECT_THAT(made->events, IsEmpty());
  t.Frame();
  EXPECT_THAT(made->events, ElementsAre("Start@3", "Update@3"));

  // A slot freed by a removal is used again; the old handle still finds nothing.
  GameObject* next = t->CreateObject("Next");
  // The removal freed two slots, the parent's and the child's. Two new objects are made so that
  // one of them gets Doomed's slot whichever is handed out first.
  GameObject* nextChild = t->CreateObject("NextChild");
  ASSERT_TRUE(next->handle().slot == doomedHandle.slot || nextChild->handle().slot == doomedHandle.slot);
  // The slot is in use again, so a lookup by slot number alone would return the new object here.
  // Getting null shows that a handle is checked for more than its slot.
  EXPECT_EQ(t->Resolve(doomedHandle), nullptr);
  EXPECT_EQ(t->Resolve(childHandle), nullptr);
  EXPECT_EQ(t->Resolve(next->handle()), next);
}

TEST(EngineFindTest, FindAllWithTagGivesTheShownOnesInSceneOrderKeptOnesFirst) {
  TestEngine t;
  // Makes a tagged object that is shown by default; the lines below then hide, keep or remove some
  // of them, one for each reason to be left out or moved.
  auto tagged = [&](const char* name, GameObject* parent = nullptr) {
    GameObject* o = t->CreateObject(name, parent);
    o->SetTag("Mold");
    return o;
  };
  GameObject* a = tagged("A");
  tagged("Hidden")->SetActive(false);
  GameObject* shelf = t->CreateObject("Shelf");
  // This object's own active flag stays true; it is the inactive shelf above it that must keep it
  // out of the result.
  tagged("OnHiddenShelf", shelf);
  shelf->SetActive(false);
  t->CreateObject("Other")->SetTag("Other");
  GameObject* b = tagged("B");
  GameObject* kept = tagged("Kept");
  // Kept is created after A and B, so finding it at the front shows that kept objects are ordered
  // ahead of the scene's own, not by age.
  DontDestroyOnLoad(kept);
  Destroy(tagged("Removed"));  // gone at once for finding, though it stays until the frame ends
  EXPECT_THAT(FindAllWithTag("Mold"), ElementsAre(kept, a, b));
  EXPECT_EQ(FindWithTag("Mold"), kept);
  EXPECT_THAT(FindAllWithTag("Nothing"), IsEmpty());
}

// --- what scripts keep of removed objects ----------------------------------------------------

// Declares object fields of every kind, and one it does not declare.
class Keeper : public Script {
  TL_SCRIPT(Keeper)
 public:
  GameObject* Single = nullptr;
  GameObject* Stays = nullptr;
  std::vector<GameObject*> List;
  Sprite* Picture = nullptr;
  Keeper* Peer = nullptr;
  // Unlike the pointers above, this reads null as soon as the object is destroyed, without waiting
  // for the end of the frame.
  ObjectRef Ref;
  // Left out of Bind as the contrast to the other fields. It still holds the old address after the
  // removal, so the test only compares it and does not follow it.
  GameObject* undeclared = nullptr;
  // Hands over the fields by reference together with their names, which is what lets the engine
  // set them to null later. A new object field has to be added here too, or it keeps pointing at a
  // removed object.
  void Bind(FieldBinder& b) override {
    b.Field("Single", Single);
    b.Field("Stays", Stays);
    b.Field("List", List);
    b.Field("Picture", Picture);
    b.Field("Peer", Peer);
    b.Field("Ref", Ref);
  }
};

TEST(RemovalTest, DeclaredFieldsOfLiveScriptsForgetAnObjectWhenItGoes) {
  TestEngine t;
  t->LoadSceneNow(1);  // holds "marker"
  auto* keeper = t.AddScripted<Keeper>("Keeper");
  GameObject* copy = Instantiate(t->FindById("marker"));
  ASSERT_NE(copy, nullptr);
  copy->AddSprite();
  // AddScript takes ownership through the unique_ptr and returns the general script type, so the
  // cast brings back the Keeper. The pointer is good only as long as the copy is.
  auto* peer = static_cast<Keeper*>(&copy->AddScript(std::make_unique<Keeper>()));
  GameObject* stays = t->CreateObject("Stays");
  keeper->Single = keeper->undeclared = copy;
  keeper->Stays = stays;
  // The copy sits between two entries for another object, so the later check can tell a null put
  // in its place from an entry that was erased.
  keeper->List = {stays, copy, stays};
  keeper->Picture = copy->sprite();
  keeper->Peer = peer;
  keeper->Ref = copy;
  // A reference in the other direction, from a script that is about to go to an object that stays.
  // Removing the copy has to cope with this field as well.
  peer->Single = keeper->gameObject();
  t.Frame();
  // A frame without a removal must leave the fields as they are; this is the baseline for the
  // nulls that follow.
  EXPECT_EQ(keeper->Single, copy);

  Destroy(copy);
  EXPECT_EQ(keeper->Ref.Get(), nullptr);  // a ref reads null at once
  EXPECT_EQ(keeper->Single, copy);        // a pointer until the object really goes
  t.Frame();
  EXPECT_EQ(keeper->Single, nullptr);
  // The length stays 3: the removed object's entry becomes null and its neighbours keep their
  // indexes. Code that walks such a list has to skip nulls.
  EXPECT_THAT(keeper->List, ElementsAre(stays, nullptr, stays));
  EXPECT_EQ(keeper->Picture, nullptr);
  EXPECT_EQ(keeper->Peer, nullptr);
  EXPECT_EQ(keeper->Stays, stays);
  EXPECT_EQ(keeper->undeclared, copy);  // only what Bind declares is looked after

  // A kept script forgets the scene it leaves.
  DontDestroyOnLoad(keeper->gameObject());
  // The same scene is loaded again, so a new "marker" exists afterwards. The field is nevertheless
  // null, because it belonged to the old object and is not matched up by id.
  keeper->Single = t->FindById("marker");
  t->LoadSceneNow(1);
  EXPECT_EQ(keeper->Single, nullptr);
  // Stays was an ordinary object of the old scene, so both of its entries are cleared now, next to
  // the one that was null already.
  EXPECT_THAT(keeper->List, ElementsAre(nullptr, nullptr, nullptr));
}

TEST(ObjectRefTest, ReadsNullOnceRemovedEvenWhenANewObjectTakesItsSlot) {
  TestEngine t;
  GameObject* a = t->CreateObject("A");
  const ObjectRef ref(a);
  EXPECT_EQ(ref.Get(), a);
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref, ObjectRef(a));
  Destroy(a);
  EXPECT_EQ(ref.Get(), nullptr);
  t.Frame();
  GameObject* b = t->CreateObject("B");
  // Asserted, not just expected: if B sat in another slot, the null below would prove nothing
  // about reuse.
  ASSERT_EQ(b->handle().slot, ref.handle().slot);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_FALSE(ref);
  // The two refs share a slot number and still differ, so a ref to a removed object does not
  // compare equal to its successor.
  EXPECT_NE(ObjectRef(b), ref);
  EXPECT_EQ(ObjectRef(b)->name(), "B");
  EXPECT_EQ(ObjectRef(nullptr), ObjectRef());
  EXPECT_EQ(ObjectRef().Get(), nullptr);
}

TEST(EngineFrameTest, SceneLoadWaitsForTheEndOfTheFrameAndKeptObjectsRunOn) {
  TestEngine t;  // first.json, then second.json holds "marker"
  std::vector<std::string> log;
  int ticks = 0;
  auto* keeper = t.AddScripted<Recorder>("Keeper");
  // Only the parent is marked as kept below; the child has to survive the load through its parent
  // and stay attached to it.
  GameObject* keptChild = t->CreateObject("KeptChild", keeper->gameObject());
  keeper->onStart = [&](Recorder& r) {
    DontDestroyOnLoad(r.gameObject());
    r.StartCoroutine(CountFrames(&ticks));
  };
  auto* loader = t.AddScripted<Recorder>("Loader");
  loader->onUpdate = [&](Recorder&) {
    // Asks for the load in the middle of frame 3. Late comes after Loader in scene order, so its
    // "Update@3" in the log shows that the rest of the frame still ran in the old scene.
    if (FrameNow() == 3) SceneManager::LoadScene(1);
  };
  auto* late = t.AddScripted<Recorder>("Late");
  late->shared = &log;
  const ObjectHandle lateHandle = late->gameObject()->handle();

  t.Frames(3);
  EXPECT_EQ(t->ActiveSceneIndex(), 1);
  EXPECT_FALSE(t->SceneLoadPending());
  EXPECT_THAT(log, ElementsAre("Late.Start@1", "Late.Update@1", "Late.Update@2", "Late.Update@3"));
  EXPECT_EQ(t->Resolve(lateHandle), nullptr);
  EXPECT_NE(t->FindById("marker"), nullptr);

  const auto all = t->AllObjects();
  ASSERT_TRUE(Contains(all, keeper->gameObject()));
  EXPECT_TRUE(Contains(all, keptChild));
  EXPECT_EQ(keptChild->parent(), keeper->gameObject());
  // Compares a difference instead of a total, so the test does not depend on whether the
  // coroutine's first count falls in the frame that started it.
  const int before = ticks;
  t.Frames(4);
  EXPECT_EQ(ticks, before + 4);
  EXPECT_THAT(Only(keeper->events, "Start"), ElementsAre("Start@1"));
  // Three updates before the load and four after it. A kept script misses no frame through the
  // change of scene, the loading frame included.
  EXPECT_EQ(Only(keeper->events, "Update").size(), 7u);
}

// --- buttons and touch catchers --------------------------------------------------------------

// A 2 x 1 button at the origin: its area is x in [-1, 1], y in [-0.5, 0.5].
class ButtonFixture {
 protected:
  ButtonFixture() {
    button_ = t_->CreateObject("Button");
    button_->AddSprite().size = {2, 1};
    button_->AddButton().onClick = [this] { ++clicks_; };
  }
  // Press, Move and Release run a frame apiece, so a gesture with n moves takes n + 2 frames.
  void Gesture(Vec2 press, const std::vector<Vec2>& moves, Vec2 release) {
    t_.Press(press);
    for (Vec2 m : moves) t_.Move(m);
    t_.Release(release);
  }
  TestEngine t_;
  GameObject* button_ = nullptr;
  int clicks_ = 0;
};

struct GestureCase {
  const char* name;
  Vec2 press;
  std::vector<Vec2> moves;
  Vec2 release;
  int clicks;
  bool interactable = true, active = true;
};
// GoogleTest finds this by its argument type and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

// ButtonFixture does not derive from a test class itself. That lets it be combined with
// TestWithParam here and with a plain Test further down, without inheriting Test twice.
class ButtonTest : public ButtonFixture, public ::testing::TestWithParam<GestureCase> {};

TEST_P(ButtonTest, ClickIsAPressAndAReleaseInside) {
  const GestureCase& c = GetParam();
  button_->button()->interactable = c.interactable;
  button_->SetActive(c.active);
  t_.Press(c.press);
  for (Vec2 m : c.moves) t_.Move(m);
  t_.Release(c.release);
  EXPECT_EQ(clicks_, c.clicks);
  // Holds for every case, clicked or not: a release outside must also let the button go.
  EXPECT_FALSE(button_->button()->pressed);
  // Two idle frames more, to catch a click that comes late or is delivered a second time.
  t_.Frames(2);
  EXPECT_EQ(clicks_, c.clicks);
}

// The area includes its border: a press at (1, 0.5) and a release at (-1, -0.5) hit opposite
// corners and click, while x = 1.02 already misses. OutAndBackIn clicks because the places of
// press and release decide, not the way between them.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonTest,
    ::testing::Values(GestureCase{"PressAndReleaseInside", {0, 0}, {{0.3f, 0.1f}}, {0.5f, 0.2f}, 1},
                      GestureCase{"OnTheCorner", {1, 0.5f}, {}, {-1, -0.5f}, 1},
                      GestureCase{"ReleaseOutside", {0, 0}, {{3, 0}}, {3, 0}, 0},
                      GestureCase{"JustOutsideTheEdge", {0, 0}, {}, {1.02f, 0}, 0},
                      GestureCase{"PressOutsideReleaseInside", {3, 0}, {{0, 0}}, {0, 0}, 0},
                      GestureCase{"OutAndBackIn", {0, 0}, {{3, 0}, {0.2f, 0}}, {0.2f, 0}, 1},
                      GestureCase{"NotInteractable", {0, 0}, {}, {0, 0}, 0, false},
                      GestureCase{"Hidden", {0, 0}, {}, {0, 0}, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ButtonFrameTest : public ButtonFixture, public ::testing::Test {};

TEST_F(ButtonFrameTest, ButtonShowsItsPressWhileHeld) {
  t_.Press({0, 0});
  EXPECT_TRUE(button_->button()->pressed);
  // The pointer is now well outside, yet the button remains pressed. The flag means that this
  // button holds the press, not that the pointer is over it.
  t_.Move({3, 0});
  t_.Frame();
  EXPECT_TRUE(button_->button()->pressed);
  t_.Release({3, 0});
  EXPECT_FALSE(button_->button()->pressed);
}

TEST_F(ButtonFrameTest, TapWhosePressAndReleaseArriveInOneFrameClicksOnTheNext) {
  // A quick tap, or a mouse click from a test driver, can reach the engine within one frame: the
  // press is this frame's, the release the next one's.
  t_.Frame({t_.Pointer(InputEvent::Type::PointerDown, {0, 0}), t_.Pointer(InputEvent::Type::PointerUp, {0, 0})});
  EXPECT_EQ(clicks_, 0);
  EXPECT_TRUE(button_->button()->pressed);
  t_.Frame();
  EXPECT_EQ(clicks_, 1);
  EXPECT_FALSE(button_->button()->pressed);
  // The release was delivered in this second frame although that frame had no input of its own, so
  // it must have been carried over and not dropped.
  EXPECT_FALSE(t_->PointerHeld());
  t_.Frames(2);
  EXPECT_EQ(clicks_, 1);
  // An ordinary tap afterwards gives exactly one more click, so nothing of the earlier burst was
  // left waiting.
  Gesture({0, 0}, {}, {0, 0});
  EXPECT_EQ(clicks_, 2);
}

// Touches that a slow frame brings together reach the game one press or release a frame, in
// order: what each frame then sees of the primary pointer.
struct QueuedCase {
  const char* name;
  bool heldBefore;                                        // the finger is already down at (0, 0)
  std::vector<std::pair<InputEvent::Type, Vec2>> events;  // all in one frame
  std::vector<std::string> frames;                        // per frame: "down x y", "held x y", "up x y", "-" (nothing)
};
void PrintTo(const QueuedCase& c, std::ostream* os) { *os << c.name; }

// Each case is combined with two frame lengths. What a frame sees must depend on the order of the
// events and not on how long the frame lasts.
class InputQueueTest : public ::testing::TestWithParam<std::tuple<QueuedCase, double>> {};

TEST_P(InputQueueTest, EveryTapDragAndReleaseReachesTheGameInOrder) {
  const auto& [c, dt] = GetParam();
  TestEngine t;
  // This press gets a frame of its own before the burst and is not recorded, so "frames" starts
  // with the first frame after it.
  if (c.heldBefore) t.Frame({t.Pointer(InputEvent::Type::PointerDown, {0, 0})}, dt);
  std::vector<InputEvent> burst;
  for (const auto& [type, at] : c.events) burst.push_back(t.Pointer(type, at));
  std::vector<std::string> seen;
  for (size_t f = 0; f < c.frames.size(); ++f) {
    // The whole burst goes into the first frame; the later ones are empty and show how the waiting
    // events are handed out. The length of the expected list decides how many frames are run.
    t.Frame(f == 0 ? burst : std::vector<InputEvent>{}, dt);
    const Vec3 p = t->ScreenToWorld(t->PointerScreen());
    char where[40];
    // Rounds to whole units, which hides the small error of going from world to screen and back.
    // The cases therefore use whole numbers only.
    std::snprintf(where, sizeof where, " %.0f %.0f", p.x, p.y);
    // Press and release are asked for before held, so a frame with one of them is named after it
    // even if the pointer also counts as held.
    seen.push_back(t->PointerDown()   ? std::string("down") + where
                   : t->PointerUp()   ? std::string("up") + where
                   : t->PointerHeld() ? std::string("held") + where
                                      : std::string("-"));
  }
  EXPECT_EQ(seen, c.frames);
}

using T = InputEvent::Type;
// In DragShorterThanAFrame the press takes frame 1. Both moves then fall into frame 2, which sees
// only the last place, (3, 1), and the release waits for frame 3. ReleaseAndTheNextPress ends in
// "held -2 -2" because the second press has no release.
INSTANTIATE_TEST_SUITE_P(
    Bursts, InputQueueTest,
    ::testing::Combine(
        ::testing::Values(
            QueuedCase{"TapShorterThanAFrame",
                       false,
                       {{T::PointerDown, {1, 1}}, {T::PointerUp, {1, 1}}},
                       {"down 1 1", "up 1 1", "-"}},
            QueuedCase{
                "DragShorterThanAFrame",
                false,
                {{T::PointerDown, {1, 1}}, {T::PointerMove, {2, 1}}, {T::PointerMove, {3, 1}}, {T::PointerUp, {3, 1}}},
                {"down 1 1", "held 3 1", "up 3 1", "-"}},
            QueuedCase{"ReleaseAndTheNextPress",
                       true,
                       {{T::PointerUp, {2, 2}}, {T::PointerDown, {-2, -2}}},
                       {"up 2 2", "down -2 -2", "held -2 -2"}},
            QueuedCase{
                "TwoTapsInOneFrame",
                false,
                {{T::PointerDown, {1, 0}}, {T::PointerUp, {1, 0}}, {T::PointerDown, {4, 0}}, {T::PointerUp, {4, 0}}},
                {"down 1 0", "up 1 0", "down 4 0", "up 4 0", "-"}},
            QueuedCase{"MovesThenReleaseWhileHeld",
                       true,
                       {{T::PointerMove, {3, 3}}, {T::PointerUp, {3, 3}}},
                       {"held 3 3", "up 3 3", "-"}}),
        ::testing::Values(1.0 / 20, 1.0 / 60)),
    [](const auto& info) {
      // 1/20 is 0.05 and lies above the 0.03 limit, 1/60 is about 0.017 and lies below. The suffix
      // keeps the two runs of a case apart, since test names must be unique.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) > 0.03 ? "At20Hz" : "At60Hz");
    });

struct CatcherCase {
  const char* name;
  bool fullScreen;
  const char* layer;  // of the catcher's sprite; null: no sprite
  Vec2 at;            // where a small catcher sits
  bool catches = true, active = true;
  // The default of 0 is the case where the cover takes the touch. The cases that expect 1 are
  // those where the button must still get it.
  int clicks = 0;
};
void PrintTo(const CatcherCase& c, std::ostream* os) { *os << c.name; }

class TouchCatcherTest : public ButtonFixture, public ::testing::TestWithParam<CatcherCase> {};

TEST_P(TouchCatcherTest, ImageAboveAButtonTakesItsTouches) {
  const CatcherCase& c = GetParam();
  GameObject* cover = t_->CreateObject("Cover");
  UiImage& image = cover->AddImage();
  image.fullScreen = c.fullScreen;
  image.catchTouches = c.catches;
  if (c.layer) cover->AddSprite().SetLayer(c.layer);
  cover->SetPosition(c.at);
  cover->SetActive(c.active);
  Gesture({0, 0}, {}, {0, 0});
  EXPECT_EQ(clicks_, c.clicks);
}

// The covers that let the tap through fail on one point at a time: drawn below the button, not
// catching, inactive, or small and placed elsewhere.
INSTANTIATE_TEST_SUITE_P(Covers, TouchCatcherTest,
                         ::testing::Values(CatcherCase{"FullScreenAbove", true, "Overlay", {}},
                                           CatcherCase{"FullScreenWithoutSprite", true, nullptr, {}},
                                           CatcherCase{"FullScreenBelow", true, "Background", {}, true, true, 1},
                                           CatcherCase{"NotCatching", true, "Overlay", {}, false, true, 1},
                                           CatcherCase{"Hidden", true, "Overlay", {}, true, false, 1},
                                           CatcherCase{"SmallOverTheButton", false, "Overlay", {0.4f, 0}},
                                           CatcherCase{"SmallElsewhere", false, "Overlay", {5, 0}, true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- physics -----------------------------------------------------------------------------

struct OverlapCase {
  const char* name;
  bool padTrigger, ballTrigger;
  const char* event;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// A ball falls from 2 units up through a flat pad at the origin; they overlap for many frames.
TEST_P(OverlapTest, BeginOverlapIsReportedOnceToBothWithTheOtherObject) {
  const OverlapCase& c = GetParam();
  TestEngine t;
  auto* pad = t.AddScripted<Recorder>("Pad");
  pad->gameObject()->SetTag("Pad");
  Collider& padCollider = pad->gameObject()->AddCollider();
  padCollider.size = {4, 0.5f};
  padCollider.isTrigger = c.padTrigger;
  auto* ball = t.AddScripted<Recorder>("Ball");
  GameObject* b = ball->gameObject();
  b->SetTag("Ball");
  b->SetPosition({0, 2, 0});
  b->AddCollider().size = {0.5f, 0.5f};
  b->collider()->isTrigger = c.ballTrigger;
  b->AddBody().dynamic = true;
  int overlapFrames = 0;
  // Sixty frames make one second, in which the ball falls about 4.9 units, from 2 to roughly -2.9.
  // The half heights add up to 0.25 + 0.25, so the two overlap while the ball is between 0.5 and
  // -0.5, about a sixth of a second.
  for (int i = 0; i < 60; ++i) {
    t.Frame();
    overlapFrames += b->ColliderBounds().Intersects(pad->gameObject()->ColliderBounds());
  }
  ASSERT_LT(b->position().y, -1);  // it fell through
  // Without several frames of overlap, a single event would not show that repeats are held back.
  ASSERT_GT(overlapFrames, 3);
  const std::string prefix = std::string(c.event) + ":";
  const auto padEvents = Only(pad->events, prefix), ballEvents = Only(ball->events, prefix);
  ASSERT_EQ(padEvents.size(), 1u);
  ASSERT_EQ(ballEvents.size(), 1u);
  // Cuts the event at its "@": the front part must name the other object's tag. The rest, compared
  // further down, shows that both sides were told in the same frame.
  EXPECT_EQ(padEvents[0].substr(0, padEvents[0].find('@')), prefix + "Ball");
  EXPECT_EQ(ballEvents[0].substr(0, ballEvents[0].find('@')), prefix + "Pad");
  EXPECT_EQ(padEvents[0].substr(padEvents[0].find('@')), ballEvents[0].substr(ballEvents[0].find('@')));
  // Counts both kinds together, so an overlap reported as a trigger and also as a collision would
  // fail.
  EXPECT_EQ(Only(pad->events, "TriggerEnter").size() + Only(pad->events, "CollisionEnter").size(), 1u);
}

// One trigger of the two is enough to make it a trigger event, whichever side it is on. Two solid
// colliders report a collision, but the ball falls through there as well: the overlap is reported
// and not resolved.
INSTANTIATE_TEST_SUITE_P(Kinds, OverlapTest,
                         ::testing::Values(OverlapCase{"TriggerPad", true, false, "TriggerEnter"},
                                           OverlapCase{"TriggerBall", false, true, "TriggerEnter"},
                                           OverlapCase{"BothSolid", false, false, "CollisionEnter"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTest, DynamicBodiesFallOrRiseWithANegativeScaleAndStaticOnesStay) {
  TestEngine t;
  GameObject* faller = t->CreateObject("Faller");
  GameObject* riser = t->CreateObject("Riser");
  GameObject* still = t->CreateObject("Still");
  faller->AddBody().dynamic = true;
  Body& rise = riser->AddBody();
  rise.dynamic = true;
  rise.gravityScale = -0.5f;
  // A body that is not marked dynamic gets no gravity, so having a body is not by itself enough to
  // fall.
  still->AddBody();
  t.Frames(60);
  // Half of g t^2 after one second, give or take the step.
  EXPECT_NEAR(faller->position().y, -4.9f, 0.15f);
  // The scale of -0.5 turns the fall of 4.9 units into half that distance upwards, 2.45.
  EXPECT_NEAR(riser->position().y, 2.45f, 0.1f);
  EXPECT_GT(riser->body()->velocity.y, 0);
  EXPECT_FLOAT_EQ(still->position().y, 0);
  const float y = riser->position().y;
  // The riser still has upward speed at this point, so only the stopped time can keep it in place
  // for the ten frames.
  t->SetTimeScale(0);
  t.Frames(10);
  EXPECT_FLOAT_EQ(riser->position().y, y);
}

TEST(PhysicsTest, NewObjectInTheSlotOfARemovedOneGetsItsOwnBeginOverlap) {
  // The pad collects what touches it; the next item appears at the same spot a frame later and
  // takes the slot the collected one left.
  TestEngine t;
  auto* pad = t.AddScripted<Recorder>("Pad");
  // No collider in this test sets isTrigger, yet the events expected are TriggerEnter: a collider
  // is a trigger unless told otherwise.
  pad->gameObject()->AddCollider().size = {2, 2};
  pad->gameObject()->AddBody();
  pad->onTrigger = [](Recorder&, GameObject* other) { Destroy(other); };
  auto makeItem = [&](const char* tag) {
    GameObject* item = t->CreateObject("Item");
    item->SetTag(tag);
    item->AddCollider();
    return item;
  };
  const ObjectHandle first = makeItem("First")->handle();
  t.Frame();
  EXPECT_EQ(t->Resolve(first), nullptr);
  const ObjectHandle second = makeItem("Second")->handle();
  // The case under test needs the same slot; in a different one the second event would come
  // anyway.
  ASSERT_EQ(second.slot, first.slot);
  t.Frame();
  // The items overlap the pad in consecutive frames from the same slot. If contacts were
  // remembered by slot alone, Second would look like the contact that began in frame 1 and get no
  // event.
  EXPECT_THAT(Only(pad->events, "TriggerEnter"), ElementsAre("TriggerEnter:First@1", "TriggerEnter:Second@2"));
}

// --- pointer -------------------------------------------------------------------------------

TEST_F(ButtonFrameTest, WithMultiTouchOffASecondFingerIsIgnoredWhileTheFirstIsHeld) {
  using Type = InputEvent::Type;
  t_->SetMultiTouch(false);
  // The first finger goes down away from the button, so a click or press seen below could come
  // only from the second finger.
  t_.Press({5, 3}, 0);
  EXPECT_TRUE(t_->PointerDown());
  t_.Press({0, 0}, 1);
  EXPECT_FALSE(t_->PointerDown());
  EXPECT_FALSE(button_->button()->pressed);
  // The ignored finger must not shift the pointer either: the position read next is still the
  // first finger's (5, 3).
  t_.Move({0.5f, 0}, 1);
  const Vec3 at = t_->ScreenToWorld(t_->PointerScreen());
  EXPECT_NEAR(at.x, 5, 1e-4f);
  EXPECT_NEAR(at.y, 3, 1e-4f);
  t_.Release({0, 0}, 1);
  EXPECT_FALSE(t_->PointerUp());
  EXPECT_TRUE(t_->PointerHeld());
  EXPECT_EQ(clicks_, 0);
  t_.Release({5, 3}, 0);
  EXPECT_TRUE(t_->PointerUp());
  EXPECT_FALSE(t_->PointerHeld());

  // Once the first finger is up, any finger is the primary one.
  t_.Frame({t_.Pointer(Type::PointerDown, {0, 0}, 1)});
  t_.Frame({t_.Pointer(Type::PointerUp, {0, 0}, 1)});
  EXPECT_EQ(clicks_, 1);
}

TEST(PointerTest, ColliderThatTookThePressGetsTheDragsAndTheRelease) {
  TestEngine t;
  auto* a = t.AddScripted<Recorder>("A");
  a->gameObject()->SetPosition({-2, 0, 0});
  a->gameObject()->AddCollider();
  auto* b = t.AddScripted<Recorder>("B");
  b->gameObject()->SetPosition({2, 0, 0});
  b->gameObject()->AddCollider();
  // Below A in drawing order, though later in the scene: the press is A's.
  auto* under = t.AddScripted<Recorder>("Under");
  under->gameObject()->SetPosition({-2, 0, 0});
  under->gameObject()->AddCollider();
  under->gameObject()->AddSprite().SetLayer("Background");
  a->gameObject()->AddSprite();

  // The press is frame 1, the two moves 2 and 3, the idle frame 4 and the release 5. A gets a drag
  // in frame 4 though nothing moved, and none in the press frame itself.
  t.Press({-2, 0});
  t.Move({0, 0});
  t.Move({2, 0});
  t.Frame();
  t.Release({2, 0});
  // No collider took this press, so passing over B and letting go there sends B nothing: the
  // receiver is chosen at the press.
  t.Press({0, 3});  // on nothing
  t.Move({2, 0});
  t.Release({2, 0});
  EXPECT_THAT(Only(a->events, "Mouse"), ElementsAre("MouseDrag@2", "MouseDrag@3", "MouseDrag@4", "MouseUp@5"));
  EXPECT_THAT(Only(b->events, "Mouse"), IsEmpty());
  EXPECT_THAT(Only(under->events, "Mouse"), IsEmpty());
}

// --- scroll views --------------------------------------------------------------------------

// A horizontal scroll view across the middle of the screen; its content starts at the origin.
class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = t_.AddScripted<Recorder>("View");
    content_ = t_->CreateObject("Content");
    ScrollView& sv = view_->gameObject()->AddScrollView();
    sv.size = {15, 4};
    // The content is linked by this pointer and is not a child of the view, so scrolling moves it
    // while the view stays where it is.
    sv.content = content_;
  }
  ScrollView& View() { return *view_->gameObject()->scrollView(); }
  TestEngine t_;
  Recorder* view_ = nullptr;
  GameObject* content_ = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentWithEventsAndItCoastsAfterRelease) {
  t_.Press({0, 0});     // frame 1
  t_.Move({-0.1f, 0});  // 2: not far enough to be a drag
  EXPECT_THAT(Only(view_->events, "BeginDrag"), IsEmpty());
  t_.Move({-0.5f, 0.3f});                             // 3: the drag begins here
  t_.Move({-1.0f, 0.6f});                             // 4
  t_.Move({-1.5f, 0.6f});                             // 5
  // The drag began with the finger at -0.5, so at -1.5 the content has moved by -1.0. The first
  // half unit, spent on getting past the drag threshold, is not made up.
  EXPECT_NEAR(content_->position().x, -1.0f, 1e-4f);  // the finger's way since the drag began
  EXPECT_FLOAT_EQ(content_->position().y, 0);         // a horizontal view ignores the rest
  t_.Release({-1.5f, 0.6f});                          // 6
  EXPECT_THAT(Only(view_->events, "BeginDrag"), ElementsAre("BeginDrag@3"));
  EXPECT_THAT(Only(view_->events, "Drag"), ElementsAre("Drag@3", "Drag@4", "Drag@5"));
  EXPECT_THAT(Only(view_->events, "EndDrag"), ElementsAre("EndDrag@6"));

  const float atRelease = content_->position().x;
  // Already beyond -1.0 in the release frame, so coasting starts there and not one frame later.
  EXPECT_LT(atRelease, -1.0f);
  t_.Frames(10);
  const float coasting = content_->position().x;
  EXPECT_LT(coasting, atRelease);
  // About ten seconds, long enough for the coasting to die out. The comparison after ten further
  // frames then demands a real stop and not an ever slower creep.
  t_.Frames(600);
  const float rest = content_->position().x;
  EXPECT_LT(rest, coasting);
  t_.Frames(10);
  EXPECT_FLOAT_EQ(content_->position().x, rest);
}

TEST_F(ScrollTest, TapOnAButtonInsideClicksADragFromItScrollsInstead) {
  // Switched off so that the final place depends on the finger alone and can be checked exactly.
  View().inertia = false;
  GameObject* button = t_->CreateObject("Button", content_);
  button->AddSprite().size = {2, 1};
  int clicks = 0;
  button->AddButton().onClick = [&] { ++clicks; };

  t_.Press({0, 0});
  t_.Release({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(Only(view_->events, "BeginDrag"), IsEmpty());

  t_.Press({0, 0});
  t_.Move({-1, 0});
  // The view takes the gesture over as soon as the drag begins, and the button loses its press at
  // once instead of at the release.
  EXPECT_FALSE(button->button()->pressed);
  // The drag began at -1, so coming back to -0.5 moves the content by +0.5, although the finger
  // ends up left of where it was pressed.
  t_.Move({-0.5f, 0});
  t_.Release({-0.5f, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(content_->position().x, 0.5f, 1e-4f);
  t_.Frames(10);
  EXPECT_NEAR(content_->position().x, 0.5f, 1e-4f);  // no inertia: it stops with the finger
}

// A popup over the carousel: a drag that starts on its button does not scroll the view behind.
TEST_F(ScrollTest, ADragFromAControlAboveTheViewLeavesItStill) {
  GameObject* popup = t_->CreateObject("PopupButton");
  popup->AddSprite().size = {3, 1};
  // The popup belongs neither to the view nor to its content, and this layer draws it above them.
  // That separates it from the button in the test before, whose drag the view does take.
  popup->sprite()->layer = DrawLayer::Overlay;
  int clicks = 0;
  popup->AddButton().onClick = [&] { ++clicks; };
  t_.Press({0, 0});
  t_.Move({-2, 0});
  t_.Move({-4, 0});
  t_.Release({-4, 0});
  EXPECT_FLOAT_EQ(content_->position().x, 0);
  EXPECT_THAT(Only(view_->events, "BeginDrag"), IsEmpty());
  t_.Press({0, 0});
  t_.Release({0, 0});
  // A total of 1 also covers the drag above: letting go at -4, outside the button, did not click.
  EXPECT_EQ(clicks, 1) << "the popup's button still works";
}

// The scene's background is the colour each frame clears to, opaque whatever alpha the file
// gives, until a scene with another background replaces it; a colour may be written as numbers.
TEST(BackgroundTest, EachFrameClearsToTheLoadedScenesBackground) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tl-background-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "build.json") << R"({"scenes": ["red.json", "green.json", "blue.json"]})";
  std::ofstream(dir / "red.json") << R"({"background": "#ff3300", "objects": []})";
  std::ofstream(dir / "green.json") << R"({"background": "#00cc6680", "objects": []})";
  std::ofstream(dir / "blue.json") << R"({"background": [0, 0, 1, 0.5], "objects": []})";
  ScriptRegistry registry;
  Settings settings(MakeMemoryStorage());
  auto audio = MakeSilentAudio();
  Engine engine(EngineConfig{dir.string(), "", TL_SOURCE_ASSETS "/particles", false}, registry, settings, *audio);
  CountingBackend backend;
  Canvas canvas(&backend, (dir / "art").string(), "/nonexistent.ttf");
  auto expectClear = [&](Color want) {
    const Color got = canvas.List().clearColor;
    EXPECT_FLOAT_EQ(got.r, want.r);
    EXPECT_FLOAT_EQ(got.g, want.g);
    EXPECT_FLOAT_EQ(got.b, want.b);
    EXPECT_FLOAT_EQ(got.a, want.a);
  };
  engine.LoadSceneNow(0);
  for (int frame = 0; frame < 2; ++frame) {
    engine.Draw(canvas);
    expectClear({1, 0x33 / 255.0f, 0, 1});
  }
  engine.LoadSceneNow(1);
  engine.Draw(canvas);
  expectClear({0, 0xcc / 255.0f, 0x66 / 255.0f, 1});
  engine.LoadSceneNow(2);
  engine.Draw(canvas);
  expectClear({0, 0, 1, 1});
  std::filesystem::remove_all(dir);
}

// A sliced card: a small picture drawn in nine pieces whose corners keep their world size at any
// card size, and whose opaque middle, across the pieces, hides what lies wholly under it.
TEST(SlicedSpriteTest, NinePiecesKeepTheirBordersAndTheMiddleHidesWhatIsUnder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tl-sliced-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "art");
  std::vector<uint8_t> px(256 * 256 * 4, 255);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (std::min(x, 255 - x) + std::min(y, 255 - y) < 12) px[(y * 256 + x) * 4 + 3] = 0;  // cut corners
  ASSERT_TRUE(stbi_write_png((dir / "art" / "card.png").string().c_str(), 256, 256, 4, px.data(), 256 * 4));
  ASSERT_TRUE(stbi_write_png((dir / "art" / "item.png").string().c_str(), 16, 16, 4, px.data(), 256 * 4));
  std::ofstream(dir / "build.json") << R"({"scenes": ["scene.json"]})";
  std::ofstream(dir / "scene.json") << R"({"objects": [
    {"id": "under", "pos": [0, 0], "sprite": {"image": "item", "size": [2, 2], "order": 0}},
    {"id": "edge", "pos": [5.5, 0], "sprite": {"image": "item", "size": [2, 2], "order": 0}},
    {"id": "card", "pos": [0, 0], "sprite": {"image": "card", "size": [12, 8], "order": 1,
      "slice": {"border": [1, 1, 1, 1], "uv": [0.25, 0.25, 0.75, 0.75]}}}]})";
  ScriptRegistry registry;
  Settings settings(MakeMemoryStorage());
  auto audio = MakeSilentAudio();
  Engine engine(EngineConfig{dir.string(), "", TL_SOURCE_ASSETS "/particles", false}, registry, settings, *audio);
  engine.LoadSceneNow(0);
  engine.SetScreenSize(1500, 1000);
  CountingBackend backend;
  Canvas canvas(&backend, (dir / "art").string(), "/nonexistent.ttf");
  engine.Draw(canvas);
  std::filesystem::remove_all(dir);

  // The item in the middle is gone; the one reaching past the card's edge stays (what shows of
  // it), then the pieces.
  const DrawList& list = canvas.List();
  ASSERT_EQ(list.QuadCount(), 10u);
  const auto& v = list.Vertices();
  // The item over the edge keeps the part of it beyond the card's opaque middle.
  EXPECT_GT(v[0].x, 4.5f) << "the item over the edge";
  EXPECT_FLOAT_EQ(v[1].x, 6.5f) << "the item over the edge";
  // Top-left piece: 1 x 1 world units at the card's corner, the picture's top-left quarter.
  EXPECT_FLOAT_EQ(v[4].x, -6.0f);
  EXPECT_FLOAT_EQ(v[4].y, 4.0f);
  EXPECT_FLOAT_EQ(v[5].x, -5.0f);
  EXPECT_FLOAT_EQ(v[6].y, 3.0f);
  EXPECT_FLOAT_EQ(v[5].u, 0.25f);
  // The middle piece stretches over the rest: 10 x 6 units, the picture's middle half.
  const size_t mid = 4 + 4 * 4;
  EXPECT_FLOAT_EQ(v[mid + 1].x - v[mid].x, 10.0f);
  EXPECT_FLOAT_EQ(v[mid].y - v[mid + 2].y, 6.0f);
  EXPECT_FLOAT_EQ(v[mid].u, 0.25f);
  EXPECT_FLOAT_EQ(v[mid + 1].u, 0.75f);
}

}  // namespace
}  // namespace tl
