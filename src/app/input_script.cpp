// Input script parsing, strict about every field so a typo is found, not replayed wrongly.
#include "app/input_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace tl {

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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(lineNo) + ": " + what;
      return false;
    };
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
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
