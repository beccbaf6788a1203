// Scene files: JSON descriptions of objects, their components, scripts with their fields, and
// the bindings of controls to script operations. Shared trees come from prefab files that a
// scene includes and overrides by id. Every error names the file and the place inside it.
//
// A scene file:
//   {"scene": "menu", "background": "#fdf0d5", "objects": [OBJECT, ...]}
// OBJECT:
//   {"id": "play", "name": "Play", "tag": "Untagged", "active": true,
//    "pos": [x, y(, z)], "rot": z | [x, y, z], "scale": [x, y(, z)],
//    "sprite": {"image": "menu/play", "size": [w, h], "pivot": [0.5, 0.5], "layer": "Default",
//               "order": 0, "color": "#rrggbb" | "#rrggbbaa" | [r, g, b, a], "enabled": true,
//               "flipX": false, "flipY": false,
//               "slice": {"border": [l, t, r, b], "uv": [u0, v0, u1, v1]}},  (nine pieces, see Sprite)
//    "collider": {"size": [w, h], "offset": [x, y], "enabled": true, "trigger": true},
//    "body": {"dynamic": false, "gravityScale": 1},
//    "text": {"text": "...", "size": 0.5, "color": ..., "wrap": 0, "align": "center",
//             "layer": "Overlay", "order": 0, "enabled": true},
//    "button": {"size": [w, h], "interactable": true, "onClick": BINDING | [BINDING, ...]},
//    "image": {"fullScreen": true, "catchTouches": true},
//    "scroll": {"content": "id", "size": [w, h], "horizontal": true, "vertical": false,
//               "inertia": true, "deceleration": 0.135},
//    "audio": {},
//    "animator": {"enabled": true, "initial": "Idle",
//                 "states": [{"name": "Idle", "duration": 1, "loop": false, "next": "",
//                             "tracks": [{"target": "", "property": "scale", "keys": [[0, 1, 1], [1, 0, 0]]}]}],
//                 "triggers": {"Move": [{"from": "Idle", "to": "Slide"}]}},
//    "particles": {"preset": "06-sparkle", "layer": "Mold", "order": 100},
//    "scripts": [{"type": "LoadingScene", "fields": {"FillingBar": "bar", "isOk": false}}],
//    "children": [OBJECT, ...]}
// BINDING: {"target": "menu", "script": "MainScript", "call": "SceneLoad", "arg": 2}: an operation
// the target's script declares ("script" picks one when the object has several; "arg" only for
// operations that take one). A list of bindings makes one click call each, in order.
// A prefab instance: {"prefab": "prefabs/dialog.json", "id": "dlg", <root fields to change>,
//                     "overrides": {"<id inside the prefab>": {<fields to change>}}}
// A prefab file: {"prefab": "dialog", "root": OBJECT}. Ids inside an instance become
// "<instance id>/<inner id>"; references inside the prefab find their own objects first.
// Script field values: numbers, flags, texts, points as arrays, object references by id (null =
// none), {"prefab": "prefabs/x.json"} for a template that code copies, lists as arrays; a list of
// clips holds clip names ("fx/05"); a list of effects or texts holds ids of objects with one.
// Repeated entries: in a list of objects, of children or a list field, {"forEachExperiment": X}
// is one copy of X per row of the build list's experiment table, in order; in each copy "{key}"
// inside a text is the row's value of that key and {"fromRow": "key"} the value itself ("index":
// the row's place from 0, "sceneNumber": its scene's build-list number). The selection scene makes
// its pages this way: {"forEachExperiment": {"prefab": "prefabs/selection-page.json", "id": "{page}",
// "overrides": {"title": {"text": {"text": "{title}"}}}}}.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class Engine;
class GameObject;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ObjectSource;

class SceneLoader {
 public:
  SceneLoader(Engine& engine, std::string file);
  ~SceneLoader();
  // Reads and builds the scene; its objects are registered with the engine in file order.
  // Throws SceneError.
  std::vector<GameObject*> Load();
  // Copies an object made by this loader (or a template), with fresh ids for its subtree.
  GameObject* Clone(GameObject* original, GameObject* parent);
  GameObject* FindById(const std::string& id) const;
  const std::string& file() const { return file_; }
  std::optional<Color> background;  // clear colour of the scene, opaque; none when the file names none

  struct Impl;  // public only so the loader's own helpers can name it

 private:
  std::unique_ptr<Impl> impl_;
  std::string file_;
};

}  // namespace tl
