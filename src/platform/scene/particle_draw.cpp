// Drawing of particle effects: size and colour interpolated over each particle's life, the
// picture turned by its angle around its centre.
#include "platform/scene/particle_draw.h"

#include <algorithm>
#include <cmath>

namespace tl {

void DrawParticles(const ParticleEffect& effect, Canvas& canvas) {
  if (!canvas.Active()) return;
  static const std::string kFallbackImage = "particles/dot";
  const ParticlePreset& p = effect.Preset();
  for (const Particle& q : effect.Particles()) {
    const float t = std::clamp(q.age / q.life, 0.0f, 1.0f);
    const float size = p.sizeStart + (p.sizeEnd - p.sizeStart) * t;
    Color c = Lerp(p.colorStart, p.colorEnd, t);
    if (q.tint < p.tints.size()) {
      const Color& k = p.tints[q.tint];
      c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    if (size <= 0 || c.a <= 0) continue;
    const std::string& image = q.image < p.images.size() ? p.images[q.image] : kFallbackImage;
    // Half-diagonal vectors of the square, turned by the particle's angle.
    const float h = size / 2;
    const float rad = q.angle * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
    auto corner = [&](float x, float y) { return Vec2{q.pos.x + x * cs - y * sn, q.pos.y + x * sn + y * cs}; };
    const Vec2 corners[4] = {corner(-1, 1), corner(1, 1), corner(1, -1), corner(-1, -1)};
    canvas.DrawImage(image, corners, c);
  }
}

}  // namespace tl
