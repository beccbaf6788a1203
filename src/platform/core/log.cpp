/*
 * Keeps diagnostic lines and warnings in two bounded lists shared by the whole program, each with
 * its own dropped count. Log lines are kept and printed under two independent switches; warnings
 * obey neither, so they are both kept and printed. Clearing empties the lists and counts but
 * leaves the switches as they were.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/bounded.h"

namespace tl {
namespace {
std::vector<std::string> g_lines;
std::vector<std::string> g_warnings;
size_t g_droppedLines = 0;
size_t g_droppedWarnings = 0;
bool g_verbose = false;
bool g_keepLines = true;
}  // namespace

void Debug::Log(std::string_view line) {
  if (g_keepLines) PushBounded(g_lines, std::string(line), kMaxLines, g_droppedLines);
  // The length is passed along because a string_view need not end in a null character.
  if (g_verbose) std::fprintf(stderr, "log: %.*s\n", static_cast<int>(line.size()), line.data());
}
void Debug::Warn(std::string_view line) {
  PushBounded(g_warnings, std::string(line), kMaxLines, g_droppedWarnings);
  std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& Debug::Lines() { return g_lines; }
const std::vector<std::string>& Debug::Warnings() { return g_warnings; }
size_t Debug::DroppedLines() { return g_droppedLines; }
size_t Debug::DroppedWarnings() { return g_droppedWarnings; }
void Debug::Clear() {
  g_lines.clear();
  g_warnings.clear();
  g_droppedLines = g_droppedWarnings = 0;
}
void Debug::SetVerbose(bool verbose) { g_verbose = verbose; }
void Debug::SetKeepLines(bool keep) { g_keepLines = keep; }

}  // namespace tl
