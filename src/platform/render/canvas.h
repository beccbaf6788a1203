// Drawing helpers over a DrawList: pictures by name (art/<name>.png, loaded once, on first use),
// plain rectangles and wrapped text in the game's font. Without a backend (headless runs) every
// call is a cheap no-op, so game-side drawing code needs no host checks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/draw_list.h"
#include "platform/render/render_backend.h"

namespace tl {

class Font;

struct TextStyle {
  float size = 0.5f;  // line height in world units
  Color color{0.17f, 0.18f, 0.26f, 1};
  float wrapWidth = 0;  // world units; 0 = one line, no wrapping
  enum class Align { Left, Center, Right } align = Align::Center;
};

class Canvas {
 public:
  // backend may be null (headless). artDir holds the rasterised pictures; fontPath a TrueType font.
  Canvas(RenderBackend* backend, std::string artDir, std::string fontPath);
  ~Canvas();

  struct ImageInfo {
    TextureId texture = 0;
    int width = 0, height = 0;  // pixels; 0 when the picture is missing
  };
  // A missing picture gives one warning naming the file and draws as a white box.
  ImageInfo Image(const std::string& name);

  DrawList& List() { return list_; }
  bool Active() const { return backend_ != nullptr; }

  // corners: top-left, top-right, bottom-right, bottom-left (world units). uv: sub-rectangle of the picture.
  void DrawImage(const std::string& name, const Vec2 corners[4], Color tint, float u0 = 0, float v0 = 0, float u1 = 1,
                 float v1 = 1);
  void DrawImage(const std::string& name, const Rect& r, Color tint);
  void DrawRect(const Rect& r, Color color);
  void DrawQuad(const Vec2 corners[4], Color color);
  // Text centred on `centre` (vertically: the block of lines is centred), wrapped at style.wrapWidth.
  void DrawText(std::string_view utf8, Vec2 centre, const TextStyle& style);
  // Line breaks the text would get with this style (for tests and layout).
  std::vector<std::string> WrapText(std::string_view utf8, const TextStyle& style);

 private:
  RenderBackend* backend_;
  std::string artDir_;
  std::string fontPath_;
  std::unique_ptr<Font> font_;
  bool fontTried_ = false;
  std::unordered_map<std::string, ImageInfo> images_;
  DrawList list_;
  Font* EnsureFont();
};

}  // namespace tl
