// Where the narrator stands while it talks: every kept input script is replayed, and at every
// narration line the bubble and the character leave the step's hand hint and its drop target
// (with what stands there) in sight, and the bubble's tail points at the character's mouth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/game.h"
#include "app/input_script.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "support/engine_fixture.h"
#include "support/kept_script.h"
#include "support/scene_boxes.h"

namespace tl {
namespace {

constexpr float kHintReach = 0.35f;  // a hint point is kept clear with this margin (the hand's size)

struct Shown {
  std::string path;
  Rect box;
};

// One sampled frame of a line on screen.
struct Moment {
  std::string scene, line;
  int64_t frame = 0;
  Rect bubble, character;
  Vec2 mouth, tailBase, tailDirection, tailTip;
  std::vector<Shown> objects;    // shown pictures of the experiment (not the room, not the narrator)
  std::vector<Vec2> hintPoints;  // start and end of the hand hints just before and just after
  std::vector<Shown> subjects;   // the shown pictures of what the line talks about
};

struct Hint {
  int64_t frame = 0;
  Vec2 start, end;
};

// What the narrator hides at a moment, or that its tail points away; empty when all is well.
std::vector<std::string> PlaceFaults(const Moment& m) {
  std::vector<std::string> faults;
  const auto covers = [&](const char* who, const std::string& what) {
    faults.push_back(std::string(who) + " covers " + what);
  };
  for (const auto& [rect, who] : {std::pair{m.bubble, "the bubble"}, std::pair{m.character, "the character"}}) {
    for (const Vec2 p : m.hintPoints) {
      if (rect.Intersects(Rect::FromCenter(p, {2 * kHintReach, 2 * kHintReach}))) {
        std::ostringstream at;
        at << "the hand hint's point (" << p.x << ", " << p.y << ")";
        covers(who, at.str());
      }
      // The drop target and what stands on it: the pictures under a hint's point.
      for (const Shown& o : m.objects)
        if (o.box.Contains(p) && rect.Intersects(o.box)) covers(who, o.path);
    }
    for (const Shown& s : m.subjects)
      if (rect.Intersects(s.box)) covers(who, "what the line is about, " + s.path);
  }
  // The tail's axis passes by the mouth, and the tip lies on the mouth's side.
  const Vec2 toMouth{m.mouth.x - m.tailBase.x, m.mouth.y - m.tailBase.y};
  const float along = toMouth.x * m.tailDirection.x + toMouth.y * m.tailDirection.y;
  const float off = std::abs(toMouth.x * m.tailDirection.y - toMouth.y * m.tailDirection.x);
  if (along <= 0 || off > 0.3f) faults.push_back("the tail misses the mouth by " + std::to_string(off));
  // And it reaches the speaker: neither stopping in mid-air nor running into the face.
  const float gap = std::hypot(m.mouth.x - m.tailTip.x, m.mouth.y - m.tailTip.y);
  if (gap > 0.7f || gap < 0.1f) faults.push_back("the tail's tip ends " + std::to_string(gap) + " from the mouth");
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  return faults;
}

struct Replayed {
  std::vector<Moment> moments;
};

// Plays a kept script as the program does (its events due by each frame's end) and samples
// every line on screen every few frames.
Replayed Replay(const std::string& name) {
  const KeptScript script = ReadKeptScript(name);
  Game game{GameSetup{}};
  game.Start(script.scene);
  Replayed out;
  std::vector<Hint> hints;
  ReplayKeptScript(game, script, [&](int f, double) {
    const GameController* gc = game.engine().FindScript<GameController>();
    const S2_PaperCircuit* narration = game.engine().FindScript<S2_PaperCircuit>();
    if (!gc || !narration) return;
    if (gc->handIndicator && gc->handIndicator->activeInHierarchy() && gc->isActive &&
        (hints.empty() || hints.back().end.x != gc->movePos.x || hints.back().end.y != gc->movePos.y ||
         hints.back().start.x != gc->indicatorPos1.x || hints.back().start.y != gc->indicatorPos1.y))
      hints.push_back({f, gc->indicatorPos1.xy(), gc->movePos.xy()});
    const GameObject* bubble = game.engine().FindById("dialog/bubble");
    const GameObject* figure = game.engine().FindById("char/figure");
    const GameObject* tail = narration->tail;
    if (narration->lineShown().empty() || f % 6 != 0 || !bubble || !figure || !tail || !gc->dialog ||
        gc->dialog->localScale().x < 0.999f)
      return;
    Moment mo{name, narration->lineShown(), f, SpriteBox(*bubble), SpriteBox(*figure)};
    const Vec3 spot = gc->character[0]->position();
    mo.mouth = {spot.x + S2_PaperCircuit::kMouth.x, spot.y + S2_PaperCircuit::kMouth.y};
    mo.tailBase = tail->position().xy();
    const Affine2 t = tail->LocalToWorld();
    const float len = std::hypot(t.b, t.d);
    mo.tailDirection = {t.b / len, t.d / len};
    const Sprite* ts = tail->sprite();
    mo.tailTip = t.Apply({0, ts ? ts->size.y * (1 - ts->pivot.y) : 0});
    for (GameObject* o : game.engine().AllObjects()) {
      if (!o->activeInHierarchy() || !o->sprite() || !o->sprite()->enabled || o->sprite()->color.a <= 0) continue;
      if ((o->image() && o->image()->fullScreen) || o->sprite()->layer == DrawLayer::Background) continue;
      if (Within(o, gc->dialog) || Within(o, gc->character[0]) || Within(o, gc->handIndicator) ||
          Within(o, gc->arrowIndicator))
        continue;
      mo.objects.push_back({o->Path(), SpriteBox(*o)});
    }
    for (size_t i = 0; i < narration->subjectLines.size() && i < narration->subjects.size(); ++i) {
      const TextLabel* l = narration->subjectLines[i];
      if (!l || l->text != mo.line || !narration->subjects[i]) continue;
      for (GameObject* o : game.engine().AllObjects())
        if (Within(o, narration->subjects[i]) && o->activeInHierarchy() && o->sprite() && o->sprite()->enabled &&
            o->sprite()->color.a > 0)
          mo.subjects.push_back({o->Path(), SpriteBox(*o)});
    }
    out.moments.push_back(std::move(mo));
  });
  // Each line keeps clear the hint of the step it follows and the hint of the step it leads to.
  for (Moment& mo : out.moments) {
    const Hint* before = nullptr;
    const Hint* after = nullptr;
    for (const Hint& h : hints) {
      if (h.frame <= mo.frame) before = &h;
      if (h.frame > mo.frame && !after) after = &h;
    }
    for (const Hint* h : {before, after})
      if (h) mo.hintPoints.insert(mo.hintPoints.end(), {h->start, h->end});
  }
  return out;
}

// Every kept script, replayed once for the whole test program.
const std::map<std::string, Replayed>& AllReplayed() {
  static const std::map<std::string, Replayed> all = [] {
    std::map<std::string, Replayed> out;
    for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() + "/play"))
      if (entry.path().extension() == ".input") out[entry.path().stem().string()] = Replay(entry.path().stem().string());
    return out;
  }();
  return all;
}

TEST(NarratorPlace, NoLineHidesTheStepOrPointsAway) {
  ASSERT_EQ(AllReplayed().size(), 10u) << "one kept script per experiment";
  for (const auto& [name, replayed] : AllReplayed()) {
    EXPECT_FALSE(replayed.moments.empty()) << name << " shows no line";
    // Each fault once per line, at the first frame it shows.
    std::map<std::string, std::map<std::string, int64_t>> faultsByLine;
    for (const Moment& m : replayed.moments)
      for (const std::string& fault : PlaceFaults(m)) faultsByLine[m.line].try_emplace(fault, m.frame);
    for (const auto& [line, faults] : faultsByLine)
      for (const auto& [fault, frame] : faults)
        ADD_FAILURE() << name << " frame " << frame << ", \"" << line << "\": " << fault;
  }
}

// The bubble put back where it stood before, in the middle above the table, is caught.
TEST(NarratorPlace, ABubbleInTheMiddleIsCaught) {
  const Rect kMiddle = Rect::FromCenter({0.7f, 0.78f}, {6.0f, 3.8f});
  const struct {
    const char* script;
    const char* lineStart;
  } kCases[] = {
      {"05_clay_volcano", "It erupts"},
      {"03_cola_fountain", "The cap is off"},
      {"05_clay_volcano", "The funnel"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.script) + ": " + c.lineStart);
    const Replayed& replayed = AllReplayed().at(c.script);
    bool seen = false, caught = false;
    for (Moment m : replayed.moments) {
      if (m.line.rfind(c.lineStart, 0) != 0) continue;
      seen = true;
      EXPECT_THAT(PlaceFaults(m), ::testing::IsEmpty()) << "at frame " << m.frame;
      m.bubble = kMiddle;
      caught = caught || !PlaceFaults(m).empty();
    }
    EXPECT_TRUE(seen) << "the line never shows";
    EXPECT_TRUE(caught);
  }
  // What a line talks about, under the bubble, is caught where no hint points at it.
  Moment m = AllReplayed().at("01_stick_drone").moments.front();
  m.hintPoints.clear();
  m.subjects.push_back({"the motor", Rect::FromCenter(m.bubble.Center(), {0.5f, 0.5f})});
  EXPECT_THAT(PlaceFaults(m), ::testing::Contains(::testing::HasSubstr("what the line is about, the motor")));
}

}  // namespace
}  // namespace tl
