// The browser's touches and mouse turned into InputEvents for the primary pointer: the first finger
// down, or the left mouse button while no finger is down. Free of emscripten, so tests run it natively.
#pragma once

#include <vector>

#include "platform/input/input_event.h"

namespace tl {

// Positions come in CSS pixels relative to the canvas; events leave in drawable pixels. Every event
// is pointer 0: later fingers are ignored until the first one lifts, as with multi-touch off.
class PointerTracker {
 public:
  // Drawable pixels per CSS pixel on each axis (the canvas backing store over its CSS size).
  void SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }

  void TouchStart(long id, Vec2 css, std::vector<InputEvent>& out) {
    if (source_ != Source::None) return;
    source_ = Source::Touch;
    touchId_ = id;
    Emit(InputEvent::Type::PointerDown, css, out);
  }
  void TouchMove(long id, Vec2 css, std::vector<InputEvent>& out) {
    if (source_ == Source::Touch && id == touchId_) Emit(InputEvent::Type::PointerMove, css, out);
  }
  // A cancelled touch (the browser took the gesture) ends like a lifted one, where it was last seen.
  void TouchEnd(long id, Vec2 css, std::vector<InputEvent>& out) {
    if (source_ != Source::Touch || id != touchId_) return;
    source_ = Source::None;
    Emit(InputEvent::Type::PointerUp, css, out);
  }

  // A mouse pressed while a finger holds the pointer is ignored, and so is a touch during a mouse
  // drag. (The host cancels the browser's handling of touches, so no mouse events are made up from them.)
  void MouseDown(Vec2 css, std::vector<InputEvent>& out) {
    if (source_ != Source::None) return;
    source_ = Source::Mouse;
    Emit(InputEvent::Type::PointerDown, css, out);
  }
  // Hovering is no touch: only drags move the pointer.
  void MouseMove(Vec2 css, std::vector<InputEvent>& out) {
    if (source_ == Source::Mouse) Emit(InputEvent::Type::PointerMove, css, out);
  }
  void MouseUp(Vec2 css, std::vector<InputEvent>& out) {
    if (source_ != Source::Mouse) return;
    source_ = Source::None;
    Emit(InputEvent::Type::PointerUp, css, out);
  }

  // The page lost focus or was hidden with the pointer down: its release will never come, so the
  // pointer lifts where it was last seen.
  void Lift(std::vector<InputEvent>& out) {
    if (source_ == Source::None) return;
    source_ = Source::None;
    out.push_back({InputEvent::Type::PointerUp, 0, last_});
  }

  bool Held() const { return source_ != Source::None; }

 private:
  enum class Source { None, Touch, Mouse };

  void Emit(InputEvent::Type type, Vec2 css, std::vector<InputEvent>& out) {
    last_ = {css.x * scaleX_, css.y * scaleY_};
    out.push_back({type, 0, last_});
  }

  Source source_ = Source::None;
  long touchId_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  Vec2 last_;  // drawable pixels
};

}  // namespace tl
