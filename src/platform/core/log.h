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
  static void Clear();
  static void SetVerbose(bool verbose);
};

}  // namespace tl
