// Fixed-step frame pump without a window.
#include "platform/host/headless/headless_host.h"

namespace tl {

int RunHeadlessHost(const HeadlessOptions& options, HostApp& app) {
  app.Resize(options.width, options.height);
  const std::vector<InputEvent> none;
  while (app.Frame(options.dt, none)) {
  }
  return 0;
}

}  // namespace tl
