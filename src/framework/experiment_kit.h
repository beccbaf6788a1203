// How an experiment plugs its own reactions into the shared scene framework. The framework keeps
// the generic mechanics (the controller, narration, item collection, the drag model) and the
// operations the scene files bind by name; everything that belongs to one experiment (what its
// step buttons' items do when they land, what follows its narration lines, the list entries its
// operations index, its per-object tools) lives in the experiment's folder and is registered here.
//
//   class ColaFountainKit final : public ExperimentKit {
//    public:
//     ColaFountainKit()
//         : ExperimentKit({.script = "Experment3",
//                          .lists = {.Items = 11, .pos = 11, .Btn = 12, .indePos = 4, .rot = 4}}) {}
//     void CollectItem(GameController& gc, int id) override;   // GameController.Experiment3(id)
//     bool HandOff(S2_PaperCircuit& n, GameController& gc, int line) override;
//   };
//
// Kits and tools are registered with the script types by each folder's ExperimentFolder (below),
// before the first scene loads; registering again replaces.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace tl {

class GameController;
class S2_PaperCircuit;
class DragDrop;
class ScriptRegistry;

// How many entries each of the controller's lists must hold for the experiment's operations (the
// highest index its landings, hints and hand-offs use + 1); 0: the list is free.
struct ControllerLists {
  size_t Items = 0, pos = 0, Btn = 0, indePos = 0, rot = 0, pos1 = 0, Items2 = 0, text = 0;
  size_t Of(std::string_view list) const;
};

// What a kit says of itself; its scene and its step buttons' operation are in its row of the
// experiment table, which names the same script.
struct ExperimentInfo {
  std::string script;  // the type name of its scene-level script
  ControllerLists lists;
};

class ExperimentKit {
 public:
  explicit ExperimentKit(ExperimentInfo info) : info_(std::move(info)) {}
  virtual ~ExperimentKit() = default;
  const ExperimentInfo& info() const { return info_; }

  // A step button bound to GameController.<operation>(id) was pressed.
  virtual void CollectItem(GameController& gc, int id) = 0;
  // Narration line `line` of this experiment's scene has ended. True: the experiment took the
  // hand-off; false: the framework's default runs (the step button `line` shows and animates).
  virtual bool HandOff(S2_PaperCircuit& /*narration*/, GameController& /*gc*/, int /*line*/) { return false; }
  // After the delayed hint of GameController.ItemsDisactive(true, id): what the step opens.
  virtual void AfterDelayedHint(GameController& /*gc*/, int /*id*/) {}

 private:
  ExperimentInfo info_;
};

// A per-object drag tool's own behaviour, found by the tool object's name (DragDrop.Obj_Name).
class DragTool {
 public:
  virtual ~DragTool() = default;
  // Where the arrow hint points when the tool is picked: a local point and a rotation about z.
  struct ArrowSpot {
    float x = 0.04f, y = 0.9f, rotZ = -90;
  };
  virtual ArrowSpot PressArrow(const DragDrop& /*tool*/) const { return {}; }
  // The tool met a "Mold" target while it may be dragged: its reaction.
  virtual void Reaction(DragDrop& tool, GameObject* target) = 0;
  // Every frame while the tool's isJug flag is set.
  virtual void Continuous(DragDrop& /*tool*/) {}
};

// An experiment folder's registration: its scene scripts, its kit and any drag tools of its own.
// Each folder's kit.cpp holds one, made when the program starts, so a new folder is registered by
// being built (the experiments library is linked whole) and needs no line anywhere else:
//
//   const ExperimentFolder kColaFountain([](ScriptRegistry& registry) {
//     registry.Add<Experment3>();
//     RegisterExperimentKit(std::make_unique<ColaFountainKit>());
//   });
//
// The experiment table's row then names the folder's script type, its scene and its operation.
class ExperimentFolder {
 public:
  using Registration = void (*)(ScriptRegistry&);
  explicit ExperimentFolder(Registration registration);
};
// Runs every folder's registration, in the order the folders were made.
void RegisterExperimentFolders(ScriptRegistry& registry);

// Replaces a kit registered for the same script type.
void RegisterExperimentKit(std::unique_ptr<ExperimentKit> kit);
void RegisterDragTool(std::string name, std::unique_ptr<DragTool> tool);
// Null when no experiment of the running engine's experiment table plays in that scene / is bound
// to that operation, when its row names a script no kit is registered for, or when no tool uses
// that name.
ExperimentKit* ExperimentKitForScript(std::string_view script);
ExperimentKit* ExperimentKitForScene(int scene);
ExperimentKit* ExperimentKitForOperation(std::string_view operation);
DragTool* DragToolNamed(std::string_view name);
// The kit of the scene being loaded or played; null in the shell's scenes.
ExperimentKit* ActiveExperimentKit();

// Binds a field that refers to the active experiment's scene-level script. The scene file is
// checked against that script's type, as for any script reference.
void BindExperimentScript(FieldBinder& b, std::string_view field, Script*& script);

}  // namespace tl
