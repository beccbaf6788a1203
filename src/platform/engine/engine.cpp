// The engine's object store: construction, scenes and their loads, objects and their handles,
// finding, camera and application services, and the service facades of game code.
#include "platform/engine/engine.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/text/texts.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script_registry.h"

namespace tl {

// Keeps the objects of the active scene, the kept objects and the prefab templates in three owning
// lists, and gives each object a slot and generation handle that stops resolving once the object
// is destroyed. Destroy only marks an object; the slot goes back in DestroyNow, and the memory
// when the owning list lets go. A scene load unloads first, then builds with building_ set, then
// plays the effects of shown objects, and wakes scripts last, when the whole scene exists. The
// facades at the end reach all this through current_, so they need a live engine.
Engine* Engine::current_ = nullptr;

namespace {

// Both failures come out as SceneError with the path in front, so callers handle one exception
// type; `what` appears only in the message for a file that cannot be opened.
nlohmann::json ReadJsonFile(const std::string& path, const char* what) {
  std::ifstream in(path);
  if (!in) throw SceneError(path + ": cannot open " + what);
  try {
    return nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw SceneError(path + ": invalid JSON (" + std::string(e.what()) + ")");
  }
}
// Marks the engine as building objects for the life of a scope (exceptions included).
struct Building {
  // The earlier value is put back, not plain false, so a scope inside another leaves the flag set
  // until the outer one ends.
  explicit Building(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Building() { flag_ = was_; }
  bool& flag_;
  bool was_;
};

// Tests only activeSelf on the way down, which relies on `o` itself being shown; a hidden child
// cuts off its whole subtree.
void PlayOnShow(GameObject* o) {
  if (o->particles() && o->particles()->Preset().playOnShow) o->particles()->Play();
  for (GameObject* c : o->children())
    if (c->activeSelf()) PlayOnShow(c);
}
}  // namespace

Engine::Engine(EngineConfig config, const ScriptRegistry& registry, Settings& settings, AudioBackend& audio)
    : config_(std::move(config)),
      registry_(registry),
      settings_(settings),
      audio_(audio),
      scheduler_(clock_),
      tweens_(clock_, [this](ObjectHandle h) { return Resolve(h); }) {
  // Set before the build list is read, so Current() already answers while the constructor runs.
  current_ = this;
  ReadBuildList();
}

// The build list: build.json names the shell's scenes in order, and its "experiments" file the
// experiments' rows, each with its scene file; those scenes follow, in the rows' order.
void Engine::ReadBuildList() {
  const std::string listPath = config_.sceneDir + "/build.json";
  const nlohmann::json list = ReadJsonFile(listPath, "the build list");
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    throw SceneError(listPath + ": expected {\"scenes\": [file names]}");
  for (size_t i = 0; i < list["scenes"].size(); ++i) {
    const auto& e = list["scenes"][i];
    if (!e.is_string()) throw SceneError(listPath + ": scenes[" + std::to_string(i) + "]: expected a file name");
    buildList_.push_back(e.get<std::string>());
  }
  if (!list.contains("experiments")) return;
  if (!list["experiments"].is_string()) throw SceneError(listPath + ": experiments: expected a file name");
  const std::string rel = list["experiments"].get<std::string>();
  // Any ".." is refused, even within a name such as "a..b.json".
  if (rel.find("..") != std::string::npos || rel.empty() || rel[0] == '/')
    throw SceneError(listPath + ": experiments: the file must stay inside the scene folder");
  const std::string tablePath = config_.sceneDir + "/" + rel;
  const nlohmann::json table = ReadJsonFile(tablePath, "the experiment table");
  if (!table.is_object() || !table.contains("experiments") || !table["experiments"].is_array())
    throw SceneError(tablePath + ": expected {\"experiments\": [rows]}");
  for (size_t i = 0; i < table["experiments"].size(); ++i) {
    const auto& row = table["experiments"][i];
    if (!row.is_object() || !row.contains("scene") || !row["scene"].is_string())
      throw SceneError(tablePath + ": experiments[" + std::to_string(i) + "].scene: expected a file name");
    buildList_.push_back(row["scene"].get<std::string>());
  }
}

Engine::~Engine() {
  // Made current again so that code run by the teardown below reaches this engine through the
  // facades. Routines and tweens stop before the objects they work on are freed.
  current_ = this;
  scheduler_.StopAll();
  tweens_.KillAll();
  sceneObjects_.clear();
  keptObjects_.clear();
  templates_.clear();
  loader_.reset();
  if (current_ == this) current_ = nullptr;
}

std::string Engine::ScenePath(int index) const {
  // at() throws on an index out of range, and a negative one turns into a huge size_t and throws
  // too; LoadSceneNow checks the range beforehand.
  return config_.sceneDir + "/" + buildList_.at(static_cast<size_t>(index));
}

// --- objects ---------------------------------------------------------------------------------

void Engine::RegisterObject(GameObject* obj) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(nullptr);
    // Grows together with slots_, so one index serves both lists.
    generations_.push_back(0);
  }
  slots_[slot] = obj;
  obj->engine_ = this;
  // Slot numbers start at 1 because 0 means no object. The first object gets {1, 1}; once its slot
  // is freed, the next taker gets {1, 2}, and an old {1, 1} no longer resolves.
  obj->handle_ = {slot + 1, ++generations_[slot]};
  obj->sceneOrder_ = nextSceneOrder_++;
  // A negative channel means none was given yet. Numbers only count up and are not reused when an
  // object goes.
  if (obj->audio() && obj->audio()->channel < 0) obj->audio()->channel = nextChannel_++;
}

void Engine::AdoptObject(std::unique_ptr<GameObject> obj, bool isTemplate) {
  RegisterObject(obj.get());
  obj->isTemplate_ = isTemplate;
  (isTemplate ? templates_ : sceneObjects_).push_back(std::move(obj));
}

GameObject* Engine::Resolve(ObjectHandle h) const {
  // Valid slots run from 1 to slots_.size(). An object marked by Destroy also resolves to null,
  // although it still occupies its slot.
  if (h.slot == 0 || h.slot > slots_.size()) return nullptr;
  const uint32_t i = h.slot - 1;
  if (generations_[i] != h.generation) return nullptr;
  GameObject* o = slots_[i];
  return o && !o->destroyed_ ? o : nullptr;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  // Taken before the move empties `obj`; the engine owns the object, the caller only borrows it.
  GameObject* raw = obj.get();
  AdoptObject(std::move(obj), false);
  if (parent) raw->SetParent(parent, false);
  return raw;
}

GameObject* Engine::Instantiate(GameObject* original, GameObject* parent) {
  if (!original || !loader_) return nullptr;
  // New scene objects are appended, so everything from this index on after the clone belongs to
  // the copy.
  const size_t before = sceneObjects_.size();
  GameObject* copy = nullptr;
  {
    Building building(building_);
    copy = loader_->Clone(original, parent);
  }
  // Gathered as plain pointers before any script wakes, since an Awake that creates objects grows
  // sceneObjects_. The building scope has ended by then, so objects shown from Awake play their
  // effects.
  std::vector<GameObject*> made;
  for (size_t i = before; i < sceneObjects_.size(); ++i) made.push_back(sceneObjects_[i].get());
  PlayShownEffects(made);
  AwakeObjects(made);
  return copy;
}

void Engine::Destroy(GameObject* obj) {
  if (!obj || obj->isTemplate_) return;
  // From here Resolve and AllObjects pass over the object, while pointers to it stay valid until
  // it is freed.
  obj->destroyed_ = true;
  // Its routines end now, as a deactivated object's do: a removed object runs nothing more,
  // even in the rest of this frame.
  for (auto& s : obj->scripts_) scheduler_.StopOwner(s.get());
  for (GameObject* c : obj->children_) Destroy(c);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The parent may be freed with its scene, so the object leaves it first.
  if (obj->parent_) obj->SetParent(nullptr, true);
  std::vector<GameObject*> subtree{obj};
  // Walks by index because the list grows during the loop; children join behind their parent until
  // the subtree is complete.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
  for (GameObject* o : subtree) {
    o->persistent_ = true;
    // An object that is already kept is not found here, so a second call does not move it twice.
    auto it = std::find_if(sceneObjects_.begin(), sceneObjects_.end(), [o](auto& p) { return p.get() == o; });
    if (it != sceneObjects_.end()) {
      keptObjects_.push_back(std::move(*it));
      sceneObjects_.erase(it);
    }
  }
}

std::vector<GameObject*> Engine::AllObjects() const {
  // A fresh list, so a caller may create objects or move them between lists while looping over it.
  std::vector<GameObject*> out;
  out.reserve(keptObjects_.size() + sceneObjects_.size());
  for (auto& o : keptObjects_)
    if (!o->destroyed_) out.push_back(o.get());
  for (auto& o : sceneObjects_)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

GameObject* Engine::FindByTag(const std::string& tag) const {
  for (GameObject* o : AllObjects())
    if (o->tag() == tag && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllByTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

GameObject* Engine::FindById(const std::string& id) const {
  // Unlike the tag searches, this finds hidden objects too; with duplicate ids the first in order
  // wins.
  for (GameObject* o : AllObjects())
    if (o->id() == id) return o;
  return nullptr;
}

GameObject* Engine::FindByPath(const std::string& path) const {
  for (GameObject* o : AllObjects())
    if (o->Path() == path) return o;
  return nullptr;
}

void Engine::OnDeactivated(GameObject* obj) {
  // Routines of scripts that stop running end with them; chains go on, like callbacks.
  for (auto& s : obj->scripts_) scheduler_.StopOwner(s.get(), RoutineKind::Coroutine);
  // A press held on the object is forgotten, so its release no longer reaches it.
  if (Resolve(mouseTarget_) == obj) mouseTarget_ = {};
  for (GameObject* c : obj->children_) OnDeactivated(c);
}

void Engine::OnShown(GameObject* obj) {
  // While building, effects wait for PlayShownEffects, which runs when the parents are in place;
  // playing here as well would start them twice.
  if (building_ || obj->isTemplate_ || obj->destroyed_) return;
  PlayOnShow(obj);
}

void Engine::PlayShownEffects(const std::vector<GameObject*>& made) {
  // No descent into children: `made` already lists them. Hence the activeInHierarchy test, which
  // also catches a hidden ancestor.
  for (GameObject* o : made)
    if (o->particles() && o->particles()->Preset().playOnShow && o->activeInHierarchy()) o->particles()->Play();
}

void Engine::DestroyNow(GameObject* obj) {
  for (auto& s : obj->scripts_) scheduler_.StopOwner(s.get());
  tweens_.KillTarget(obj->handle_);
  // A parent that is going too keeps its list as it is, which also spares UnloadScene from editing
  // lists object by object.
  if (obj->parent_ && !obj->parent_->destroyed_) std::erase(obj->parent_->children_, obj);
  const uint32_t i = obj->handle_.slot - 1;
  slots_[i] = nullptr;
  // The generation stays as it is; RegisterObject raises it when the slot is taken again.
  freeSlots_.push_back(i);
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::UnloadScene() {
  // No chain runs on into the next scene, not even one of a kept object.
  scheduler_.StopKind(RoutineKind::Chain);
  if (!keptObjects_.empty()) {
    // Kept scripts forget what they held of the scene.
    std::vector<GameObject*> gone, holders;
    for (auto* list : {&sceneObjects_, &templates_})
      for (auto& o : *list) gone.push_back(o.get());
    for (auto& o : keptObjects_) holders.push_back(o.get());
    // Must run while the old objects still exist, since fields are compared with them, their
    // components and their scripts.
    ForgetInFields(gone, holders);
  }
  // All are marked before the first DestroyNow, so that none edits the child list of a parent that
  // is also going.
  for (auto& o : sceneObjects_) o->destroyed_ = true;
  for (auto& o : templates_) o->destroyed_ = true;
  for (auto& o : sceneObjects_) DestroyNow(o.get());
  for (auto& o : templates_) DestroyNow(o.get());
  // Kept objects may have had children in the old scene.
  for (auto& o : keptObjects_) std::erase_if(o->children_, [](GameObject* c) { return c->destroyed_; });
  sceneObjects_.clear();
  templates_.clear();
  loader_.reset();
  contacts_.clear();
  showcases_.clear();
  pressedControl_ = dragScroll_ = mouseTarget_ = {};
}

void Engine::LoadSceneNow(int index) {
  // A bad index returns before the unload, so the running scene stays.
  if (index < 0 || index >= SceneCount()) {
    Debug::Warn("scene " + std::to_string(index) + " is not in the build list");
    return;
  }
  current_ = this;
  UnloadScene();
  activeScene_ = index;
  // Cleared before scripts wake, so a load requested from an Awake survives for the end of the
  // frame.
  pendingScene_ = -1;
  loader_ = std::make_unique<SceneLoader>(*this, ScenePath(index));
  {
    Building building(building_);
    loader_->Load();
  }
  clearColor_ = loader_->background;
  std::vector<GameObject*> made;
  for (auto& o : sceneObjects_) made.push_back(o.get());
  PlayShownEffects(made);
  AwakeObjects(made);
}

void Engine::RequestSceneLoad(int index) {
  if (index < 0 || index >= SceneCount()) {
    Debug::Warn("LoadScene(" + std::to_string(index) + "): not in the build list");
    return;
  }
  // Only noted here; a later request in the same frame replaces it.
  pendingScene_ = index;
}

void Engine::AwakeObjects(const std::vector<GameObject*>& objs) {
  // Scripts are reached by index with the size read again each time, because an Awake may add
  // scripts to its own object. awoken_ is set before the call, so a nested pass cannot wake the
  // same script twice.
  for (GameObject* o : objs)
    for (size_t i = 0; i < o->scripts_.size(); ++i) {
      Script* s = o->scripts_[i].get();
      if (!s->awoken_) {
        s->awoken_ = true;
        s->Awake();
      }
    }
}

// --- camera, application ---------------------------------------------------------------------

void Engine::SetCameraAspect(float a) {
  if (a <= 0) return;
  aspect_ = a;
  // The view is 10 world units high whatever the aspect; an aspect of 1.5 makes it 15 wide.
  viewport_.viewHeight = 10;
  viewport_.viewWidth = 10 * a;
}

Vec3 Engine::ScreenToWorld(Vec2 screen) const {
  const Vec2 w = viewport_.ScreenToWorld(screen);
  return {w.x, w.y, 0};
}

void Engine::OpenURL(const std::string& url) {
  log_.Add("OpenURL", {url});
  if (urlOpener_) urlOpener_(url);
}

ClipId Engine::LoadClip(const std::string& clip) {
  const std::string name = ClipInLanguage(clip);  // the spoken task words come per language
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // With audio loading off the id is 0 and is cached like a real one. The key is the name after
  // the language choice, so each language's recording has its own entry.
  const ClipId id = config_.loadAudio ? audio_.LoadClip(config_.generatedDir + "/audio/" + name + ".ogg") : 0;
  clips_[name] = id;
  return id;
}

// --- facades ---------------------------------------------------------------------------------

void Ads::Initialize() {
  if (AdService* a = Engine::Current()->ads()) a->Initialize();
}
void Ads::ShowBanner() {
  if (AdService* a = Engine::Current()->ads()) a->ShowBanner();
}
void Ads::HideBanner() {
  if (AdService* a = Engine::Current()->ads()) a->HideBanner();
}
void Ads::ShowInterstitial() {
  if (AdService* a = Engine::Current()->ads()) a->ShowInterstitial();
}

bool Ads::Initialized() {
  AdService* a = Engine::Current()->ads();
  return a && a->Initialized();
}

void Audio::PlayOneShot(AudioSource* source, const AudioClip& clip) {
  // Leaves the source's clip, loop and playing fields alone, so they go on describing the loop.
  if (source) Engine::Current()->audio().PlayOneShot(source->channel, clip.id);
}
void Audio::PlayLoop(AudioSource* source, const AudioClip& clip) {
  if (!source) return;
  source->clip = clip.id;
  source->loop = source->playing = true;
  Engine::Current()->audio().PlayLoop(source->channel, clip.id);
}
void Audio::Stop(AudioSource* source) {
  if (!source) return;
  source->loop = source->playing = false;
  Engine::Current()->audio().StopChannel(source->channel);
}

}  // namespace tl
