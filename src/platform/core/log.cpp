#include "platform/core/log.h"

#include <cstdio>

namespace tl {
namespace {
std::vector<std::string> g_lines;
std::vector<std::string> g_warnings;
bool g_verbose = false;
}  // namespace

void Debug::Log(std::string_view line) {
  g_lines.emplace_back(line);
  if (g_verbose) std::fprintf(stderr, "log: %.*s\n", static_cast<int>(line.size()), line.data());
}
void Debug::Warn(std::string_view line) {
  g_warnings.emplace_back(line);
  std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& Debug::Lines() { return g_lines; }
const std::vector<std::string>& Debug::Warnings() { return g_warnings; }
void Debug::Clear() {
  g_lines.clear();
  g_warnings.clear();
}
void Debug::SetVerbose(bool verbose) { g_verbose = verbose; }

}  // namespace tl
