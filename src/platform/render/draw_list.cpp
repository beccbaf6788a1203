// Draw list building, culling, and the fill and call counts the frame figures report.
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace tl {
namespace {

// Twice the signed area of triangle a-b-c: positive when counter-clockwise.
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// True when the convex quad holds every point of `r` (edges included).
bool QuadCovers(const Vec2 q[4], const Rect& r) {
  const Vec2 points[4] = {{r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
  // The corners may wind either way (a flipped sprite); take the sign of the quad's own area.
  const float winding = Cross(q[0], q[1], q[2]) + Cross(q[0], q[2], q[3]);
  // A quad collapsed to a point scores zero in each edge test below and would otherwise pass as
  // covering everything.
  if (winding == 0) return false;
  const float sign = winding > 0 ? 1.0f : -1.0f;
  // Both shapes are convex, so holding the four corners means holding all of r. A corner exactly
  // on an edge scores zero and passes.
  for (const Vec2& p : points)
    for (int i = 0; i < 4; ++i)
      if (Cross(q[i], q[(i + 1) % 4], p) * sign < 0) return false;
  return true;
}

// Area of the convex polygon `poly` clipped to `r` (Sutherland-Hodgman, one edge of r at a time).
double ClippedArea(std::vector<Vec2> poly, const Rect& r) {
  std::vector<Vec2> next;
  // Keeps the corners inside and adds a point wherever an edge crosses the line. The cut is made
  // only between ends on opposite sides, so the divisions in atX and atY never meet a zero
  // difference. Once poly is empty the loop does not run, and later clips leave it empty.
  auto clip = [&](auto inside, auto cut) {
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ina = inside(a), inb = inside(b);
      if (ina) next.push_back(a);
      if (ina != inb) next.push_back(cut(a, b));
    }
    poly.swap(next);
  };
  auto atX = [](Vec2 a, Vec2 b, float x) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  auto atY = [](Vec2 a, Vec2 b, float y) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  clip([&](Vec2 p) { return p.x >= r.minX; }, [&](Vec2 a, Vec2 b) { return atX(a, b, r.minX); });
  clip([&](Vec2 p) { return p.x <= r.maxX; }, [&](Vec2 a, Vec2 b) { return atX(a, b, r.maxX); });
  clip([&](Vec2 p) { return p.y >= r.minY; }, [&](Vec2 a, Vec2 b) { return atY(a, b, r.minY); });
  clip([&](Vec2 p) { return p.y <= r.maxY; }, [&](Vec2 a, Vec2 b) { return atY(a, b, r.maxY); });
  // Shoelace sum, whose sign depends on the winding, hence the fabs. A 2 by 2 square at the origin
  // clipped to 0..1 both ways leaves a sum of 2 or -2, so an area of 1.
  double twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::fabs(twice) * 0.5;
}

}  // namespace

uint32_t PackColor(Color c) {
  // Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Without the clamp a value above 1 would spill
  // into the next channel's byte.
  auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// Tests the bounding box only, so a rotated quad near a corner of the rectangle may be kept though
// it misses it.
bool DrawList::Culled(const Vec2 corners[4]) const {
  if (cull_.empty) return false;
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  // Strictly outside: a quad touching the edge may still colour the edge's pixels.
  return maxX < cull_.minX || minX > cull_.maxX || maxY < cull_.minY || minY > cull_.maxY;
}

void DrawList::AddQuad(TextureId texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color tint,
                       bool opaque) {
  if (Culled(corners)) return;
  opaque = opaque && tint.a >= 1.0f;
  // Only the plain white texture can be folded: its colour is the same all over, while a picture
  // would need a different sum at each pixel.
  if (!cull_.empty && (opaque || texture == 0) && QuadCovers(corners, cull_)) {
    if (opaque) {
      // Also resets the folded clear colour, which this quad hides too; the quad itself is then
      // added below as the first one.
      Clear();
    } else {
      FoldOverlay(tint);
      return;
    }
  }
  const uint32_t rgba = PackColor(tint);
  // Only the last run may grow, because joining an earlier one would change the draw order:
  // textures 5, 5, 7, 5 make three runs.
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().opaque != opaque) {
    runs_.push_back({texture, static_cast<uint32_t>(vertices_.size() / 4), 0, opaque});
  }
  ++runs_.back().quadCount;
  vertices_.push_back({corners[0].x, corners[0].y, u0, v0, rgba, 0});
  vertices_.push_back({corners[1].x, corners[1].y, u1, v0, rgba, 0});
  vertices_.push_back({corners[2].x, corners[2].y, u1, v1, rgba, 0});
  vertices_.push_back({corners[3].x, corners[3].y, u0, v1, rgba, 0});
}

void DrawList::FoldOverlay(Color dim) {
  const float a = std::clamp(dim.a, 0.0f, 1.0f);
  if (a <= 0) return;  // draws nothing
  const float keep = 1 - a;
  const float add[3] = {dim.r * a * 255, dim.g * a * 255, dim.b * a * 255};
  auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
  // Alpha stays in the tint, as it still decides how the quad blends. Earlier folds are scaled
  // along with the rest, so overlays stack in order. White at alpha 0.5 turns a channel of 200
  // into a tint of 100 plus an added 128.
  for (DrawVertex& v : vertices_) {
    uint32_t tint = v.rgba & 0xff000000u, plus = 0;
    for (int c = 0; c < 3; ++c) {
      const int shift = c * 8;
      tint |= byte(((v.rgba >> shift) & 0xff) * keep) << shift;
      plus |= byte(((v.add >> shift) & 0xff) * keep + add[c]) << shift;
    }
    v.rgba = tint;
    v.add = plus;
  }
  // The same fold in 0..1 units rather than bytes: two black overlays at 0.5 leave a scale of
  // 0.25.
  clearScale_ *= keep;
  clearAdd_ = {clearAdd_.r * keep + dim.r * a, clearAdd_.g * keep + dim.g * a, clearAdd_.b * keep + dim.b * a, 0};
}

namespace {

// An upright rectangle quad (corners TL, TR, BR, BL) whose picture runs along its axes: the
// shape the room, cards and most sprites are drawn in, which a hole can be cut out of exactly.
bool AxisAligned(const DrawVertex* v) {
  return v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x && v[1].x == v[2].x && v[0].x < v[1].x &&
         v[3].y < v[0].y && v[0].v == v[1].v && v[2].v == v[3].v && v[0].u == v[3].u && v[1].u == v[2].u;
}

// The part x0..x1, y0..y1 (world) of the axis-aligned quad v, its texture coordinates
// interpolated, appended to out.
void AppendPart(const DrawVertex* v, float x0, float y0, float x1, float y1, std::vector<DrawVertex>& out) {
  auto u = [&](float x) { return v[0].u + (x - v[0].x) / (v[1].x - v[0].x) * (v[1].u - v[0].u); };
  auto t = [&](float y) { return v[0].v + (v[0].y - y) / (v[0].y - v[3].y) * (v[3].v - v[0].v); };
  // The quad's own edges keep their exact values, so neighbours still meet without a seam.
  const float ua = x0 == v[0].x ? v[0].u : u(x0), ub = x1 == v[1].x ? v[1].u : u(x1);
  const float va = y1 == v[0].y ? v[0].v : t(y1), vb = y0 == v[3].y ? v[3].v : t(y0);
  out.push_back({x0, y1, ua, va, v[0].rgba, v[0].add});
  out.push_back({x1, y1, ub, va, v[0].rgba, v[0].add});
  out.push_back({x1, y0, ub, vb, v[0].rgba, v[0].add});
  out.push_back({x0, y0, ua, vb, v[0].rgba, v[0].add});
}

}  // namespace

void DrawList::OccludeBefore(const Rect& r, size_t first) {
  const size_t quads = vertices_.size() / 4;
  if (first == 0 || first > quads || r.empty || !(r.minX < r.maxX) || !(r.minY < r.maxY)) return;
  auto inside = [&](size_t q) {
    for (size_t i = q * 4; i < q * 4 + 4; ++i)
      if (vertices_[i].x < r.minX || vertices_[i].x > r.maxX || vertices_[i].y < r.minY || vertices_[i].y > r.maxY)
        return false;
    return true;
  };
  // A quad the rectangle covers a good part of (an eighth or more of what is seen of it) but not
  // all: cut into the up to four pieces around it, so its hidden middle is not filled. Smaller
  // overlaps are left whole, as the extra quads would cost more than the pixels they save.
  auto worthCutting = [&](size_t q) {
    const DrawVertex* v = &vertices_[q * 4];
    if (!AxisAligned(v)) return false;
    const float w = std::min(v[1].x, r.maxX) - std::max(v[0].x, r.minX);
    const float h = std::min(v[0].y, r.maxY) - std::max(v[3].y, r.minY);
    if (!(w > 0) || !(h > 0)) return false;
    float x0 = v[0].x, x1 = v[1].x, y0 = v[3].y, y1 = v[0].y;
    if (!cull_.empty) {
      x0 = std::max(x0, cull_.minX), x1 = std::min(x1, cull_.maxX);
      y0 = std::max(y0, cull_.minY), y1 = std::min(y1, cull_.maxY);
    }
    return w * h * 8 >= std::max(x1 - x0, 0.0f) * std::max(y1 - y0, 0.0f);
  };
  bool any = false;
  for (size_t q = 0; q < first && !any; ++q) any = inside(q) || worthCutting(q);
  if (!any) return;
  // Rebuilds the quads that stay, and the pieces of the cut ones, with the runs over them.
  std::vector<DrawVertex> kept;
  kept.reserve(vertices_.size() + 12);
  std::vector<DrawRun> runs;
  size_t q = 0;
  for (const DrawRun& run : runs_) {
    for (uint32_t k = 0; k < run.quadCount; ++k, ++q) {
      const size_t before = kept.size();
      const DrawVertex* v = &vertices_[q * 4];
      if (q < first && inside(q)) continue;
      if (q < first && worthCutting(q)) {
        const float x0 = v[0].x, x1 = v[1].x, y0 = v[3].y, y1 = v[0].y;
        const float hx0 = std::max(x0, r.minX), hx1 = std::min(x1, r.maxX);
        const float hy0 = std::max(y0, r.minY), hy1 = std::min(y1, r.maxY);
        if (hy1 < y1) AppendPart(v, x0, hy1, x1, y1, kept);
        if (y0 < hy0) AppendPart(v, x0, y0, x1, hy0, kept);
        if (x0 < hx0) AppendPart(v, x0, hy0, hx0, hy1, kept);
        if (hx1 < x1) AppendPart(v, hx1, hy0, x1, hy1, kept);
      } else {
        kept.insert(kept.end(), v, v + 4);
      }
      const auto added = static_cast<uint32_t>((kept.size() - before) / 4);
      if (added == 0) continue;
      if (runs.empty() || runs.back().texture != run.texture || runs.back().opaque != run.opaque)
        runs.push_back({run.texture, static_cast<uint32_t>(before / 4), 0, run.opaque});
      runs.back().quadCount += added;
    }
  }
  vertices_.swap(kept);
  runs_.swap(runs);
}

size_t DrawList::DrawCalls() const {
  size_t calls = 0;
  // Rounds up per run: 16384 quads take one call, 16385 take two.
  for (const DrawRun& r : runs_) calls += (r.quadCount + kMaxQuadsPerDrawCall - 1) / kMaxQuadsPerDrawCall;
  return calls;
}

double DrawList::Overdraw(const Rect& view) const {
  const double viewArea = static_cast<double>(view.maxX - view.minX) * (view.maxY - view.minY);
  // Keeps an empty or zero-area view from dividing by zero.
  if (view.empty || viewArea <= 0) return 0;
  double covered = 0;
  std::vector<Vec2> quad(4);
  for (size_t q = 0; q + 3 < vertices_.size(); q += 4) {
    // The buffer is refilled for each quad; ClippedArea takes its own copy to cut up.
    for (int i = 0; i < 4; ++i) quad[i] = {vertices_[q + i].x, vertices_[q + i].y};
    covered += ClippedArea(quad, view);
  }
  return covered / viewArea;
}

}  // namespace tl
