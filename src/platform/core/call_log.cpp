/*
 * Stamps each kept call with the current frame in a bounded list, and shortens numbers to text.
 */
#include "platform/core/call_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/bounded.h"

namespace tl {

void CallLog::Add(std::string call, std::vector<std::string> args) {
  if (!keeping_) return;
  PushBounded(records_, {frame_, std::move(call), std::move(args)}, kMaxRecords, dropped_);
}

std::string LogNumber(double v) {
  char buf[32];
  // Adds digits until the text matches as a float: 0.1f widened to double already stops at "0.1".
  // NaN equals nothing, so it runs through all 17 precisions.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) break;
  }
  return buf;
}

}  // namespace tl
