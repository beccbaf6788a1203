// Words a young reader can see: every narration line of every scene fits the bubble in at most
// three lines at a cap height of 0.35 units or more, laid out with the game's own font, and the
// titles on the coloured headers stand out from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game.h"
#include "platform/render/font.h"
#include "support/experiments.h"
#include "support/files.h"

namespace tl {
namespace {

using nlohmann::json;

std::string Read(const std::string& path) { return ReadWholeFile(path); }

json Scene(const std::string& file) { return json::parse(Read(std::string(TL_SOURCE_ASSETS) + "/scenes/" + file)); }

// The object of `id` in a tree of objects, or null.
const json* FindObject(const json& objects, const std::string& id) {
  for (const json& o : objects) {
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
      if (const json* found = FindObject(o["children"], id)) return found;
  }
  return nullptr;
}

// Every script's fields of this type anywhere in a scene's objects.
void ScriptFields(const json& objects, const std::string& type, std::vector<json>& out) {
  for (const json& o : objects) {
    for (const json& s : o.value("scripts", json::array()))
      if (s.value("type", "") == type) out.push_back(s["fields"]);
    if (o.contains("children")) ScriptFields(o["children"], type, out);
  }
}

// Cap height of the font as a share of a text label's size (its ascent-to-descent height).
float CapShare() {
  const std::string bytes = Read(TL_FONT_PATH);
  stbtt_fontinfo info;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  EXPECT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
  int ascent = 0, descent = 0, gap = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
  return static_cast<float>(y1) / static_cast<float>(ascent - descent);
}

TEST(NarrationWords, EveryLineFitsTheBubbleInLargeLetters) {
  const json dialog = json::parse(Read(std::string(TL_SOURCE_ASSETS) + "/scenes/prefabs/dialog.json"))["root"];
  const json& info = *FindObject(dialog["children"], "info");
  const json& bubble = *FindObject(dialog["children"], "bubble");
  const float size = info["text"]["size"], wrap = info["text"]["wrap"];
  const float bodyWidth = bubble["sprite"]["size"][0], bodyHeight = bubble["sprite"]["size"][1];
  EXPECT_GE(CapShare() * size, 0.35f) << "capital letters of the bubble";
  EXPECT_LE(wrap, bodyWidth - 0.5f) << "the lines keep off the bubble's rounded edge";
  EXPECT_LE(3 * size, bodyHeight - 0.3f) << "three lines stand inside the bubble";

  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(TL_FONT_PATH, &error)) << error;
  int lines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TL_SOURCE_ASSETS) + "/scenes")) {
    const std::string file = entry.path().filename().string();
    if (file.size() < 3 || file[0] < '0' || file[0] > '9' || file.substr(0, 3) < "03-") continue;
    const json scene = Scene(file);
    std::vector<json> controllers, narrations;
    ScriptFields(scene["objects"], "GameController", controllers);
    ScriptFields(scene["objects"], "S2_PaperCircuit", narrations);
    std::vector<std::string> texts;
    for (const json& n : narrations) texts.push_back(n.value("MyAutoType", ""));
    for (const json& c : controllers)
      for (const json& id : c.value("text", json::array()))
        if (const json* label = FindObject(scene["objects"], id)) texts.push_back((*label)["text"]["text"]);
    for (const std::string& text : texts) {
      ++lines;
      const std::vector<std::string> laid = font.Wrap(text, size, wrap);
      EXPECT_LE(laid.size(), 3u) << file << ": \"" << text << "\" takes " << laid.size() << " lines";
    }
  }
  EXPECT_GE(lines, 30) << "the scenes' narration was found";
}

double Luminance(const std::string& hex) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    const double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double Contrast(const std::string& a, const std::string& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(NarrationWords, ContrastIsMeasuredAsForReaders) {
  EXPECT_NEAR(Contrast("#ffffff", "#000000"), 21.0, 1e-9);
  EXPECT_NEAR(Contrast("#ffffff", "#f4a261"), 2.06, 0.01) << "white on the orange header";
}

// Each title or caption over a coloured header: its colour in the prefab, and the header's fill
// in the picture drawn behind it.
TEST(NarrationWords, TitlesStandOutFromTheirHeaders) {
  const struct {
    const char* prefab;
    const char* label;
    const char* picture;
    const char* header;
  } kCases[] = {
      {"popup", "title", "framework/popup_panel", "#f4a261"},
      {"ending", "title", "framework/popup_panel", "#f4a261"},
      {"selection-page", "title", "selection/page_card", "#2a9d8f"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.prefab) + " " + c.label);
    const json root =
        json::parse(Read(std::string(TL_SOURCE_ASSETS) + "/scenes/prefabs/" + c.prefab + ".json"))["root"];
    const json* label = FindObject(root["children"], c.label);
    ASSERT_NE(label, nullptr);
    const std::string colour = (*label)["text"]["color"];
    EXPECT_THAT(Read(std::string(TL_SOURCE_ASSETS) + "/art/" + c.picture + ".svg"),
                ::testing::HasSubstr(std::string("fill=\"") + c.header + "\""))
        << "the header is drawn in this colour";
    EXPECT_GE(Contrast(colour.substr(0, 7), c.header), 4.5) << colour << " on " << c.header;
  }
}

// The titles as each experiment's scene shows them, its own overrides included.
TEST(NarrationWords, EveryExperimentsCardTitlesStandOutAsLoaded) {
  for (int scene : ExperimentScenes()) {
    Game game(GameSetup{});
    game.engine().LoadSceneNow(scene);
    for (const char* id : {"popup/title", "ending/title"}) {
      SCOPED_TRACE("scene " + std::to_string(scene) + " " + id);
      const GameObject* label = game.engine().FindById(id);
      ASSERT_TRUE(label && label->text());
      const Color c = label->text()->color;
      char hex[8];
      std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                    static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
      EXPECT_GE(Contrast(hex, "#f4a261"), 4.5) << hex << " on the orange header";
    }
  }
}

}  // namespace
}  // namespace tl
