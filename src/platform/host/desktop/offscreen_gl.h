// A hidden SDL window with a current OpenGL ES 2 context (desktop GL 2.1 where ES is missing),
// for render tests and benchmarks that need real GL and no display.
#pragma once

#include <memory>
#include <string>

namespace tl {

// Uses SDL's offscreen video driver (EGL, no X server) unless SDL_VIDEODRIVER names another.
// The context is current on the constructing thread for the object's lifetime; one at a time.
class OffscreenGlContext {
 public:
  OffscreenGlContext(int widthPx, int heightPx);
  ~OffscreenGlContext();
  OffscreenGlContext(const OffscreenGlContext&) = delete;
  OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

  bool Ok() const { return ok_; }
  // Why the context could not be made (empty when Ok()).
  const std::string& Error() const { return error_; }
  // Drawable size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string error_;
  int width_ = 0, height_ = 0;
};

}  // namespace tl
