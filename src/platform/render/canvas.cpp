// Canvas: named pictures loaded through the backend on first use, rectangles and text, all
// appended to the frame's DrawList. Headless (no backend) it records nothing.
#include "platform/render/canvas.h"

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/image.h"

namespace tl {

Canvas::Canvas(RenderBackend* backend, std::string artDir, std::string fontPath)
    : backend_(backend), artDir_(std::move(artDir)), fontPath_(std::move(fontPath)) {}

Canvas::~Canvas() = default;

Canvas::ImageInfo Canvas::Image(const std::string& name) {
  if (!backend_) return {};
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  // A failed load is cached too (texture 0, size 0): the warning is given once and the file is
  // not searched for again every frame.
  ImageInfo info;
  const std::string path = artDir_ + "/" + name + ".png";
  tl::Image pixels;
  std::string error;
  if (LoadPng(path, pixels, &error)) {
    BleedTransparentEdges(pixels);
    info.texture = backend_->CreateTexture(pixels.width, pixels.height, pixels.rgba.data());
    info.width = pixels.width;
    info.height = pixels.height;
  } else {
    Debug::Warn("missing picture " + path + " (" + error + "), drawn white");
  }
  images_.emplace(name, info);
  return info;
}

void Canvas::DrawImage(const std::string& name, const Vec2 corners[4], Color tint, float u0, float v0, float u1,
                       float v1) {
  if (!backend_) return;
  list_.AddQuad(Image(name).texture, corners, u0, v0, u1, v1, tint);
}

void Canvas::DrawImage(const std::string& name, const Rect& r, Color tint) {
  if (!backend_) return;
  list_.AddRect(Image(name).texture, r, tint);
}

void Canvas::DrawRect(const Rect& r, Color color) {
  if (!backend_) return;
  list_.AddRect(0, r, color);
}

void Canvas::DrawQuad(const Vec2 corners[4], Color color) {
  if (!backend_) return;
  list_.AddQuad(0, corners, 0, 0, 1, 1, color);
}

Font* Canvas::EnsureFont() {
  if (!fontTried_) {
    fontTried_ = true;
    auto font = std::make_unique<Font>();
    std::string error;
    if (font->Load(fontPath_, &error)) {
      font_ = std::move(font);
    } else {
      Debug::Warn(error + ", text is not drawn");
    }
  }
  return font_.get();
}

void Canvas::DrawText(std::string_view utf8, Vec2 centre, const TextStyle& style) {
  if (!backend_ || utf8.empty()) return;
  Font* font = EnsureFont();
  if (!font) return;
  // The atlas is uploaded on the first text drawn; its texture lives in the picture cache under a
  // name no picture file can have.
  static const std::string kAtlasKey("\0font-atlas", 11);
  auto it = images_.find(kAtlasKey);
  if (it == images_.end()) {
    const std::vector<uint8_t>& atlas = font->Atlas();
    const ImageInfo info{backend_->CreateTexture(Font::kAtlasSize, Font::kAtlasSize, atlas.data()), Font::kAtlasSize,
                         Font::kAtlasSize};
    it = images_.emplace(kAtlasKey, info).first;
  }
  font->AppendText(list_, it->second.texture, utf8, centre, style);
}

std::vector<std::string> Canvas::WrapText(std::string_view utf8, const TextStyle& style) {
  // Works headless too: wrapping needs only the font's metrics, and layout code may depend on it.
  Font* font = EnsureFont();
  if (!font) return {std::string(utf8)};
  return font->Wrap(utf8, style.size, style.wrapWidth);
}

}  // namespace tl
