// What one frame draws: textured, tinted quads in world units, in draw order, grouped in runs
// that share a texture (and blending) so a backend issues one draw call per run.
//
// Four things keep the fill small: quads wholly outside the cull rectangle (the visible world)
// are dropped; an opaque quad that covers the whole cull rectangle drops everything added before
// it, since none of that could show; what a smaller opaque part hides is dropped or cut out of
// the quads under it (OccludeBefore); and a translucent plain colour over the whole view (the dim
// behind a popup) is not drawn but folded into what is under it: each earlier vertex's colour,
// and the clear colour, become colour * (1 - a) + dim * a, which blending carries through to the
// same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace tl {

// Texture handle of a RenderBackend. 0 is the built-in 1x1 white texture (plain coloured quads).
using TextureId = uint32_t;

// 16-bit indices address 65536 vertices: a backend draws at most this many quads per call.
constexpr uint32_t kMaxQuadsPerDrawCall = 65536 / 4;

struct DrawVertex {
  float x, y;     // world units
  float u, v;     // texture coordinates, 0..1, v = 0 at the top of the picture
  uint32_t rgba;  // tint, 0xAABBGGRR (bytes r, g, b, a in memory order)
  uint32_t add;   // colour added after the tint (rgb; a unused), packed the same way
};

struct DrawRun {
  TextureId texture = 0;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  bool opaque = false;  // every pixel is drawn fully opaque: the backend may skip blending
};

class DrawList {
 public:
  void Clear() {
    vertices_.clear();
    runs_.clear();
    clearScale_ = 1;
    clearAdd_ = {0, 0, 0, 0};
  }
  // corners: top-left, top-right, bottom-right, bottom-left in world units. opaque: the texture
  // and the tint have no transparency anywhere in the quad.
  void AddQuad(TextureId texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color tint,
               bool opaque = false);
  // Axis-aligned convenience form.
  void AddRect(TextureId texture, const Rect& r, Color tint, bool opaque = false) {
    const Vec2 c[4] = {{r.minX, r.maxY}, {r.maxX, r.maxY}, {r.maxX, r.minY}, {r.minX, r.minY}};
    AddQuad(texture, c, 0, 0, 1, 1, tint, opaque);
  }
  const std::vector<DrawVertex>& Vertices() const { return vertices_; }
  const std::vector<DrawRun>& Runs() const { return runs_; }
  size_t QuadCount() const { return vertices_.size() / 4; }
  void Reserve(size_t quads) { vertices_.reserve(quads * 4); }

  // World rectangle outside which nothing is seen; an empty one (the default) culls nothing.
  void SetCullRect(const Rect& r) { cull_ = r; }
  const Rect& CullRect() const { return cull_; }
  // True when a quad with these corners would be dropped as unseen.
  bool Culled(const Vec2 corners[4]) const;
  // The last quad added is opaque inside `r` (world units): quads before it that lie wholly inside
  // r cannot show, and are dropped; upright ones that r covers a good part of are cut into the
  // pieces around it (the room under a card), drawing the same pixels with less fill.
  void OccludeBeforeLast(const Rect& r) { OccludeBefore(r, QuadCount() ? QuadCount() - 1 : 0); }
  // The same for an occluder drawn in several quads from quad `first` on: the quads before it.
  void OccludeBefore(const Rect& r, size_t first);

  // Draw calls a backend issues for this list (long runs are split at kMaxQuadsPerDrawCall).
  size_t DrawCalls() const;
  // Area of every quad clipped to `view`, summed, divided by the area of `view`: 1.0 is each
  // pixel of the view filled once.
  double Overdraw(const Rect& view) const;

  // Background colour the frame is cleared with (the margins outside the scene art).
  Color clearColor{0.99f, 0.94f, 0.84f, 1};
  // The colour a backend clears with: clearColor under the overlays folded in.
  Color ClearColorShown() const {
    return {clearColor.r * clearScale_ + clearAdd_.r, clearColor.g * clearScale_ + clearAdd_.g,
            clearColor.b * clearScale_ + clearAdd_.b, clearColor.a};
  }

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<DrawRun> runs_;
  Rect cull_;
  float clearScale_ = 1;
  Color clearAdd_{0, 0, 0, 0};
  void FoldOverlay(Color dim);
};

uint32_t PackColor(Color c);

}  // namespace tl
