// The components a scene object can carry: sprite, collider, physics body, text label, push
// control, touch-catching image, scroll view and audio source. Plain data; the engine runs them.
// Animation players and particle effects have their own headers (animator.h, particles.h).
// A component's Bind declares the fields the scene file sets, by their names in the file, once for
// every binder (script.h) that reads, checks or shows them; engine state is not declared.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/core/math.h"

namespace tl {

class FieldBinder;
class GameObject;

// Draw layers, back to front. "Default" holds resting objects, "Mold" the one being dragged.
enum class DrawLayer : int { Background = 0, Default = 1, Mold = 2, Overlay = 3 };
constexpr int kDrawLayerCount = 4;
// Layer by name; false for an unknown name.
bool DrawLayerFromName(std::string_view name, DrawLayer& out);
const char* DrawLayerName(DrawLayer layer);

struct Sprite {
  bool enabled = true;
  std::string image;       // picture name (art/<image>.png); empty: a plain rectangle of `color`
  Vec2 size{1, 1};         // drawn size in world units at scale 1; bars and levels grow by changing it
  Vec2 pivot{0.5f, 0.5f};  // point of the rectangle (0..1, from the bottom left) at the object's position
  DrawLayer layer = DrawLayer::Default;
  int order = 0;  // order within the layer; higher is drawn later
  Color color;    // tint
  bool flipX = false, flipY = false;
  // Drawn in nine pieces when set: the corners and edges keep their world size (border: left, top,
  // right, bottom, in the sprite's own units) and only the middle stretches. sliceUv: where the
  // picture's middle begins and ends (u of its left and right edge, v of its top and bottom, 0..1
  // from the top left). A small picture so serves a card of any size.
  bool sliced = false;
  float border[4] = {};
  float sliceUv[4] = {};

  void Bind(FieldBinder& b);  // all but "slice", which is not a plain field

  void SetLayer(std::string_view name);  // an unknown name is a programming error
  const char* LayerName() const { return DrawLayerName(layer); }
};

// Axis-aligned box in the object's space; its world bounds are what hit and overlap tests use.
struct Collider {
  bool enabled = true;
  Vec2 size{1, 1};
  Vec2 offset;
  bool isTrigger = true;  // triggers report begin-overlap; solid colliders report begin-contact

  void Bind(FieldBinder& b);
};

// Static until switched to dynamic; a dynamic body falls under gravity (scaled; negative rises).
struct Body {
  bool dynamic = false;
  float gravityScale = 1;
  Vec3 velocity;      // world units per second
  bool held = false;  // a finger holds it: physics leaves it where the drag puts it, at rest

  void Bind(FieldBinder& b);
};
constexpr float kGravity = -9.81f;  // world units per second squared

struct TextLabel {
  bool enabled = true;
  std::string text;
  float size = 0.5f;  // line height in world units
  Color color{0.17f, 0.18f, 0.26f, 1};
  float wrapWidth = 0;  // world units; 0 = no wrapping
  enum class Align { Left, Center, Right } align = Align::Center;
  DrawLayer layer = DrawLayer::Overlay;
  int order = 0;
  std::string key;     // the text's id in the text tables ("" for a text made in code)
  std::string source;  // the scene file's own (English) text of a keyed label

  void Bind(FieldBinder& b);  // all but "align", a name the scene file gives
};

// A push control: a click is a press and a release inside its area. The bound call runs on the
// click; while pressed the control is drawn slightly smaller and darker.
struct Button {
  bool interactable = true;
  Vec2 size{0, 0};  // hit area in world units; zero: the sprite's drawn size
  std::function<void()> onClick;
  std::string bindingText;  // the binding as written in the scene, for messages and dumps
  bool pressed = false;     // engine state: a press began inside and has not ended

  void Bind(FieldBinder& b);  // all but "onClick", bound once every object exists
};

// A picture or colour that catches touches: controls under it get none.
struct UiImage {
  bool fullScreen = false;  // covers the whole visible world
  bool catchTouches = true;

  void Bind(FieldBinder& b);
};

// A horizontally or vertically dragged area. Its content object moves with the drag and keeps
// moving with inertia after release. Scripts on the same object get begin-drag / drag / end-drag.
struct ScrollView {
  GameObject* content = nullptr;
  Vec2 size{15, 10};  // the area that takes drags, centred on the object
  bool horizontal = true, vertical = false;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed kept after one second
  // Engine state.
  bool dragging = false;
  Vec2 velocity;  // world units per second
  Vec2 lastPointer;

  void Bind(FieldBinder& b);  // all but "content", an object linked once every object exists
};

// One audio channel of the game. The engine gives each its own channel on the sound device.
struct AudioSource {
  int channel = -1;
  ClipId clip = 0;
  bool loop = false;
  bool playing = false;  // a loop is playing
};

struct AudioClip {
  std::string name;  // file stem under the generated audio folder, e.g. "fx/05"
  ClipId id = 0;
};

}  // namespace tl
