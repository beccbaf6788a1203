// The contract between a host (desktop window, browser, headless loop) and the program it runs.
// Hosts call the program; the program never calls a host.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/render/render_backend.h"

namespace tl {

class HostApp {
 public:
  virtual ~HostApp() = default;
  // Advances one frame of dt seconds (wall clock) with the events gathered since the last frame.
  // Returns false when the program wants to end.
  virtual bool Frame(double dt, const std::vector<InputEvent>& events) = 0;
  // Draws the current frame on `backend` for a drawable of viewport's size.
  virtual void Render(RenderBackend& backend, const Viewport& viewport) = 0;
  // The drawable's size changed (also called once before the first frame).
  virtual void Resize(int widthPx, int heightPx) = 0;
  // The desktop host's video has started and the window and its GL context open next, which
  // takes a GL driver a while: work that can run beside it may start here, on threads of its own.
  virtual void Opening() {}
};

struct DesktopOptions {
  std::string title = "Tinker Lab";
  int width = 1350, height = 900;
  bool fullscreen = false;
  std::string screenshotPath;  // written after the last frame when set
  double fixedDt = 0;          // > 0: advance exactly this much per frame (replays, screenshots)
};

// Opens an SDL2 window with an OpenGL ES 2 context (desktop GL 2.1 where ES is missing), pumps
// frames until the app returns false or the window closes. Returns the process exit code.
int RunDesktopHost(const DesktopOptions& options, HostApp& app);

}  // namespace tl
