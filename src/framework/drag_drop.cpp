// The per-object drag tool: its press with the name check, the drag and release events of its
// collider, and the overlap with a "Mold" target that starts its reaction.
#include "framework/drag_drop.h"

#include "framework/drag_model.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "framework/services.h"

namespace tl {

namespace {
constexpr int kTapSound = sfx::Bloop;
}  // namespace

void DragDrop::Bind(FieldBinder& b) {
  b.Field("selection", selection);
  b.Field("TextScript", TextScript);
  b.Field("Obj_Name", Obj_Name);
  b.Field("OffSet", OffSet);
  b.Field("screenPoint", screenPoint);
  b.Field("stop", stop);
  b.Field("selectedItem", selectedItem);
  b.Field("previousPosition", previousPosition);
  b.Field("location", location);
  b.Field("pos", pos);
  b.Field("allowToDrag", allowToDrag);
  b.Field("isJug", isJug);
  BindExperimentScript(b, "exp1", exp1);
  b.Field("water", water);
  b.Field("counter", counter);
  b.Field("isCollision", isCollision);
}

void DragDrop::Start() { counter = 0; }

// The comparison is exact, so a copy whose Obj_Name is left empty or differs in case ignores
// press, drag and release.
bool DragDrop::NameMatches() const { return gameObject()->name() == Obj_Name; }

void DragDrop::Update() {
  if (Input::GetMouseButtonDown(0)) OnTouchBegin();
  if (isJug) MixtureFilling();
}

void DragDrop::OnTouchBegin() {
  location = PointerWorld();
  if (stop || !NameMatches()) return;
  GameObject* self = gameObject();
  pos = self->position();  // every press that gets this far moves the return point, hit or not
  // A miss returns with stop still clear, so the next press is tested again.
  if (!self->ColliderBounds().Contains(location.xy())) return;
  // Particle -1 makes TapFeedback play the sound alone.
  TapFeedback(kTapSound, -1, location);
  if (selection) {
    // HintCycle tests isActive after its pause, so clearing it keeps a waiting cycle from sliding
    // the hand again.
    selection->isActive = false;
    selection->HandHintKilled();
    selection->HandHintOff();
    const DragTool::ArrowSpot a = PressArrow();
    selection->ArrowAt(a.x, a.y, a.rotZ);
  }
  selectedItem = self;
  // From here on further presses return before pos is rewritten, so repeated drags go back to the
  // point of this pick.
  stop = true;
  SetDrawLayerRecursive(self, "Mold");
  previousPosition = self->position();
}

// z is zeroed after OffSet is added, so only its x and y count: pointer (1, 2) with OffSet (0,
// 0.5, 3) gives (1, 2.5, 0).
void DragDrop::OnMouseDrag() {
  if (!NameMatches() || !allowToDrag) return;
  Vec3 p = PointerWorld() + OffSet;
  p.z = 0;
  gameObject()->SetPosition(p);
  if (selection) {
    // Repeated on each drag event because a delayed hint such as ItemsDisactive can set isActive
    // and show the hand in mid-drag.
    selection->isActive = false;
    if (selection->handIndicator) selection->handIndicator->SetActive(false);
    selection->HandHintOff();
  }
}

void DragDrop::OnMouseUp() {
  // The allowToDrag test keeps a release during a reaction from pulling the tool back to pos.
  if (!NameMatches() || !allowToDrag) return;
  gameObject()->SetPosition(pos);
  if (selection) selection->HandHintOff();
}

void DragDrop::OnTriggerEnter(GameObject* other) {
  if (!other || other->tag() != "Mold") return;
  SetDrawLayerRecursive(gameObject(), "Default");
  if (selection) selection->ArrowOff();
  // A further overlap during a reaction still resets the layer and arrow but cannot start a second
  // reaction.
  if (allowToDrag) Reaction(other);
}

DragTool::ArrowSpot DragDrop::PressArrow() const {
  // The tool is looked up by name on each call; an unregistered name yields a default ArrowSpot.
  const DragTool* tool = DragToolNamed(gameObject()->name());
  return tool ? tool->PressArrow(*this) : DragTool::ArrowSpot{};
}

void DragDrop::Reaction(GameObject* target) {
  if (DragTool* tool = DragToolNamed(gameObject()->name())) tool->Reaction(*this, target);
}

void DragDrop::MixtureFilling() {
  // Without a registered tool isJug is cleared, which ends the per-frame lookup until something
  // sets it again.
  if (DragTool* tool = DragToolNamed(gameObject()->name()))
    tool->Continuous(*this);
  else
    isJug = false;
}

}  // namespace tl
