// The record of calls a player would hear or see happen: sounds, particle effects, ads, links.
// Tests and the --state dump read it; it has no effect on play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tl {

struct CallRecord {
  int64_t frame = 0;              // engine frame number in which the call was made
  std::string call;               // e.g. "OneShotSound", "Particles", "ShowBanner", "OpenURL"
  std::vector<std::string> args;  // arguments as text, e.g. {"6", "0", "0"}
};

class CallLog {
 public:
  void Add(std::string call, std::vector<std::string> args = {});
  const std::vector<CallRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }
  void SetFrame(int64_t frame) { frame_ = frame; }

 private:
  int64_t frame_ = 0;
  std::vector<CallRecord> records_;
};

// Formats a number the way the log shows it: shortest text that reads back the same float.
std::string LogNumber(double v);

}  // namespace tl
