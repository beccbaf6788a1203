// Input script parsing, strict about every field so a typo is found, not replayed wrongly.
#include "app/input_script.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tl {

namespace {
// The view is 15 x 10 units; a point a thousand units away is a typo, and it must still fit a float.
constexpr double kMaxCoordinate = 1000;
}  // namespace

bool ParseInputScript(const std::string& text, const std::string& file, std::vector<ScriptedEvent>& out,
                      std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  double last = 0;
  Vec2 lastPos;
  out.clear();
  while (std::getline(in, line)) {
    ++lineNo;
    // Words are split on any white space (a form feed, a vertical tab, a stray carriage return);
    // a line with none is blank.
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(lineNo) + ": " + what;
      return false;
    };
    auto number = [](const std::string& s, double& v) {
      char* end = nullptr;
      v = std::strtod(s.c_str(), &end);
      return !s.empty() && !*end && std::isfinite(v);
    };
    ScriptedEvent e;
    if (!number(w[0], e.time) || e.time < 0) return fail("expected a time in seconds, got '" + w[0] + "'");
    if (e.time < last) return fail("time " + w[0] + " is earlier than the line before");
    if (w.size() < 2) return fail("expected press, move, release or back after the time");
    const std::string& verb = w[1];
    if (verb == "press" || verb == "move") {
      double x, y;
      if (w.size() != 4 || !number(w[2], x) || !number(w[3], y))
        return fail(verb + " needs two numbers: x y in world units");
      if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        return fail(verb + " at " + w[2] + " " + w[3] + " is far outside the world (at most " +
                    std::to_string(static_cast<int>(kMaxCoordinate)) + " units from the middle)");
      e.type = verb == "press" ? InputEvent::Type::PointerDown : InputEvent::Type::PointerMove;
      e.world = {static_cast<float>(x), static_cast<float>(y)};
      lastPos = e.world;
    } else if (verb == "release" || verb == "back") {
      if (w.size() != 2) return fail(verb + " takes nothing after it");
      e.type = verb == "release" ? InputEvent::Type::PointerUp : InputEvent::Type::Back;
      e.world = lastPos;
    } else {
      return fail("unknown event '" + verb + "' (press, move, release or back)");
    }
    last = e.time;
    out.push_back(e);
  }
  return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptedEvent>& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not an input script";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the input script";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseInputScript(ss.str(), path, out, error);
}

}  // namespace tl
