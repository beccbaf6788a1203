// Drawing helpers over a DrawList: pictures by name (art/<name>.png, loaded once, on first use),
// plain rectangles and wrapped text in the game's font. Without a backend (headless runs) every
// call is a cheap no-op, so game-side drawing code needs no host checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/draw_list.h"
#include "platform/render/render_backend.h"

namespace tl {

class Font;
class PicturePrefetch;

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
    bool opaque = false;        // no pixel of it is transparent (kept in 16-bit RGB on the device)
    bool hasInterior = false;   // a large part inside it is opaque:
    float interior[4] = {};     // that part as u0, v0, u1, v1
    // The texture holds only this part of the picture (u0, v0, u1, v1 of the whole): its wholly
    // transparent margins were cut off, and the canvas draws only the quad's part over the rest.
    // Every other field, and the coordinates callers give, are of the whole picture.
    float trim[4] = {0, 0, 1, 1};
    bool Trimmed() const { return trim[0] > 0 || trim[1] > 0 || trim[2] < 1 || trim[3] < 1; }
  };
  // A missing picture gives one warning naming the file and draws as a white box.
  ImageInfo Image(const std::string& name);
  // Pictures (and the font) prepared ahead for the first frames: taken from it when first drawn.
  // Ignored when it reads another art folder.
  void UsePrefetch(std::unique_ptr<PicturePrefetch> prefetch);

  // Frees the textures of every loaded picture not in `names` (the font atlas stays); a freed
  // picture loads again on its next use.
  void KeepOnly(const std::unordered_set<std::string>& names);
  // Device memory the pictures may take, in bytes. Before a picture loads past it, the pictures
  // drawn longest ago (none of this frame's) are freed until it fits, or nothing else can go.
  void SetTextureBudget(size_t bytes) { budget_ = bytes; }
  // Starts a frame: pictures drawn from now on count as in use by it.
  void BeginFrame() { ++frame_; }
  size_t TextureBytes() const { return bytes_; }
  // Which scene load the loaded pictures belong to (kept for the engine, which frees the last
  // scene's pictures when another one is drawn).
  int64_t sceneTag = -1;

  DrawList& List() { return list_; }
  bool Active() const { return backend_ != nullptr; }

  // corners: top-left, top-right, bottom-right, bottom-left (world units). uv: sub-rectangle of the picture.
  // hides: the picture's opaque middle hides what was drawn under it (off for the pieces of a
  // sliced card, which hides what is under it as a whole).
  void DrawImage(const std::string& name, const Vec2 corners[4], Color tint, float u0 = 0, float v0 = 0, float u1 = 1,
                 float v1 = 1, bool hides = true);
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
  std::unique_ptr<PicturePrefetch> prefetch_;
  struct Loaded {
    ImageInfo info;
    size_t bytes = 0;
    uint64_t lastFrame = 0;  // the frame that last drew it
  };
  std::unordered_map<std::string, Loaded> images_;
  size_t bytes_ = 0;
  // A phone's share for the game's pictures: 16 MB in any scene, less a margin for the rest.
  size_t budget_ = 15'000'000;
  uint64_t frame_ = 1;
  void MakeRoom(size_t bytes);
  DrawList list_;
  Font* EnsureFont();
};

}  // namespace tl
