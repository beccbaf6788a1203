// The registered experiments and drag tools, found by scene, operation or tool name.
#include "framework/experiment_kit.h"

#include <map>
#include <vector>

#include "shell/experiment_table.h"

namespace tl {
namespace {

// Holds the registries behind kits, drag tools and folder callbacks. Each is a function-local
// static, built on first call, so folder objects constructed during program start can add
// themselves whatever the initialization order. RegisterExperimentFolders later runs the stored
// callbacks, which fill the other two registries. Scene and operation lookups go through the
// experiment table to a script name, then to its kit; the pointers returned stay owned by the
// registries.
std::vector<std::unique_ptr<ExperimentKit>>& Kits() {
  static std::vector<std::unique_ptr<ExperimentKit>> kits;
  return kits;
}

std::map<std::string, std::unique_ptr<DragTool>, std::less<>>& Tools() {
  static std::map<std::string, std::unique_ptr<DragTool>, std::less<>> tools;
  return tools;
}

std::vector<ExperimentFolder::Registration>& Folders() {
  static std::vector<ExperimentFolder::Registration> folders;
  return folders;
}

}  // namespace

ExperimentFolder::ExperimentFolder(Registration registration) { Folders().push_back(registration); }

void RegisterExperimentFolders(ScriptRegistry& registry) {
  for (ExperimentFolder::Registration r : Folders()) r(registry);
}

// A name outside this set gives 0, the same value as a list with no minimum.
size_t ControllerLists::Of(std::string_view list) const {
  if (list == "Items") return Items;
  if (list == "pos") return pos;
  if (list == "Btn") return Btn;
  if (list == "indePos") return indePos;
  if (list == "rot") return rot;
  if (list == "pos1") return pos1;
  if (list == "Items2") return Items2;
  if (list == "text") return text;
  return 0;
}

void RegisterExperimentKit(std::unique_ptr<ExperimentKit> kit) {
  auto& kits = Kits();
  // Erasing first keeps at most one kit per script. The replaced kit is destroyed here, so a
  // pointer obtained from an earlier lookup must not be kept across a registration.
  std::erase_if(kits, [&](const std::unique_ptr<ExperimentKit>& k) { return k->info().script == kit->info().script; });
  kits.push_back(std::move(kit));
}

void RegisterDragTool(std::string name, std::unique_ptr<DragTool> tool) { Tools()[std::move(name)] = std::move(tool); }

ExperimentKit* ExperimentKitForScript(std::string_view script) {
  for (auto& k : Kits())
    if (k->info().script == script) return k.get();
  return nullptr;
}

ExperimentKit* ExperimentKitForScene(int scene) {
  const ExperimentRow* row = Experiments().ForScene(scene);
  return row ? ExperimentKitForScript(row->script) : nullptr;
}

ExperimentKit* ExperimentKitForOperation(std::string_view operation) {
  const ExperimentRow* row = Experiments().ForOperation(operation);
  return row ? ExperimentKitForScript(row->script) : nullptr;
}

DragTool* DragToolNamed(std::string_view name) {
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // std::string.
  auto it = Tools().find(name);
  return it == Tools().end() ? nullptr : it->second.get();
}

ExperimentKit* ActiveExperimentKit() {
  return Engine::Current() ? ExperimentKitForScene(SceneManager::ActiveSceneIndex()) : nullptr;
}

void BindExperimentScript(FieldBinder& b, std::string_view field, Script*& script) {
  const ExperimentKit* kit = ActiveExperimentKit();
  // Without a kit (or before the experiment has a script class) any script is accepted.
  const std::string_view type = kit ? std::string_view(kit->info().script) : std::string_view();
  b.ScriptRef(
      field, type,
      [&script](Script* s) {
        script = s;
        return true;
      },
      script);
}

}  // namespace tl
