// The depth check of data files, walked with an explicit stack.
#include "platform/core/json_limits.h"

#include <vector>

namespace tl {

std::string TooDeep(const nlohmann::json& j) {
  struct Step {
    const nlohmann::json* value;
    int depth;
    std::string path;
  };
  // Only the first steps of a path are spelled out; a deep one ends in "...".
  constexpr size_t kShownPath = 60;
  auto extend = [](const std::string& path, const std::string& step) {
    if (path.size() < kShownPath) return path + step;
    return path.ends_with("...") ? path : path + "...";
  };
  std::vector<Step> stack{{&j, 0, ""}};
  while (!stack.empty()) {
    Step s = std::move(stack.back());
    stack.pop_back();
    if (!s.value->is_structured()) continue;
    if (s.depth >= kMaxJsonDepth) return s.path.empty() ? "(top level)" : s.path;
    if (s.value->is_object()) {
      for (auto it = s.value->begin(); it != s.value->end(); ++it)
        stack.push_back({&*it, s.depth + 1, extend(s.path, (s.path.empty() ? "" : ".") + it.key())});
    } else {
      for (size_t i = 0; i < s.value->size(); ++i)
        stack.push_back({&(*s.value)[i], s.depth + 1, extend(s.path, "[" + std::to_string(i) + "]")});
    }
  }
  return "";
}

}  // namespace tl
