// The walkthrough fixture: opening, the pointer with its recording, step windows of the call log,
// the hint check, and the replay of the kept script through the program.
#include "play/walkthrough.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/game_controller.h"
#include "platform/core/call_log.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shell/scenes.h"
#include "support/engine_fixture.h"
#include "support/experiments.h"
#include "support/files.h"

// Plays one scene inside a Game object and, when the scene was opened directly, writes each
// pointer event down as a timed script line. Opening must come first, since it decides whether
// anything is recorded. Steps cut the game's call log into named slices, and failed lookups or
// waits throw, so a test ends at the first thing that is not there. At the end the recording is
// compared with the kept script, and the chosen script file is run by a separate process whose
// state dump is compared with the state here. Experiments build their three standard plays on
// these parts and are found through a registry keyed by folder.
extern char** environ;

namespace tl {

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages
// in place of its plain container printing, which would lose the step's name.
void PrintTo(const StepCalls& calls, std::ostream* os) {
  *os << "the calls of step \"" << calls.step << "\": {";
  // Two calls print as { "A 1", "B" } and none as {}; the separator depends on i, so the first
  // entry gets no comma.
  for (size_t i = 0; i < calls.size(); ++i) *os << (i ? ", \"" : " \"") << calls[i] << "\"";
  *os << (calls.empty() ? "}" : " }");
}

// The object must have a sprite. The point is taken into the sprite's local space, clamped to the
// rectangle there and taken back, so rotation and scale are respected and the result is in world
// units. For a point inside, the clamp changes nothing and the result is zero up to float
// rounding.
float OffSprite(const GameObject& o, Vec2 p) {
  const Sprite& s = *o.sprite();
  Affine2 toLocal;
  // A transform that cannot be inverted, such as one with zero scale, has no drawn area, so the
  // object counts as infinitely far away.
  if (!o.LocalToWorld().Invert(toLocal)) return INFINITY;
  const Vec2 q = toLocal.Apply(p);
  // The pivot is a fraction of the size and sits at the local origin: size 2 x 1 with pivot (0.5,
  // 0.5) spans (-1, -0.5) to (1, 0.5).
  const Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y},
      hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
  const Vec2 edge = o.LocalToWorld().Apply({std::clamp(q.x, lo.x, hi.x), std::clamp(q.y, lo.y, hi.y)});
  return std::hypot(edge.x - p.x, edge.y - p.y);
}

// Calls recorded without arguments are skipped, so the result can be shorter than the number of
// calls.
std::vector<std::string> FirstArgsOf(Game& game, const std::string& call) {
  std::vector<std::string> out;
  for (const CallRecord& r : game.calls().Records())
    if (r.call == call && !r.args.empty()) out.push_back(r.args.front());
  return out;
}

namespace {

// Where fresh scripts and state dumps go: the build folder of the tests.
std::string OutputDir() {
  std::filesystem::create_directories(TL_PLAY_OUTPUT_DIR);
  return TL_PLAY_OUTPUT_DIR;
}

// Runs the program with `args` and waits for it; false when it could not start or failed.
bool RunTinkerlab(const std::vector<std::string>& args, std::string& command) {
  // The array holds pointers into the strings of args, which must stay unchanged until the spawn
  // has returned.
  std::vector<char*> argv{const_cast<char*>(TL_TINKERLAB_BIN)};
  command = TL_TINKERLAB_BIN;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
    // The joined text is for failure messages and is not quoted; the process gets its arguments
    // separately through argv. It is complete before the spawn, so a failed start can be reported
    // too.
    command += " " + a;
  }
  // posix_spawn finds the end of the argument list by this null pointer.
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawn returns an error number directly, so anything but 0 means no child exists to wait
  // for. The child inherits this process's environment.
  if (posix_spawn(&pid, TL_TINKERLAB_BIN, nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A dump's entry; null when it has none.
nlohmann::json Entry(const nlohmann::json& j, const std::string& key) { return j.contains(key) ? j[key] : nullptr; }

// Lines "where: here X, replayed Y" for the first differences of two dumps, at most `limit`.
// Array entries that are objects with a path are named by it ("objects[Drone/Hub].position").
void Differences(const std::string& where, const nlohmann::json& here, const nlohmann::json& replayed,
                 std::vector<std::string>& out, size_t limit) {
  // This check also stops the recursion: once the shared list is full, the remaining branches
  // return at once.
  if (out.size() >= limit || here == replayed) return;
  if (here.is_object() && replayed.is_object()) {
    // The union of both key sets is walked, so a key found in just one dump is still reported,
    // with null on the other side.
    nlohmann::json keys = here;
    keys.update(replayed);
    for (auto it = keys.begin(); it != keys.end(); ++it)
      Differences(where + "." + it.key(), Entry(here, it.key()), Entry(replayed, it.key()), out, limit);
    return;
  }
  // The first element decides: a list of objects or arrays is compared entry by entry, while a
  // list of plain values, such as a position, is printed whole on one line. An empty list here is
  // printed whole as well.
  const bool nested = here.is_array() && replayed.is_array() && !here.empty() && here[0].is_structured();
  if (!nested) {
    out.push_back(where + ": here " + here.dump() + ", replayed " + replayed.dump());
    return;
  }
  if (here.size() != replayed.size())
    out.push_back(where + ": here " + std::to_string(here.size()) + " entries, replayed " +
                  std::to_string(replayed.size()));
  // After a difference in length the common front part is still compared, since it often shows
  // where the lists went apart.
  for (size_t i = 0; i < std::min(here.size(), replayed.size()); ++i) {
    const nlohmann::json& h = here[i];
    const std::string name = h.is_object() && h.contains("path") ? h["path"].get<std::string>() : std::to_string(i);
    // Entries are paired by index. Once the paths at one index differ, later pairs would compare
    // unrelated objects, so the comparison of this list ends here. Entries without a path on both
    // sides count as matching.
    if (h.is_object() && replayed[i].is_object() && h.value("path", "") != replayed[i].value("path", "")) {
      out.push_back(where + "[" + std::to_string(i) + "]: here " + h.value("path", "?") + ", replayed " +
                    replayed[i].value("path", "?") + " (the lists part from here on)");
      return;
    }
    Differences(where + "[" + name + "]", h, replayed[i], out, limit);
  }
}

// How far world point p lies from the drawn rectangle of o's sprite, in world units.
float DistanceToSprite(const GameObject& o, Vec2 p) {
  const Sprite& s = *o.sprite();
  const Affine2 toWorld = o.LocalToWorld();
  Affine2 toLocal;
  // With an infinite distance the object can neither pass the hint check nor be named as the
  // nearest.
  if (!toWorld.Invert(toLocal)) return INFINITY;
  const Vec2 q = toLocal.Apply(p), lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
  const Vec2 hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
  // Returning a literal 0 for inside points, edges included, lets the hint check compare with 0
  // exactly, free of rounding from the way back to world space.
  if (q.x >= lo.x && q.x <= hi.x && q.y >= lo.y && q.y <= hi.y) return 0;
  const Vec2 nearest = toWorld.Apply({std::clamp(q.x, lo.x, hi.x), std::clamp(q.y, lo.y, hi.y)});
  return std::hypot(nearest.x - p.x, nearest.y - p.y);
}

// The root counts as within itself; the walk goes up through the parents and ends at the top of
// the tree.
bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace

Walkthrough::Walkthrough(int scene, std::string name) : scene_(scene), name_(std::move(name)) {
  // Cleared before the game is made, so that a later check for warnings sees those of this run,
  // including its setup.
  Debug::Clear();
  game_ = std::make_unique<Game>(GameSetup{});
}

// Leaves sceneStart_ at -1, so the moves of such a run are not recorded and KeepScript() refuses
// it.
void Walkthrough::OpenThroughMenu() {
  game_->Start(1);
  game_->Frame();
  game_->engine().RequestSceneLoad(scene_);
  game_->Frames(2);
  if (game_->engine().ActiveSceneIndex() != scene_) Stop("scene " + std::to_string(scene_) + " did not open");
  if (!GameManager::Instance()) Stop("the menu made no services object");
}

void Walkthrough::OpenDirectly() {
  game_->Start(scene_);
  // Taken after the start, so that script times and the replay's frame count are measured from the
  // opened scene.
  sceneStart_ = game_->engine().FrameCount();
}

GameObject& Walkthrough::Object(const std::string& idOrPath) const {
  // Ids win over paths when a name would match both.
  GameObject* o = game_->engine().FindById(idOrPath);
  if (!o) o = game_->engine().FindByPath(idOrPath);
  if (!o) Stop("no object with the id or path \"" + idOrPath + "\"");
  return *o;
}

GameController& Walkthrough::Controller() const {
  GameController* gc = game_->engine().FindScript<GameController>();
  if (!gc) Stop("the scene has no GameController");
  return *gc;
}

// An event sent in the k-th frame of the scene is written half a frame before that frame's clock,
// so that the program, which sends every event due by the end of a frame, sends it in the same one.
void Walkthrough::Note(const char* verb, Vec2 p, bool withPoint) {
  if (sceneStart_ < 0) return;
  // The event goes into the coming frame, hence the + 1, and callers must note it before the game
  // advances. With no frame played since the start, k is 1 and the time 0.5 / 60 = 0.0083 s; after
  // 120 frames k is 121 and the time 2.0083 s.
  const int64_t k = game_->engine().FrameCount() - sceneStart_ + 1;
  char line[96];
  if (withPoint)
    std::snprintf(line, sizeof line, "%.4f %s %.3f %.3f\n", (k - 0.5) / 60.0, verb, p.x, p.y);
  else
    std::snprintf(line, sizeof line, "%.4f %s\n", (k - 0.5) / 60.0, verb);
  script_ += line;
}

void Walkthrough::Comment(const std::string& text) {
  if (sceneStart_ >= 0) script_ += "# " + text + "\n";
}

void Walkthrough::Press(Vec2 p) {
  Note("press", p);
  game_->Press(p.x, p.y);
  pointer_ = p;
}

void Walkthrough::Move(Vec2 p) {
  Note("move", p);
  game_->Move(p.x, p.y);
  pointer_ = p;
}

void Walkthrough::Release() {
  Note("release", pointer_, false);
  game_->Release();
}

void Walkthrough::Back() {
  Note("back", pointer_, false);
  game_->Back();
}

void Walkthrough::Tap(Vec2 p) {
  Press(p);
  Release();
}

void Walkthrough::Drag(Vec2 from, Vec2 to) {
  Press(from);
  Move(Vec2{(from.x + to.x) / 2, (from.y + to.y) / 2});
  Move(to);
  Release();
}

void Walkthrough::TapStepButton(int k) {
  const std::string id = "btn-" + std::to_string(k);
  // The wait is for the button to become visible; its object must already exist, because Shown()
  // stops the test on an unknown name.
  WaitUntil([&] { return Shown(id); }, 40, "step button " + id + " to show");
  Seconds(0.5);
  Comment("step button " + std::to_string(k));
  Tap(id);
  Seconds(1.2);
}

void Walkthrough::PlayAgain() {
  Tap("ending/again");
  WaitUntil([&] { return game_->engine().ActiveSceneIndex() == scene_; }, 10, "the experiment to open again");
}

void Walkthrough::WaitUntil(const std::function<bool()>& done, double seconds, const std::string& what) {
  // Adding 0.5 rounds to the nearest whole frame before the cast cuts off the fraction: 40 s gives
  // 2400 frames. The condition is tested once more after the last of them, before giving up.
  const int limit = static_cast<int>(seconds * 60 + 0.5);
  for (int n = 0; !done(); ++n) {
    if (n >= limit) {
      char waited[32];
      std::snprintf(waited, sizeof waited, "%g", seconds);
      Stop("waited " + std::string(waited) + " s for " + what + " in vain");
    }
    game_->Frame();
  }
}

void Walkthrough::Stop(const std::string& why) const {
  // The exception leaves the test body at once, so callers such as Object() can dereference their
  // pointer after the check.
  throw std::runtime_error(step_.empty() ? why : why + " (step \"" + step_ + "\")");
}

void Walkthrough::Step(const std::string& name, const std::function<void()>& play) {
  SCOPED_TRACE("step \"" + name + "\"");
  EXPECT_EQ(steps_.count(name), 0u) << "a second step named \"" << name << "\"";
  // An index, not an iterator, marks the start, as the log may reallocate while the step plays.
  // The step's calls are the records from here to the end of the log.
  const size_t mark = game_->calls().Records().size();
  step_ = name;
  play();
  step_.clear();
  // The entry is made after the play, so Calls() with this name stops the test while the step is
  // still running. A repeated name fails the expectation above and appends its calls to the
  // earlier ones.
  StepCalls& calls = steps_[name];
  calls.step = name;
  const std::vector<CallRecord>& r = game_->calls().Records();
  for (size_t i = mark; i < r.size(); ++i) {
    std::string s = r[i].call;
    for (const std::string& a : r[i].args) s += " " + a;
    calls.push_back(s);
  }
}

const StepCalls& Walkthrough::Calls(const std::string& step) const {
  auto it = steps_.find(step);
  if (it == steps_.end()) Stop("no step named \"" + step + "\" was played");
  return it->second;
}

bool Walkthrough::HintCycles() const {
  const GameController& gc = Controller();
  return gc.isActive && gc.handIndicator && gc.handIndicator->activeInHierarchy();
}

void Walkthrough::ExpectHintOnVisibleTarget() {
  const GameController& gc = Controller();
  const std::string where = step_.empty() ? "" : " in step \"" + step_ + "\"";
  if (!HintCycles()) {
    ADD_FAILURE() << "no hand hint cycles" << where;
    return;
  }
  const Vec2 end = gc.movePos.xy();
  const Viewport& view = game_->engine().viewport();
  const std::string at = "(" + LogNumber(end.x) + ", " + LogNumber(end.y) + ")";
  // The view is centred on the world origin, so half its size is the limit on each side: 15 units
  // wide puts x = 7.6 outside and 7.5 still inside.
  if (std::fabs(end.x) > view.viewWidth / 2 || std::fabs(end.y) > view.viewHeight / 2) {
    ADD_FAILURE() << "the hand hint" << where << " ends at " << at << ", outside the view";
    return;
  }
  // The work place (the controller's drop target) is drawn by the room itself: the table's mat.
  if (gc.centerObj && gc.centerObj->activeInHierarchy() && gc.centerObj->collider()) {
    const Collider& c = *gc.centerObj->collider();
    // The collider's offset is added to the object's position as it is, without the object's
    // rotation or scale.
    const Vec2 mid{gc.centerObj->position().x + c.offset.x, gc.centerObj->position().y + c.offset.y};
    if (Rect::FromCenter(mid, c.size).Contains(end)) return;
  }
  const GameObject* nearest = nullptr;  // for the message
  float distance = INFINITY;
  for (GameObject* o : game_->engine().AllObjects()) {
    if (!o->activeInHierarchy() || !o->sprite() || !o->sprite()->enabled || o->sprite()->color.a <= 0) continue;
    if ((o->image() && o->image()->fullScreen) || o->sprite()->layer == DrawLayer::Background) continue;
    // The hand is drawn at the hint itself and would otherwise count as its own target.
    if (Within(o, gc.handIndicator)) continue;
    const float d = DistanceToSprite(*o, end);
    if (d == 0) return;
    if (d < distance) {
      nearest = o;
      distance = d;
    }
  }
  ADD_FAILURE() << "the hand hint" << where << " ends at " << at << " on no shown object but the room"
                << (nearest ? "; the nearest is " + nearest->Path() + ", " +
                                  LogNumber(std::round(distance * 100) / 100) + " away"
                            : "");
}

std::string Walkthrough::KeptScriptPath() const { return TestDataDir() + "/play/" + name_ + ".input"; }

void Walkthrough::KeepScript(const std::string& headline) {
  ASSERT_GE(sceneStart_, 0) << "only a scene opened directly is recorded";
  const int64_t frames = game_->engine().FrameCount() - sceneStart_;
  const std::string recorded = "# " + headline + "\n# Replay: tinkerlab --headless --scene " + std::to_string(scene_) +
                               " --input THIS --frames " + std::to_string(frames) + " --state FILE\n" + script_;
  // Set before the comparison and changed on a difference, so ReplayThroughProgram() plays the
  // moves of this run in both cases.
  replayFile_ = KeptScriptPath();
  if (ReadWholeFile(replayFile_) == recorded) return;
  replayFile_ = OutputDir() + "/" + name_ + ".input";
  // The temporary stream closes at the end of the statement, so the file is fully written before
  // another process reads it.
  std::ofstream(replayFile_) << recorded;
  if (!std::filesystem::exists(KeptScriptPath()))
    ADD_FAILURE() << "there is no " << KeptScriptPath() << " yet; copy " << replayFile_ << " there";
  else
    ADD_FAILURE() << "the walkthrough's moves differ from " << KeptScriptPath() << "; if that is meant, copy "
                  << replayFile_ << " over it";
}

nlohmann::json Walkthrough::ReplayThroughProgram() {
  if (replayFile_.empty()) {
    ADD_FAILURE() << "KeepScript() comes first";
    return {};
  }
  const std::string stateFile = OutputDir() + "/" + name_ + ".replayed.json";
  std::string command;
  // The frame count runs from the scene's opening to now, so frames played after KeepScript() are
  // replayed as well.
  const bool ran = RunTinkerlab({"--headless", "--scene", std::to_string(scene_), "--input", replayFile_, "--frames",
                                 std::to_string(game_->engine().FrameCount() - sceneStart_), "--state", stateFile},
                                command);
  if (!ran) {
    ADD_FAILURE() << "the program failed: " << command;
    return {};
  }
  const nlohmann::json replayed = nlohmann::json::parse(ReadWholeFile(stateFile));
  const nlohmann::json here = game_->State();
  std::vector<std::string> diffs;
  constexpr size_t kShown = 12;
  // Other entries of the dumps are not compared. The limit of 12 lines is shared by all five keys,
  // so early differences can crowd out later ones.
  for (const char* key : {"frame", "scene", "objects", "calls", "loops"})
    Differences(key, Entry(here, key), Entry(replayed, key), diffs, kShown);
  if (!diffs.empty()) {
    const std::string hereFile = OutputDir() + "/" + name_ + ".walkthrough.json";
    std::ofstream(hereFile) << here.dump(1) << "\n";
    std::string list;
    for (const std::string& d : diffs) list += "\n  " + d;
    ADD_FAILURE() << "the replay of " << replayFile_
                  << " ends elsewhere than the walkthrough (first differences):" << list
                  << "\nwhole dumps: " << hereFile << " and " << stateFile << "\ncommand: " << command;
  }
  // Returned even when differences were reported, so the caller can still check the replayed end
  // state.
  return replayed;
}

bool Walkthrough::ShownIn(const nlohmann::json& state, const std::string& id) {
  // A dump without objects, such as the null one returned after a failed replay, gives an empty
  // loop and the answer false. The match is by id alone, not by path as in Shown().
  for (const nlohmann::json& o : Entry(state, "objects"))
    if (o.value("id", "") == id) return o.value("shown", false);
  return false;
}

namespace {

// The scene the experiment table plays `folder` in; a folder the table lacks stops the fixture.
int SceneOfFolder(const std::string& folder) {
  for (const ExperimentRow& row : SourceExperiments().rows())
    if (row.folder == folder) return row.scene;
  throw std::runtime_error("the experiment table has no row for the folder \"" + folder + "\"");
}

std::multimap<std::string, MakeWalkthrough>& Registry() {
  // Built on first use, so entries registered by static objects in other source files find it
  // ready whatever the order of initialization.
  static std::multimap<std::string, MakeWalkthrough> registry;
  return registry;
}

}  // namespace

// The scene is looked up before the base is constructed, so an unknown folder throws when the
// walkthrough is made, not when it is registered.
ExperimentWalkthrough::ExperimentWalkthrough(const std::string& folder) : Walkthrough(SceneOfFolder(folder), folder) {}

void ExperimentWalkthrough::PlayFromTheMenuToTheSelection() {
  OpenThroughMenu();
  PlayToTheEnd();
  CheckTheWholePlay();
  // Checked before leaving through the card, so this covers the menu and the experiment but not
  // the way to the selection.
  EXPECT_THAT(Debug::Warnings(), ::testing::IsEmpty());
  // The card's first control leads back to the carousel.
  Tap("ending/experiments");
  Frames(3);
  EXPECT_EQ(game().engine().ActiveSceneIndex(), kSelectionScene);
}

void ExperimentWalkthrough::KeepTheScriptAndReplayIt() {
  OpenDirectly();
  PlayToTheEnd();
  KeepScript(KeptScriptHeadline());
  const nlohmann::json replayed = ReplayThroughProgram();
  // The checks read the program's dump rather than this run's game, so they show that the script
  // alone reaches the end.
  CheckReplayed(replayed);
  EXPECT_TRUE(ShownIn(replayed, "ending/card"));
}

void ExperimentWalkthrough::PlayAgainFromTheCard() {
  OpenDirectly();
  PlayToTheEnd();
  EXPECT_TRUE(Shown("ending/card")) << "the card, over the dimmed room";
  EXPECT_FALSE(Shown("btn-0")) << "the first step button was tapped and put away";
  PlayAgain();
  Frames(1);
  EXPECT_FALSE(Shown("ending/card"));
  CheckPlayedAgain();
  WaitUntil([&] { return Shown("btn-0"); }, 40, "the first step button of the fresh start");
}

WalkthroughEntry::WalkthroughEntry(std::string folder, MakeWalkthrough make) {
  Registry().emplace(std::move(folder), std::move(make));
}

const std::multimap<std::string, MakeWalkthrough>& WalkthroughEntry::All() { return Registry(); }

}  // namespace tl
