// The drag-and-drop model of the scene-level experiment scripts: a press picks an object under the
// finger, the object follows while held, an overlap with its target drops it into a tween chain.
//
// An experiment script derives from DragScript, gives its settings (the per-script variations) to
// the constructor and declares, in Start, what can be picked and where each held object drops:
//
//   Experment3() : DragScript({.tapSound = 5, .tapParticle = 3}) {}
//   void Start() override {
//     AddCandidate(bottle, isBottle, {.arrow = ArrowHint::At([this](int) { return pos2[0]; })},
//                  [this](GameObject* b, int) { b->SetLocalScale({0.7f, 0.7f}); });
//     AddCandidate(mentos, isMentos, {...}, ...);   // a list: index 0 up, the first hit wins
//     AddDrop("Bottle", CenterCollider, {.place = Placement::MoveTo([this] { return Vec3(pos2[0]); }, 1),
//                                        .disablesTarget = true,
//                                        .onArrive = [this](GameObject* b) { BottlePlaced(b); }});
//   }
//
// Every frame the base reads the primary pointer and runs exactly one of OnTouchBegin (went down),
// OnTouchEnded (went up) or OnTouchMoved (held), then ContinuousWork(). The press tests the
// candidates in the order they were added and does not stop at a pick: where two pickable objects
// lie under the finger, both pick actions run and the later one is held. A press outside every
// collider picks the nearest candidate whose touch area (TouchArea) holds it. While held, the object
// follows the finger (the no-follow object by name excepted); a drop is tested only in frames where
// the held object moved since lastPosition, and only for the first drop whose identity matches.
// A release without a drop puts the object back at previousPosition at once, on "Default".
//
// Feedback that is drawn only (the object's VisualPose: transforms and colliders never change): the
// held object leans into its sideways motion and settles upright once let go, and a dropped object
// squashes briefly when its placement move ends.
//
// Candidates, drops and targets are read through the script's own fields, so changes made by the
// scene or by reactions are seen at the next test. No hint, sound or effect is called without a
// controller (`selection`) or a services object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "shell/cues.h"

namespace tl {

class GameController;
class S2_PaperCircuit;

// The primary pointer in world coordinates of the main camera, z = 0.
Vec3 PointerWorld();
// The smallest touch area of a pickable object, in world units on each side: a thin stick, wire
// or candle is picked within this area about its collider's middle, even where its picture is
// narrower. A press inside a real collider always goes to that object.
inline constexpr float kMinTouchSize = 1.0f;
// The collider's rectangle grown about its middle to at least kMinTouchSize on each side (empty
// when the collider is off).
Rect TouchArea(const GameObject* o);
// Tap feedback at a press point: OneShotSound(sound), then Particles(particle) at (at.x, at.y);
// particle < 0 plays no effect. Nothing without a services object.
void TapFeedback(int sound, int particle, Vec3 at);

// What a pick does with the hand hint, after selection.isActive = false.
enum class HandAtPick {
  Killed,         // hidden and every tween on it killed
  Hidden,         // hidden only: its running tweens go on
  KilledThenOff,  // killed, then hand hint off
};

// What the script's no-follow object (found by name) does while it is held.
enum class NoFollow {
  Stays,    // not moved at all
  Clamped,  // follows the pointer, clamped to NoFollowArea()
};

// The per-script variations of the model, fixed when the script is made.
struct DragSettings {
  int tapSound = sfx::Pop;        // effect sound of every pick
  int tapParticle = fx::TapDots;  // particle effect at the press point; a candidate may name its own
  HandAtPick handAtPick = HandAtPick::Killed;
  std::string noFollowName = "Right hand";
  NoFollow noFollow = NoFollow::Stays;
  bool tracksMovement = true;     // lastPosition = the held object's position after each held frame without a drop
  bool writesCounter = true;      // a pick from a list stores the element's index in counter
  bool restoresRotation = false;  // a pick stores the Euler angles in previousRotaion, the release restores them
};

// Where the arrow hint goes when a candidate is picked: a local point of the arrow's parent,
// given for the picked element's index (0 for a single object), and a rotation about z.
struct ArrowHint {
  enum class Kind { At, Off, Untouched };
  Kind kind = Kind::Untouched;
  std::function<Vec2(int index)> point;
  float rotZ = -90;

  static ArrowHint At(Vec2 p, float rotZ = -90);
  static ArrowHint At(std::function<Vec2(int index)> p, float rotZ = -90);
  static ArrowHint Off();
  static ArrowHint Untouched();
};

// The common pick actions of a candidate. Leave the defaults for an ordinary drag pick.
struct PickActions {
  ArrowHint arrow = ArrowHint::At({0.04f, 0.9f});
  int particle = -1;           // tap particle effect; -1: the script's
  bool tapFeedback = true;     // tap sound and particle effect at the press point
  bool handHint = true;        // selection.isActive = false, then the script's HandAtPick
  bool holds = true;           // stop, selectedItem, "Mold", previousPosition; false: a tap, nothing is held
  bool mold = true;            // with holds: the sprites go to "Mold" while held
  std::function<bool()> when;  // empty: always; false: the candidate is skipped
};

// Runs at a pick after the hints and arrow and before the object is held (the "optional changes":
// scale, rotation, animation player, another object's collider, ...). index: the element's
// index in its list, 0 for a single object.
using PickHook = std::function<void(GameObject* picked, int index)>;
// Runs with the dropped object (the reaction's own record of it; selectedItem is none by then).
using DropHook = std::function<void(GameObject* item)>;

// The first move of a drop: a world (Move) or local (LocalMove) move to a point computed when the
// drop happens, over `seconds` of game time.
struct Placement {
  bool local = false;
  std::function<Vec3()> point;
  float seconds = 1;

  static Placement MoveTo(Vec3 p, float seconds);
  static Placement MoveTo(std::function<Vec3()> p, float seconds);
  static Placement LocalMoveTo(Vec3 p, float seconds);
  static Placement LocalMoveTo(std::function<Vec3()> p, float seconds);
};

// One drop branch: what happens when the held object's collider meets the target's. In this order:
// selectedItem = none, the object's collider off (and the target's), sprites back to "Default" if
// asked, arrow off, atDrop, the placement tween (its completion runs onArrive), stop cleared if asked.
struct DropStep {
  Placement place;
  bool disablesTarget = false;  // the target's collider goes off too
  bool toDefault = false;       // the object's sprites go back to "Default" at the drop
  bool clearsStop = false;      // false: the reaction clears stop itself
  std::function<bool()> when;   // empty: always; false: this branch does not match the object
  DropHook atDrop;              // further actions at the drop, before the tween starts
  DropHook onArrive;            // the tween's completion: the step's reaction
};

// How a drop branch recognises the held object: by its scene-object name, or by membership in a
// list field of the script (read at each test).
class HeldIdentity {
 public:
  HeldIdentity(const char* name) : name_(name) {}                       // NOLINT: reads as the name
  HeldIdentity(std::string name) : name_(std::move(name)) {}            // NOLINT
  HeldIdentity(const std::vector<GameObject*>& list) : list_(&list) {}  // NOLINT: reads as the list
  HeldIdentity(const std::vector<GameObject*>&&) = delete;              // a temporary list would dangle
  bool Matches(const GameObject* o) const;

 private:
  std::string name_;
  const std::vector<GameObject*>* list_ = nullptr;
};

// A drop branch's target: an object field of the script (or of the controller), read at each
// test, or a function for a target that changes with the step (e.g. an element by counter).
class DropTarget {
 public:
  DropTarget(GameObject* const& field) : field_(&field) {}  // NOLINT: reads as the field
  DropTarget(GameObject*&&) = delete;                       // a temporary would dangle: pass a function
  DropTarget(std::function<GameObject*()> find) : find_(std::move(find)) {}  // NOLINT
  GameObject* Get() const { return field_ ? *field_ : (find_ ? find_() : nullptr); }

 private:
  GameObject* const* field_ = nullptr;
  std::function<GameObject*()> find_;
};

// The fields every scene-level experiment script has, by these names. A script that is not (yet)
// a drag script derives from this virtually, so that becoming one later keeps one copy of each.
struct DragFields {
  // --- set in the scene ---
  GameController* selection = nullptr;
  S2_PaperCircuit* TextScript = nullptr;

  // --- runtime ---
  GameObject* selectedItem = nullptr;  // the object being dragged; none when nothing is held
  Vec3 previousPosition;               // world position of selectedItem at its pick; where it returns
  Vec3 location;                       // the pointer in world coordinates at the last press or held frame
  Vec3 lastPosition;                   // the held object's position after the last held frame without a drop
  bool stop = false;                   // an object is held or a reaction runs: a press picks nothing
  int counter = 0;                     // index of the element picked from a list (unless the script says not)

  void BindDragFields(FieldBinder& b);
  // Narration line `line` with text `text` of the controller's list (S2_PaperCircuit::NarrationStep);
  // nothing without a narration script.
  void Narrate(int text, int line);
};

class DragScript : public Script, public virtual DragFields {
 public:
  Vec3 previousRotaion;  // Euler angles at the pick; kept only with restoresRotation

  // The per-frame dispatch; scripts put their own per-frame work in ContinuousWork().
  void Update() final;
  // The handlers; an override adds to them and calls the base.
  virtual void OnTouchBegin();
  virtual void OnTouchMoved();
  virtual void OnTouchEnded();

  // Binds the common fields (and previousRotaion where it is kept); a script's Bind calls this first.
  void Bind(FieldBinder& b) override;

  const DragSettings& dragSettings() const { return settings_; }
  // Whether a press could pick `o` now: it is a candidate (or in a candidate list) whose step flag
  // is set. For checks from outside (the monkey's "reachable" invariant); picking does not use it.
  bool Pickable(const GameObject* o) const;

  // A move a press could start now: the object it would pick (shown, its collider on) and the
  // target its first matching drop branch names; no target for a tap. None while an object is
  // held or a reaction runs. The controller's idle hint reads these.
  struct NextMove {
    GameObject* object = nullptr;
    GameObject* target = nullptr;
  };
  std::vector<NextMove> NextMoves() const;

 protected:
  explicit DragScript(DragSettings settings = {});

  // Pickable objects, tested at a press in the order they were added; `flag` is the step flag.
  // A single object is tested while it is set and its flag is set; a list while it is not empty
  // and its flag is set, from index 0 up, stopping at its first hit. An object picked in two
  // ways (a tap in one state, a drag in another) is two adjacent candidates with exclusive `when`.
  void AddCandidate(GameObject*& object, bool& flag, PickActions actions = {}, PickHook onPick = {});
  void AddCandidate(std::vector<GameObject*>& list, bool& flag, PickActions actions = {}, PickHook onPick = {});
  // Drop branches, matched in the order they were added; only the first that matches the held
  // object is tested. A target given as a field is read through its address at each test, so a
  // field of the controller needs `selection` set when the drop is declared (Start).
  void AddDrop(HeldIdentity held, DropTarget target, DropStep step);

  // Drawn only: a short landing squash of `o`, for a reaction that shows another picture in place
  // of the dropped object (which squashes by itself when its placement move ends).
  void Squash(GameObject* o) {
    if (o) PoseOf(o).squashAge = 0;
  }

  // Every frame after the dispatch, whatever the pointer did.
  virtual void ContinuousWork() {}
  // At a release while an object is held, before it goes back: the script's own restorations.
  virtual void RestoreOnRelease(GameObject* /*item*/) {}
  // The area the no-follow object stays in with NoFollow::Clamped (minX..maxX x minY..maxY); an
  // empty area keeps it where it is.
  virtual Rect NoFollowArea() const { return {}; }

 private:
  struct Candidate {
    GameObject** object = nullptr;
    std::vector<GameObject*>* list = nullptr;
    bool* flag = nullptr;
    PickActions actions;
    PickHook onPick;
  };
  struct Drop {
    HeldIdentity held;
    DropTarget target;
    DropStep step;
  };

  // One object with a drawn pose: leaning while held, then squashing once it lands.
  struct Posed {
    ObjectRef object;
    float lastX = 0;       // world x at the last frame, for the sideways speed
    float squashAge = -1;  // seconds since it landed; < 0: not squashing
  };

  void Pick(GameObject* picked, int index, const Candidate& c);
  Posed& PoseOf(GameObject* o);
  void AnimatePoses();
  void PickNearby();
  void Follow(GameObject* item);
  bool TryDrop(GameObject* item);

  DragSettings settings_;
  std::vector<Candidate> candidates_;
  std::vector<Drop> drops_;
  std::vector<Posed> posed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // seen by tween completions that outlive the script
};

// The drawn lean of a held object: degrees per world unit per second of sideways speed (moving
// right leans right), the largest lean, and how fast the lean follows (per second).
inline constexpr float kLeanPerSpeed = 2.2f, kMaxLean = 12.0f, kLeanRate = 14.0f;
// The landing squash: how long it lasts (seconds) and how far it goes at its deepest.
inline constexpr float kSquashSeconds = 0.3f, kSquashDepth = 0.16f;

}  // namespace tl
