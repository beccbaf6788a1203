// The components' own code: draw layers by name, and the fields each component declares for the
// scene file, in the order they are read (a file with two faults reports the first declared).
#include "platform/scene/components.h"

#include "platform/core/log.h"
#include "platform/scene/script.h"

namespace tl {

// Searches by asking DrawLayerName for each value, so the names are written in one place: "Mold"
// matches at i = 2. A new layer needs its enum value, a higher kDrawLayerCount and a case below.
// The match is case-sensitive, and `out` is left alone when nothing matches.
bool DrawLayerFromName(std::string_view name, DrawLayer& out) {
  for (int i = 0; i < kDrawLayerCount; ++i)
    if (name == DrawLayerName(static_cast<DrawLayer>(i))) {
      out = static_cast<DrawLayer>(i);
      return true;
    }
  return false;
}

const char* DrawLayerName(DrawLayer layer) {
  switch (layer) {
    case DrawLayer::Background:
      return "Background";
    case DrawLayer::Default:
      return "Default";
    case DrawLayer::Mold:
      return "Mold";
    case DrawLayer::Overlay:
      return "Overlay";
  }
  // Reached only by a value outside the enum's four, for instance one cast from an integer.
  return "Default";
}

void Sprite::SetLayer(std::string_view name) {
  // The member itself is the output argument, so after an unknown name the sprite keeps its former
  // layer.
  if (!DrawLayerFromName(name, layer)) Debug::Warn("unknown draw layer '" + std::string(name) + "'");
}

// These names serve both as the keys accepted in the file and as the keys read, so renaming one
// changes the file format.
void Sprite::Bind(FieldBinder& b) {
  b.Field("image", image);
  b.Field("size", size);
  b.Field("pivot", pivot);
  b.Field("layer", layer);
  b.Field("order", order);
  b.Field("color", color);
  b.Field("enabled", enabled);
  b.Field("flipX", flipX);
  b.Field("flipY", flipY);
}

void Collider::Bind(FieldBinder& b) {
  b.Field("size", size);
  b.Field("offset", offset);
  b.Field("enabled", enabled);
  // The file's key is "trigger", although the member has another name.
  b.Field("trigger", isTrigger);
}

void Body::Bind(FieldBinder& b) {
  b.Field("dynamic", dynamic);
  b.Field("gravityScale", gravityScale);
}

void TextLabel::Bind(FieldBinder& b) {
  b.Field("text", text);
  b.Field("size", size);
  b.Field("color", color);
  b.Field("wrap", wrapWidth);
  b.Field("layer", layer);
  b.Field("order", order);
  b.Field("enabled", enabled);
}

void Button::Bind(FieldBinder& b) {
  b.Field("size", size);
  b.Field("interactable", interactable);
}

void UiImage::Bind(FieldBinder& b) {
  b.Field("fullScreen", fullScreen);
  b.Field("catchTouches", catchTouches);
}

void ScrollView::Bind(FieldBinder& b) {
  b.Field("size", size);
  b.Field("horizontal", horizontal);
  b.Field("vertical", vertical);
  b.Field("inertia", inertia);
  b.Field("deceleration", decelerationRate);
}

}  // namespace tl
