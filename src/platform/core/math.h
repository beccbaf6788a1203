// Small value types of the 2D engine: points, colours and axis-aligned rectangles.
// World units throughout; angles in degrees.
#pragma once

#include <cmath>

namespace tl {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point with z = 0
  Vec2 xy() const { return {x, y}; }
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

inline float Distance(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};
inline Color Lerp(Color p, Color q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Axis-aligned rectangle. An empty rectangle (a disabled collider's) contains and meets nothing.
struct Rect {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;

  static Rect FromCenter(Vec2 c, Vec2 size) {
    return {c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2, false};
  }
  // Edges count as inside.
  bool Contains(Vec2 p) const { return !empty && p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
  // Touching edges count as intersecting.
  bool Intersects(const Rect& o) const {
    return !empty && !o.empty && minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
  }
  Vec2 Center() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
  Vec2 Size() const { return {maxX - minX, maxY - minY}; }
};

}  // namespace tl
