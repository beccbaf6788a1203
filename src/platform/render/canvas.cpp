// Canvas: named pictures loaded through the backend on first use, rectangles and text, all
// appended to the frame's DrawList. Headless (no backend) it records nothing.
#include "platform/render/canvas.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/render/picture_prefetch.h"

namespace tl {
namespace {
// The font atlas's texture lives in the picture cache under a name no picture file can have.
const std::string kAtlasKey("\0font-atlas", 11);
}  // namespace

Canvas::Canvas(RenderBackend* backend, std::string artDir, std::string fontPath)
    : backend_(backend), artDir_(std::move(artDir)), fontPath_(std::move(fontPath)) {}

Canvas::~Canvas() = default;

void Canvas::UsePrefetch(std::unique_ptr<PicturePrefetch> prefetch) {
  if (prefetch && prefetch->artDir() == artDir_) prefetch_ = std::move(prefetch);
}

Canvas::ImageInfo Canvas::Image(const std::string& name) {
  if (!backend_) return {};
  if (auto it = images_.find(name); it != images_.end()) {
    it->second.lastFrame = frame_;
    return it->second.info;
  }
  // A failed load is cached too (texture 0, size 0): the warning is given once and the file is
  // not searched for again every frame.
  size_t bytes = 0;
  const std::string path = artDir_ + "/" + name + ".png";
  PreparedPicture p;
  if (!prefetch_ || !prefetch_->Take(name, p)) p = PreparePicture(path);
  ImageInfo& info = p.info;
  if (p.ok) {
    const int w = p.textureWidth, h = p.textureHeight;
    // Opaque art (the full-screen rooms) is flat colour that 5-6-5 bits keep; pictures with soft
    // edges stay at 8 bits a channel.
    const TextureFormat format = info.opaque ? TextureFormat::Rgb565 : TextureFormat::Rgba8;
    bytes = tl::TextureBytes(w, h, format);
    MakeRoom(bytes);
    info.texture = info.opaque ? backend_->CreatePackedTexture(w, h, p.packed.data(), format)
                               : backend_->CreateTextureAs(w, h, p.Rgba(), format);
  } else {
    Debug::Warn("missing picture " + path + " (" + p.error + "), drawn white");
  }
  images_.emplace(name, Loaded{info, bytes, frame_});
  bytes_ += bytes;
  return info;
}

void Canvas::MakeRoom(size_t bytes) {
  while (bytes_ + bytes > budget_) {
    auto oldest = images_.end();
    for (auto it = images_.begin(); it != images_.end(); ++it) {
      if (it->first == kAtlasKey || it->second.bytes == 0 || it->second.lastFrame == frame_) continue;
      if (oldest == images_.end() || it->second.lastFrame < oldest->second.lastFrame) oldest = it;
    }
    if (oldest == images_.end()) return;  // all of it is this frame's: over budget it goes
    backend_->DeleteTexture(oldest->second.info.texture);
    bytes_ -= oldest->second.bytes;
    images_.erase(oldest);
  }
}

void Canvas::KeepOnly(const std::unordered_set<std::string>& names) {
  if (prefetch_) prefetch_->KeepOnly(names);
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->first == kAtlasKey || names.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.info.texture != 0 && backend_) backend_->DeleteTexture(it->second.info.texture);
    bytes_ -= it->second.bytes;
    it = images_.erase(it);
  }
}

namespace {

// The part [s0, s1] of the way from a0 to a1 (texture coordinates along one axis) that lies in
// [lo, hi]; false when none does.
bool PartIn(float a0, float a1, float lo, float hi, float& s0, float& s1) {
  if (a0 == a1) {
    s0 = 0, s1 = 1;
    return a0 >= lo && a0 <= hi;
  }
  const float from = std::max(std::min(a0, a1), lo), to = std::min(std::max(a0, a1), hi);
  if (!(from < to)) return false;
  const float sa = (from - a0) / (a1 - a0), sb = (to - a0) / (a1 - a0);
  s0 = std::clamp(std::min(sa, sb), 0.0f, 1.0f);
  s1 = std::clamp(std::max(sa, sb), 0.0f, 1.0f);
  return true;
}

// The point at s across (top edge corners 0 to 1) and t down (corners 0 to 3) of a quad.
Vec2 QuadPoint(const Vec2 c[4], float s, float t) {
  const Vec2 top{c[0].x + (c[1].x - c[0].x) * s, c[0].y + (c[1].y - c[0].y) * s};
  const Vec2 bottom{c[3].x + (c[2].x - c[3].x) * s, c[3].y + (c[2].y - c[3].y) * s};
  return {top.x + (bottom.x - top.x) * t, top.y + (bottom.y - top.y) * t};
}

}  // namespace

void Canvas::DrawImage(const std::string& name, const Vec2 givenCorners[4], Color tint, float u0, float v0, float u1,
                       float v1, bool hides) {
  // An unseen picture is not even loaded.
  if (!backend_ || list_.Culled(givenCorners)) return;
  const ImageInfo info = Image(name);
  Vec2 corners[4] = {givenCorners[0], givenCorners[1], givenCorners[2], givenCorners[3]};
  // Texture coordinates of the texture itself: the picture's, moved into its trimmed part.
  float tu0 = u0, tv0 = v0, tu1 = u1, tv1 = v1;
  if (info.Trimmed()) {
    // Only the part of the quad over the picture's visible part is drawn; the rest would only
    // have blended transparent texels.
    float s0, s1, t0, t1;
    if (!PartIn(u0, u1, info.trim[0], info.trim[2], s0, s1) || !PartIn(v0, v1, info.trim[1], info.trim[3], t0, t1))
      return;
    for (int i = 0; i < 4; ++i) {
      const bool right = i == 1 || i == 2, bottom = i >= 2;
      corners[i] = QuadPoint(givenCorners, right ? s1 : s0, bottom ? t1 : t0);
    }
    const float nu0 = u0 + (u1 - u0) * s0, nu1 = u0 + (u1 - u0) * s1;
    const float nv0 = v0 + (v1 - v0) * t0, nv1 = v0 + (v1 - v0) * t1;
    u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
    const float tw = info.trim[2] - info.trim[0], th = info.trim[3] - info.trim[1];
    tu0 = (u0 - info.trim[0]) / tw, tu1 = (u1 - info.trim[0]) / tw;
    tv0 = (v0 - info.trim[1]) / th, tv1 = (v1 - info.trim[1]) / th;
  }
  const size_t before = list_.QuadCount();
  list_.AddQuad(info.texture, corners, tu0, tv0, tu1, tv1, tint, info.opaque);
  // An upright, unflipped piece at full alpha: the part of the picture's opaque middle it shows
  // is a world rectangle (all of the piece for the middle of a sliced card).
  const bool upright = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[3].x &&
                       corners[1].x == corners[2].x && corners[0].x < corners[1].x && corners[3].y < corners[0].y;
  if (!hides || !info.hasInterior || tint.a < 1 || !upright || !(u0 < u1) || !(v0 < v1) ||
      list_.QuadCount() != before + 1)
    return;
  const float iu0 = std::max(u0, info.interior[0]), iv0 = std::max(v0, info.interior[1]);
  const float iu1 = std::min(u1, info.interior[2]), iv1 = std::min(v1, info.interior[3]);
  if (!(iu0 < iu1) || !(iv0 < iv1)) return;
  const float w = corners[1].x - corners[0].x, h = corners[0].y - corners[3].y;
  auto x = [&](float u) { return corners[0].x + (u - u0) / (u1 - u0) * w; };
  auto y = [&](float v) { return corners[0].y - (v - v0) / (v1 - v0) * h; };
  list_.OccludeBeforeLast({x(iu0), y(iv1), x(iu1), y(iv0), false});
}

void Canvas::DrawImage(const std::string& name, const Rect& r, Color tint) {
  const Vec2 corners[4] = {{r.minX, r.maxY}, {r.maxX, r.maxY}, {r.maxX, r.minY}, {r.minX, r.minY}};
  DrawImage(name, corners, tint);
}

void Canvas::DrawRect(const Rect& r, Color color) {
  if (!backend_) return;
  list_.AddRect(0, r, color, true);
}

void Canvas::DrawQuad(const Vec2 corners[4], Color color) {
  if (!backend_) return;
  list_.AddQuad(0, corners, 0, 0, 1, 1, color, true);
}

Font* Canvas::EnsureFont() {
  if (!fontTried_) {
    fontTried_ = true;
    std::string error;
    std::unique_ptr<Font> font;
    if (!prefetch_ || prefetch_->fontPath() != fontPath_ || !prefetch_->TakeFont(font, error)) {
      font = std::make_unique<Font>();
      if (!font->Load(fontPath_, &error)) font.reset();
    }
    if (font) {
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
  // The atlas is uploaded on the first text drawn.
  auto it = images_.find(kAtlasKey);
  if (it == images_.end()) {
    const std::vector<uint8_t>& atlas = font->Atlas();
    // White glyphs with their coverage in alpha: two bytes a texel carry all of it.
    const int height = font->AtlasHeight();
    const size_t bytes = tl::TextureBytes(Font::kAtlasSize, height, TextureFormat::La8);
    MakeRoom(bytes);
    const ImageInfo info{backend_->CreateTextureAs(Font::kAtlasSize, height, atlas.data(), TextureFormat::La8),
                         Font::kAtlasSize, height};
    it = images_.emplace(kAtlasKey, Loaded{info, bytes, frame_}).first;
    bytes_ += bytes;
  }
  font->AppendText(list_, it->second.info.texture, utf8, centre, style);
}

std::vector<std::string> Canvas::WrapText(std::string_view utf8, const TextStyle& style) {
  // Works headless too: wrapping needs only the font's metrics, and layout code may depend on it.
  Font* font = EnsureFont();
  if (!font) return {std::string(utf8)};
  return font->Wrap(utf8, style.size, style.wrapWidth);
}

}  // namespace tl
