// Diagnostic log: lines a developer reads; they have no effect on play.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

class Debug {
 public:
  // Game diagnostic line ("initialize", "counter 3", ...). Kept in memory for tests, printed when verbose.
  static void Log(std::string_view line);
  // A problem the program survives (a settings file it could not read, no sound device).
  static void Warn(std::string_view line);
  static const std::vector<std::string>& Lines();
  static const std::vector<std::string>& Warnings();
  // Each list keeps its newest kMaxLines; older ones are counted here until Clear().
  static size_t DroppedLines();
  static size_t DroppedWarnings();
  static constexpr size_t kMaxLines = 20000;
  static void Clear();
  static void SetVerbose(bool verbose);
  // Whether Log() keeps its lines in memory (it still prints them when verbose).
  static void SetKeepLines(bool keep);
};

}  // namespace tl
