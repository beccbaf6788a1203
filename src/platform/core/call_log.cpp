#include "platform/core/call_log.h"

#include <cstdio>
#include <cstdlib>

namespace tl {

void CallLog::Add(std::string call, std::vector<std::string> args) {
  records_.push_back({frame_, std::move(call), std::move(args)});
}

std::string LogNumber(double v) {
  char buf[32];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) break;
  }
  return buf;
}

}  // namespace tl
