// The record of calls a player would hear or see happen: sounds, particle effects, ads, links.
// Tests and the --state dump read it; it has no effect on play. A long run keeps the newest
// kMaxRecords and counts the rest as dropped.
#pragma once

#include <cstddef>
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
  static constexpr size_t kMaxRecords = 20000;

  const std::vector<CallRecord>& Records() const { return records_; }
  size_t Dropped() const { return dropped_; }  // oldest records let go since the last Clear()
  void Clear() {
    records_.clear();
    dropped_ = 0;
  }
  void SetFrame(int64_t frame) { frame_ = frame; }
  // A run that nobody reads the log of keeps nothing (Add does nothing while off).
  void SetKeeping(bool keep) { keeping_ = keep; }

 private:
  int64_t frame_ = 0;
  std::vector<CallRecord> records_;
  size_t dropped_ = 0;
  bool keeping_ = true;
};

// Formats a number the way the log shows it: shortest text that reads back the same float.
std::string LogNumber(double v);

}  // namespace tl
