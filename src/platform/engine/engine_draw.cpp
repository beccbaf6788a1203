// Drawing: what the frame shows, sorted by draw layer, order in layer and scene order, into the
// canvas's draw list: sprites, texts, particles and showcases, then the ads on top.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/draw_order.h"
#include "platform/engine/engine.h"
#include "platform/scene/particle_draw.h"

namespace tl {

namespace {

// A sliced sprite's nine pieces: columns and rows of the local rectangle lo..hi against the
// picture's. Borders wider than the sprite shrink in proportion, so the pieces never overlap.
void DrawSliced(Canvas& canvas, const Sprite& s, const Affine2& m, Vec2 lo, Vec2 hi, Color tint) {
  const float w = hi.x - lo.x, h = hi.y - lo.y;
  // With borders of 30 and 10 on a sprite 20 wide, fitX is 0.5: the side columns become 15 and 5
  // and the middle column has no width left.
  const float fitX = s.border[0] + s.border[2] > w ? w / (s.border[0] + s.border[2]) : 1.0f;
  const float fitY = s.border[1] + s.border[3] > h ? h / (s.border[1] + s.border[3]) : 1.0f;
  const float xs[4] = {lo.x, lo.x + s.border[0] * fitX, hi.x - s.border[2] * fitX, hi.x};
  const float ys[4] = {hi.y, hi.y - s.border[1] * fitY, lo.y + s.border[3] * fitY, lo.y};  // top down
  // These cuts are not scaled by the fit, so a shrunken border still shows its whole strip of the
  // picture, squeezed rather than cropped. v grows downwards, to match the top-down ys.
  const float us[4] = {0, s.sliceUv[0], s.sliceUv[2], 1};
  const float vs[4] = {0, s.sliceUv[1], s.sliceUv[3], 1};
  size_t pieces = 0;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row + 1] >= ys[row]) continue;
      const Vec2 corners[4] = {m.Apply({xs[col], ys[row]}), m.Apply({xs[col + 1], ys[row]}),
                               m.Apply({xs[col + 1], ys[row + 1]}), m.Apply({xs[col], ys[row + 1]})};
      // The quads are counted from the list, not assumed to be one per piece, because the
      // occlusion call below needs exactly how many this sprite added.
      const size_t before = canvas.List().QuadCount();
      canvas.DrawImage(s.image, corners, tint, us[col], vs[row], us[col + 1], vs[row + 1], false);
      pieces += canvas.List().QuadCount() - before;
    }
  }
  // The card's opaque middle, across its pieces, hides what was drawn before it (upright and at
  // full alpha only).
  const Canvas::ImageInfo info = canvas.Image(s.image);
  // Without rotation, skew or mirroring, the mapped lower left and upper right corners still bound
  // the rectangle, which the two-corner mapping below relies on.
  if (!info.hasInterior || tint.a < 1 || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return;
  // Turns a picture coordinate into a local position within one column or row: uv 0.05 in a column
  // covering uv 0 to 0.2 and x 0 to 10 lands at 2.5. An empty uv range gives the near edge instead
  // of dividing by zero.
  auto part = [](float from, float to, float uv, float start, float end) {
    return end > start ? from + (uv - start) / (end - start) * (to - from) : from;
  };
  const float left = part(xs[0], xs[1], info.interior[0], us[0], us[1]);
  const float right = part(xs[2], xs[3], info.interior[2], us[2], us[3]);
  const float top = part(ys[0], ys[1], info.interior[1], vs[0], vs[1]);
  const float bottom = part(ys[2], ys[3], info.interior[3], vs[2], vs[3]);
  if (!(left < right) || !(bottom < top)) return;
  const Vec2 a = m.Apply({left, bottom}), b = m.Apply({right, top});
  // The second argument is the index of this sprite's first quad, so its own pieces are not among
  // those hidden.
  canvas.List().OccludeBefore({a.x, a.y, b.x, b.y, false}, canvas.List().QuadCount() - pieces);
}

// What an object draws, in the order of its own pieces when their draw keys tie.
enum class DrawKind { Sprite, Text, Particles, Showcase };

struct DrawItem {
  DrawKey key;
  const GameObject* obj;
  DrawKind kind;
};

bool IsFullScreen(const GameObject& o) { return o.image() && o.image()->fullScreen; }

// `placed`: a map after the object's own world transform (a showcase's fit); identity elsewhere.
void DrawSprite(Canvas& canvas, const GameObject& o, const Rect& visible, const Affine2& placed = {}) {
  const Sprite& s = *o.sprite();
  if (IsFullScreen(o)) {
    canvas.DrawRect(visible, s.color);
    return;
  }
  Affine2 m = placed * o.PoseTransform() * o.LocalToWorld();
  Color tint = s.color;
  if (o.button() && o.button()->pressed) {
    // A pressed control shows it: a little smaller and darker.
    const Vec2 centre = m.Apply({(0.5f - s.pivot.x) * s.size.x, (0.5f - s.pivot.y) * s.size.y});
    Affine2 shrink{0.93f, 0, 0, 0.93f, centre.x * 0.07f, centre.y * 0.07f};
    m = shrink * m;
    tint = {tint.r * 0.85f, tint.g * 0.85f, tint.b * 0.85f, tint.a};
  }
  const Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
  const Vec2 hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
  if (s.sliced && !s.image.empty()) {
    DrawSliced(canvas, s, m, lo, hi, tint);
    return;
  }
  const Vec2 corners[4] = {m.Apply({lo.x, hi.y}), m.Apply(hi), m.Apply({hi.x, lo.y}), m.Apply(lo)};
  if (s.image.empty()) {
    canvas.DrawQuad(corners, tint);
  } else {
    const float u0 = s.flipX ? 1.0f : 0.0f, v0 = s.flipY ? 1.0f : 0.0f;
    canvas.DrawImage(s.image, corners, tint, u0, v0, 1 - u0, 1 - v0);
  }
}

// The world corners of a sprite's rectangle, drawing-only pose included.
void SpriteCorners(const GameObject& o, Vec2 out[4]) {
  const Sprite& s = *o.sprite();
  const Affine2 m = o.PoseTransform() * o.LocalToWorld();
  const Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
  const Vec2 hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
  out[0] = m.Apply({lo.x, hi.y}), out[1] = m.Apply(hi), out[2] = m.Apply({hi.x, lo.y}), out[3] = m.Apply(lo);
}

// A showcase: `items` (the shown sprites under its subjects, in their own draw order) mapped so
// that their world bounds fill `frame`'s sprite rectangle at one scale, centred, and follow the
// frame's own transform (a card that pops open grows its showcase with it).
void DrawShowcase(Canvas& canvas, const GameObject& frame, const std::vector<DrawItem>& items, const Rect& visible) {
  Rect bounds;
  for (const DrawItem& it : items) {
    Vec2 corners[4];
    SpriteCorners(*it.obj, corners);
    for (const Vec2& p : corners) {
      if (bounds.empty) bounds = {p.x, p.y, p.x, p.y, false};
      bounds.minX = std::min(bounds.minX, p.x), bounds.maxX = std::max(bounds.maxX, p.x);
      bounds.minY = std::min(bounds.minY, p.y), bounds.maxY = std::max(bounds.maxY, p.y);
    }
  }
  const float w = bounds.maxX - bounds.minX, h = bounds.maxY - bounds.minY;
  if (items.empty() || !(w > 0) || !(h > 0)) return;
  const Sprite& f = *frame.sprite();
  const float scale = std::min(f.size.x / w, f.size.y / h);
  const Vec2 centre{(0.5f - f.pivot.x) * f.size.x, (0.5f - f.pivot.y) * f.size.y};
  const Affine2 fit{scale,
                    0,
                    0,
                    scale,
                    centre.x - scale * (bounds.minX + bounds.maxX) / 2,
                    centre.y - scale * (bounds.minY + bounds.maxY) / 2};
  const Affine2 placed = frame.PoseTransform() * frame.LocalToWorld() * fit;
  for (const DrawItem& it : items) DrawSprite(canvas, *it.obj, visible, placed);
}

// A text label at the object's position, sized by the scale of its chain.
void DrawLabel(Canvas& canvas, const GameObject& o) {
  const TextLabel& t = *o.text();
  Vec3 scale = o.localScale();
  for (const GameObject* p = o.parent(); p; p = p->parent())
    scale = {scale.x * p->localScale().x, scale.y * p->localScale().y, 1};
  if (std::fabs(scale.y) < 1e-3f) return;
  TextStyle style;
  style.size = t.size * std::fabs(scale.y);
  style.color = t.color;
  style.wrapWidth = t.wrapWidth * std::fabs(scale.x);
  style.align = static_cast<TextStyle::Align>(t.align);
  canvas.DrawText(t.text, o.position().xy(), style);
}

// Another scene: only its own pictures stay on the device (and the kept objects'); anything else
// that is drawn later loads again on first use.
void KeepOnlyPicturesOf(Canvas& canvas, const std::vector<GameObject*>& objects) {
  std::unordered_set<std::string> names;
  for (GameObject* o : objects) {
    if (o->sprite() && !o->sprite()->image.empty()) names.insert(o->sprite()->image);
    if (o->particles())
      for (const std::string& image : o->particles()->Preset().images) names.insert(image);
  }
  canvas.KeepOnly(names);
}

}  // namespace

std::vector<std::string> Engine::PicturesShown() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (GameObject* o : AllObjects()) {
    const Sprite* s = o->sprite();
    if (!o->activeInHierarchy() || !s || !s->enabled || s->image.empty()) continue;
    if (o->image() && o->image()->fullScreen) continue;  // drawn as a flat rectangle
    // The set drops repeats, while the vector keeps the order of first appearance.
    if (seen.insert(s->image).second) names.push_back(s->image);
  }
  return names;
}

void Engine::SetShowcase(GameObject* frame, const std::vector<GameObject*>& subjects) {
  std::erase_if(showcases_, [&](const Showcase& s) { return s.frame.Get() == frame; });
  if (!frame || subjects.empty()) return;
  Showcase& s = showcases_.emplace_back();
  s.frame = frame;
  for (GameObject* o : subjects)
    if (o) s.subjects.push_back(o);
}

void Engine::Draw(Canvas& canvas) const {
  DrawList& list = canvas.List();
  list.Clear();
  if (clearColor_) list.clearColor = *clearColor_;
  if (!canvas.Active()) return;
  canvas.BeginFrame();
  const Rect visible = viewport_.VisibleWorld();
  list.SetCullRect(visible);
  if (canvas.sceneTag != activeScene_) {
    KeepOnlyPicturesOf(canvas, AllObjects());
    canvas.sceneTag = activeScene_;
  }
  auto showcaseOf = [&](const GameObject* o) -> const Showcase* {
    for (const Showcase& s : showcases_)
      if (s.frame.Get() == o) return &s;
    return nullptr;
  };
  std::vector<DrawItem> items;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->sprite() && o->sprite()->enabled)
      items.push_back({{static_cast<int>(o->sprite()->layer), o->sprite()->order, o->sceneOrder_},
                       o,
                       showcaseOf(o) ? DrawKind::Showcase : DrawKind::Sprite});
    if (o->text() && o->text()->enabled && !o->text()->text.empty())
      items.push_back({{static_cast<int>(o->text()->layer), o->text()->order, o->sceneOrder_}, o, DrawKind::Text});
    if (o->particles() && o->particles()->IsAlive())
      items.push_back(
          {{static_cast<int>(o->particles()->layer), o->particles()->order, o->sceneOrder_}, o, DrawKind::Particles});
  }
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.key < b.key) return true;
    if (b.key < a.key) return false;
    return a.kind < b.kind;
  });
  for (const DrawItem& it : items) {
    switch (it.kind) {
      case DrawKind::Sprite:
        DrawSprite(canvas, *it.obj, visible);
        break;
      case DrawKind::Text:
        DrawLabel(canvas, *it.obj);
        break;
      case DrawKind::Particles:
        DrawParticles(*it.obj->particles(), canvas);
        break;
      case DrawKind::Showcase: {
        std::vector<DrawItem> shown;
        std::vector<const GameObject*> stack;
        for (const ObjectRef& r : showcaseOf(it.obj)->subjects)
          if (const GameObject* o = r.Get()) stack.push_back(o);
        while (!stack.empty()) {
          const GameObject* o = stack.back();
          stack.pop_back();
          if (!o->activeInHierarchy()) continue;
          for (const GameObject* c : o->children()) stack.push_back(c);
          const Sprite* s = o->sprite();
          // A faded-out or shrunk-away picture shows nothing, so it takes no room in the frame.
          if (s && s->enabled && s->color.a > 0 && s->size.x != 0 && s->size.y != 0 && !IsFullScreen(*o))
            shown.push_back({{static_cast<int>(s->layer), s->order, o->sceneOrder_}, o, DrawKind::Sprite});
        }
        std::sort(shown.begin(), shown.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
        DrawShowcase(canvas, *it.obj, shown, visible);
        break;
      }
    }
  }
  if (ads_) ads_->Draw(canvas, viewport_);
}

}  // namespace tl
