// Drawing: what the frame shows, sorted by draw layer, order in layer and scene order, into the
// canvas's draw list: sprites, texts, particles, then the ads on top.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/draw_order.h"
#include "platform/engine/engine.h"
#include "platform/scene/particle_draw.h"

namespace tl {

void Engine::Draw(Canvas& canvas) const {
  DrawList& list = canvas.List();
  list.Clear();
  if (!background_.empty()) {
    auto hex = [&](size_t at) {
      return static_cast<float>(std::stoi(background_.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    list.clearColor = {hex(1), hex(3), hex(5), 1};
  }
  if (!canvas.Active()) return;
  canvas.BeginFrame();
  const Rect visible = viewport_.VisibleWorld();
  list.SetCullRect(visible);
  if (canvas.sceneTag != activeScene_) {
    // Another scene: only its own pictures stay on the device (and the kept objects'); anything
    // else that is drawn later loads again on first use.
    std::unordered_set<std::string> names;
    for (GameObject* o : AllObjects()) {
      if (o->sprite() && !o->sprite()->image.empty()) names.insert(o->sprite()->image);
      if (o->particles())
        for (const std::string& image : o->particles()->Preset().images) names.insert(image);
    }
    canvas.KeepOnly(names);
    canvas.sceneTag = activeScene_;
  }
  struct Item {
    DrawKey key;
    const GameObject* obj;
    int kind;  // 0 sprite, 1 text, 2 particles
  };
  std::vector<Item> items;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->sprite() && o->sprite()->enabled)
      items.push_back({{static_cast<int>(o->sprite()->layer), o->sprite()->order, o->sceneOrder_}, o, 0});
    if (o->text() && o->text()->enabled && !o->text()->text.empty())
      items.push_back({{static_cast<int>(o->text()->layer), o->text()->order, o->sceneOrder_}, o, 1});
    if (o->particles() && o->particles()->IsAlive())
      items.push_back({{static_cast<int>(o->particles()->layer), o->particles()->order, o->sceneOrder_}, o, 2});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key < b.key) return true;
    if (b.key < a.key) return false;
    return a.kind < b.kind;
  });
  for (const Item& it : items) {
    const GameObject* o = it.obj;
    if (it.kind == 0) {
      const Sprite& s = *o->sprite();
      if (o->image() && o->image()->fullScreen) {
        canvas.DrawRect(visible, s.color);
        continue;
      }
      Affine2 m = o->PoseTransform() * o->LocalToWorld();
      Color tint = s.color;
      if (o->button() && o->button()->pressed) {
        // A pressed control shows it: a little smaller and darker.
        const Vec2 centre = m.Apply({(0.5f - s.pivot.x) * s.size.x, (0.5f - s.pivot.y) * s.size.y});
        Affine2 shrink{0.93f, 0, 0, 0.93f, centre.x * 0.07f, centre.y * 0.07f};
        m = shrink * m;
        tint = {tint.r * 0.85f, tint.g * 0.85f, tint.b * 0.85f, tint.a};
      }
      const Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
      const Vec2 hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
      const Vec2 corners[4] = {m.Apply({lo.x, hi.y}), m.Apply(hi), m.Apply({hi.x, lo.y}), m.Apply(lo)};
      if (s.image.empty()) {
        canvas.DrawQuad(corners, tint);
      } else {
        const float u0 = s.flipX ? 1.0f : 0.0f, v0 = s.flipY ? 1.0f : 0.0f;
        canvas.DrawImage(s.image, corners, tint, u0, v0, 1 - u0, 1 - v0);
      }
    } else if (it.kind == 1) {
      const TextLabel& t = *o->text();
      Vec3 scale = o->localScale();
      for (const GameObject* p = o->parent(); p; p = p->parent())
        scale = {scale.x * p->localScale().x, scale.y * p->localScale().y, 1};
      if (std::fabs(scale.y) < 1e-3f) continue;
      TextStyle style;
      style.size = t.size * std::fabs(scale.y);
      style.color = t.color;
      style.wrapWidth = t.wrapWidth * std::fabs(scale.x);
      style.align = static_cast<TextStyle::Align>(t.align);
      canvas.DrawText(t.text, o->position().xy(), style);
    } else {
      DrawParticles(*o->particles(), canvas);
    }
  }
  if (ads_) ads_->Draw(canvas, viewport_);
}

}  // namespace tl
