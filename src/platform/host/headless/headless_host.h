// The headless host: no window, no device; fixed time steps as fast as the machine allows.
// Tests, benchmarks and automated command-line runs use it.
#pragma once

#include "platform/host/host.h"

namespace tl {

struct HeadlessOptions {
  double dt = 1.0 / 60.0;           // seconds per frame
  int width = 1500, height = 1000;  // the drawable the scripted pointer is mapped onto
};

// Pumps frames until the app returns false. Returns 0.
int RunHeadlessHost(const HeadlessOptions& options, HostApp& app);

}  // namespace tl
