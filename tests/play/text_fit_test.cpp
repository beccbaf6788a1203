// Every text of every language, laid out with the game's own font at the size the scene gives it,
// fits where it stands: a narration line in the bubble's three lines, any other label inside the
// picture it is written on (a button, a card, a panel), clear of the other controls on that
// picture. German and Russian are the long ones; English is held to the same.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/game.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/render/font.h"
#include "platform/scene/game_object.h"
#include "platform/text/texts.h"

namespace tl {
namespace {

Vec2 ChainScale(const GameObject* o) {
  Vec2 s{1, 1};
  for (; o; o = o->parent()) s = {s.x * std::fabs(o->localScale().x), s.y * std::fabs(o->localScale().y)};
  return s;
}

const GameObject* Root(const GameObject* o) {
  while (o->parent()) o = o->parent();
  return o;
}

// The drawn rectangle of an object's sprite, or an empty one.
Rect SpriteRect(const GameObject* o) {
  const Sprite* s = o->sprite();
  if (!s || (o->image() && o->image()->fullScreen)) return {};
  const Vec2 k = ChainScale(o);
  const Vec2 size{s->size.x * k.x, s->size.y * k.y};
  const Vec2 at = o->position().xy();
  return Rect::FromCenter({at.x + (0.5f - s->pivot.x) * size.x, at.y + (0.5f - s->pivot.y) * size.y}, size);
}

float Area(const Rect& r) { return r.Size().x * r.Size().y; }

// Where a label is written: the smallest picture of its own tree under its centre.
Rect BoxOf(const GameObject* label, const std::vector<GameObject*>& all, const GameObject** owner) {
  Rect best;
  for (const GameObject* o : all) {
    const Rect r = SpriteRect(o);
    if (r.empty || Area(r) < 1e-4f || Root(o) != Root(label) || !r.Contains(label->position().xy())) continue;
    if (best.empty || Area(r) < Area(best)) best = r, *owner = o;
  }
  return best;
}

bool Inside(const Rect& in, const Rect& out, float margin) {
  return in.minX >= out.minX + margin - 1e-4f && in.maxX <= out.maxX - margin + 1e-4f &&
         in.minY >= out.minY - 1e-4f && in.maxY <= out.maxY + 1e-4f;
}

class TextFit : public ::testing::TestWithParam<const char*> {};

TEST_P(TextFit, EveryLabelFitsWhereItStands) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(TL_FONT_PATH, &error)) << error;
  GameSetup setup;
  setup.language = GetParam();
  Game game(std::move(setup));
  Engine& e = game.engine();
  int laid = 0;
  for (int scene = 0; scene < e.SceneCount(); ++scene) {
    e.LoadSceneNow(scene);
    const std::vector<GameObject*> all = e.AllObjects();
    for (const GameObject* o : all) {
      const TextLabel* t = o->text();
      if (!t || t->key.empty()) continue;
      const Vec2 k = ChainScale(o);
      if (k.y < 1e-3f) continue;
      const float size = t->size * k.y, wrap = t->wrapWidth * k.x;
      const std::vector<std::string> lines = font.Wrap(t->text, size, wrap);
      float width = 0;
      for (const std::string& l : lines) width = std::max(width, font.Measure(l, size));
      const Rect block = Rect::FromCenter(o->position().xy(), {width, size * static_cast<float>(lines.size())});
      const GameObject* owner = nullptr;
      const Rect box = BoxOf(o, all, &owner);
      ++laid;
      if (box.empty) {
        EXPECT_TRUE(Inside(block, Rect::FromCenter({0, 0}, {15, 10}), 0.1f))
            << t->key << ": \"" << t->text << "\" leaves the view";
        continue;
      }
      // Words on a picture keep off its rounded edge.
      EXPECT_TRUE(Inside(block, box, 0.12f))
          << t->key << ": \"" << t->text << "\" (" << lines.size() << " lines, " << width << " wide) overflows "
          << owner->Path() << " (" << box.Size().x << " x " << box.Size().y << ")";
      for (const GameObject* other : all) {
        if (other == owner || other == o || !other->button() || Root(other) != Root(o)) continue;
        const Rect r = SpriteRect(other);
        if (r.empty || r.Contains(o->position().xy()) || !Inside(r, box, 0)) continue;
        const Rect inner{block.minX + 0.02f, block.minY + 0.02f, block.maxX - 0.02f, block.maxY - 0.02f, false};
        EXPECT_FALSE(inner.Intersects(r)) << t->key << ": \"" << t->text << "\" runs into " << other->Path();
      }
    }
  }
  EXPECT_GT(laid, 0);
}

// A narration line is typed into the bubble, which holds three lines.
TEST_P(TextFit, EveryNarrationLineTakesAtMostThreeLinesOfTheBubble) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(TL_FONT_PATH, &error)) << error;
  GameSetup setup;
  setup.language = GetParam();
  Game game(std::move(setup));
  Engine& e = game.engine();
  for (int scene = 0; scene < e.SceneCount(); ++scene) {
    e.LoadSceneNow(scene);
    const GameObject* info = e.FindById("dialog/info");
    if (!info || !info->text()) continue;
    const TextLabel& bubble = *info->text();
    std::vector<std::string> lines;
    if (const auto* narration = e.FindScript<S2_PaperCircuit>(); narration && !narration->MyAutoType.empty())
      lines.push_back(narration->MyAutoType);
    if (const auto* gc = e.FindScript<GameController>())
      for (const TextLabel* label : gc->text)
        if (label) lines.push_back(label->text);
    for (const std::string& line : lines) {
      const auto laid = font.Wrap(line, bubble.size, bubble.wrapWidth);
      EXPECT_LE(laid.size(), 3u) << e.ScenePath(scene) << ": \"" << line << "\" takes " << laid.size() << " lines";
    }
  }
}

// The house ad's own lines, drawn by the ad code over its pictures: the card's under the game's
// name, above the cloud; the banner's between its flask and its sparkles; the tag in its box.
TEST_P(TextFit, HouseAdLinesFitTheirPictures) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(TL_FONT_PATH, &error)) << error;
  GameSetup setup;
  setup.language = GetParam();
  Game game(std::move(setup));
  struct Line {
    const char* key;
    float size, wrap, room;  // room: the widest the line may run
    size_t lines;
  };
  for (const Line& l : {Line{"game:ad-card-line", 0.54f, 8.0f, 8.0f, 1},
                        Line{"game:ad-banner", 0.44f, 0.0f, 10.4f, 1},
                        Line{"game:ad-tag", 0.4f, 0.0f, 1.8f, 1}}) {
    const std::string text = Texts::Game(l.key);
    const auto laid = font.Wrap(text, l.size, l.wrap);
    float width = 0;
    for (const std::string& s : laid) width = std::max(width, font.Measure(s, l.size));
    EXPECT_LE(laid.size(), l.lines) << l.key << ": \"" << text << "\"";
    EXPECT_LE(width, l.room) << l.key << ": \"" << text << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values("en", "es", "fr", "de", "pt", "it", "ru"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tl
