// Limits every data file is held to before it is read: how deep its values nest (copying and
// walking nested values recurses, so a deeper file is refused instead of overflowing the stack).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tl {

// Our deepest scene nests 14 levels; this leaves room for much larger ones.
inline constexpr int kMaxJsonDepth = 64;

// Empty when `j` nests at most kMaxJsonDepth levels deep; otherwise where the first deeper value
// is ("objects[0].children[0].children[0]..." cut after a few steps). Never recurses.
std::string TooDeep(const nlohmann::json& j);

}  // namespace tl
