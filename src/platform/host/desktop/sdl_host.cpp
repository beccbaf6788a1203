// The desktop host: an SDL2 window with an OpenGL ES 2 (or GL 2.1) context, SDL events turned
// into InputEvents, and the frame loop. The only file of the game that sees SDL.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/desktop/offscreen_gl.h"
#include "platform/host/host.h"
#include "platform/render/gles2_backend.h"
#include "platform/render/image.h"
#include "platform/render/pixel_budget.h"

namespace tl {
namespace {

// A window with a current GL context: ES 2.0 first, as on the phone; Mesa builds without ES get
// a desktop GL 2.1 context, where our #version 100 shaders run as well.
class GlWindow {
 public:
  ~GlWindow() { Close(); }

  bool Open(const char* title, int width, int height, Uint32 flags, std::string& error) {
    if (TryOpen(title, width, height, flags, true, error)) return true;
    const std::string esError = error;
    if (TryOpen(title, width, height, flags, false, error)) return true;
    error = "no OpenGL ES 2.0 context (" + esError + ") nor OpenGL 2.1 (" + error + ")";
    return false;
  }

  void Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
  }

  SDL_Window* Window() const { return window_; }

  void DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

  // The window's drawable as the pixel budget allows it: the same as DrawableSize for ordinary
  // windows, smaller for very large ones (the frame is then stretched over the window).
  tl::DrawableSize BudgetedSize(const PixelBudget& budget) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    DrawableSize(dw, dh);
    if (ww <= 0 || wh <= 0) return {std::max(dw, 1), std::max(dh, 1), 1};
    const tl::DrawableSize size = BudgetedDrawable(ww, wh, static_cast<double>(dw) / ww, budget);
    if (size.width >= dw && size.height >= dh) return {std::max(dw, 1), std::max(dh, 1), size.density};
    return size;
  }

 private:
  bool TryOpen(const char* title, int width, int height, Uint32 flags, bool es, std::string& error) {
    Close();
    // The pixel format is fixed when the window is made, so each attempt gets a fresh window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags | SDL_WINDOW_OPENGL);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
      error = std::string("cannot create a GL context: ") + SDL_GetError();
      Close();
      return false;
    }
    return true;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// Turns SDL's mouse, touch, key and window events into InputEvents in drawable pixels.
class InputTranslator {
 public:
  explicit InputTranslator(SDL_Window* window) : window_(window) {
    // With SDL_HINT_MOUSE_TOUCH_EVENTS set (to try the touch path with a mouse) SDL sends each
    // mouse action twice, as mouse and as finger: take the fingers then, the mouse otherwise.
    fingersFromMouse_ = SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_FALSE);
  }

  // Appends the events `e` stands for; returns true when it asks the program to quit.
  bool Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({InputEvent::Type::Quit, 0, {}});
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          out.push_back({InputEvent::Type::Quit, 0, {}});
          return true;
        }
        return false;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          out.push_back({InputEvent::Type::Back, 0, {}});
        }
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (!UseMouse(e.button.which) || e.button.button != SDL_BUTTON_LEFT) return false;
        if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_ && !SlotUsed(0)) {
          mouseDown_ = true;
          out.push_back({InputEvent::Type::PointerDown, 0, MouseToDrawable(e.button.x, e.button.y)});
        } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
          mouseDown_ = false;
          out.push_back({InputEvent::Type::PointerUp, 0, MouseToDrawable(e.button.x, e.button.y)});
        }
        return false;
      case SDL_MOUSEMOTION:
        // Hovering is no touch: only drags move the pointer.
        if (UseMouse(e.motion.which) && mouseDown_) {
          out.push_back({InputEvent::Type::PointerMove, 0, MouseToDrawable(e.motion.x, e.motion.y)});
        }
        return false;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        TranslateFinger(e.tfinger, e.type, out);
        return false;
      default:
        return false;
    }
  }

 private:
  struct Finger {
    bool used = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
  };

  // Mouse events SDL made up from a finger are dropped: the finger itself is reported.
  bool UseMouse(Uint32 which) const { return !fingersFromMouse_ && which != SDL_TOUCH_MOUSEID; }

  bool SlotUsed(size_t slot) const { return slot < fingers_.size() && fingers_[slot].used; }

  void TranslateFinger(const SDL_TouchFingerEvent& f, Uint32 type, std::vector<InputEvent>& out) {
    if (f.touchId == SDL_MOUSE_TOUCHID && !fingersFromMouse_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const Vec2 at{f.x * w, f.y * h};
    auto held = std::find_if(fingers_.begin(), fingers_.end(),
                             [&](const Finger& s) { return s.used && s.touch == f.touchId && s.finger == f.fingerId; });
    if (type == SDL_FINGERDOWN) {
      if (held != fingers_.end()) return;
      // The lowest free pointer, so a lone finger is always pointer 0 (the mouse's, when it is up).
      size_t slot = 0;
      while (SlotUsed(slot) || (slot == 0 && mouseDown_)) ++slot;
      if (slot >= fingers_.size()) fingers_.resize(slot + 1);
      fingers_[slot] = {true, f.touchId, f.fingerId};
      out.push_back({InputEvent::Type::PointerDown, static_cast<int>(slot), at});
      return;
    }
    if (held == fingers_.end()) return;  // went down before the window saw it
    const int pointer = static_cast<int>(held - fingers_.begin());
    if (type == SDL_FINGERMOTION) {
      out.push_back({InputEvent::Type::PointerMove, pointer, at});
    } else {
      held->used = false;
      out.push_back({InputEvent::Type::PointerUp, pointer, at});
    }
  }

  // Mouse positions come in window coordinates, which differ from drawable pixels on high-DPI
  // screens.
  Vec2 MouseToDrawable(int x, int y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
    return {x * sx, y * sy};
  }

  SDL_Window* window_;
  bool fingersFromMouse_ = false;
  bool mouseDown_ = false;
  std::vector<Finger> fingers_;  // index = pointer
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "tinkerlab: %s\n", what.c_str());
  return 1;
}

}  // namespace

int RunDesktopHost(const DesktopOptions& options, HostApp& app) {
  // Lets Android's back button arrive as SDLK_AC_BACK instead of closing the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The game takes no typed text, yet SDL's X11 video opens the X input method, which parses the
  // locale's whole compose table (over 10 ms of the start). It gets an empty one; the variable
  // is put back at once, so nothing started later (xdg-open, a browser) inherits it.
  const bool emptyCompose = !std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (emptyCompose) unsetenv("XCOMPOSEFILE");
  if (started != 0) {
    return Fail(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } sdlQuit;
  app.Opening();

  GlWindow gl;
  std::string error;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!gl.Open(options.title.c_str(), options.width, options.height, flags, error)) return Fail(error);
  SDL_GL_SetSwapInterval(1);  // vsync where the driver has it; frame pacing falls back to dt otherwise

  std::unique_ptr<RenderBackend> backend = MakeGles2Backend();
  if (!backend) return Fail("the OpenGL ES 2 renderer does not start on this GL context");

  InputTranslator input(gl.Window());
  const PixelBudget budget;
  Viewport viewport;
  int surfaceW = 0, surfaceH = 0;
  // Sizes the frame to the budget; true when it changed. Pointer positions come in the window's
  // drawable pixels and are scaled to the frame's.
  auto sync = [&] {
    gl.DrawableSize(surfaceW, surfaceH);
    const DrawableSize size = gl.BudgetedSize(budget);
    if (size.width == viewport.widthPx && size.height == viewport.heightPx) return false;
    viewport.widthPx = size.width;
    viewport.heightPx = size.height;
    backend->SetSurfaceSize(surfaceW, surfaceH);
    return true;
  };
  sync();
  app.Resize(viewport.widthPx, viewport.heightPx);

  std::vector<InputEvent> events;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 lastTicks = SDL_GetPerformanceCounter();
  for (;;) {
    events.clear();
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) quit |= input.Translate(e, events);

    if (sync()) app.Resize(viewport.widthPx, viewport.heightPx);
    if (surfaceW > viewport.widthPx || surfaceH > viewport.heightPx) {
      const float sx = static_cast<float>(viewport.widthPx) / std::max(surfaceW, 1);
      const float sy = static_cast<float>(viewport.heightPx) / std::max(surfaceH, 1);
      for (InputEvent& event : events) event.screen = {event.screen.x * sx, event.screen.y * sy};
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a breakpoint) advances the game by one tenth of a second at
    // most, so nothing jumps.
    double dt = std::clamp((now - lastTicks) / ticksPerSecond, 0.0, 0.1);
    lastTicks = now;
    if (options.fixedDt > 0) dt = options.fixedDt;

    if (!app.Frame(dt, events) || quit) break;
    app.Render(*backend, viewport);
    SDL_GL_SwapWindow(gl.Window());
  }

  if (!options.screenshotPath.empty()) {
    // The back buffer is undefined after a swap: draw the final state once more and read it
    // before presenting.
    app.Render(*backend, viewport);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!backend->ReadPixels(pixels, w, h)) return Fail("cannot read back the frame for " + options.screenshotPath);
    if (!WritePng(options.screenshotPath, w, h, pixels.data(), &error)) return Fail(error);
  }
  return 0;
}

// --- OffscreenGlContext ------------------------------------------------------------------------

struct OffscreenGlContext::Impl {
  GlWindow gl;
  bool sdlStarted = false;
};

OffscreenGlContext::OffscreenGlContext(int widthPx, int heightPx) : impl_(std::make_unique<Impl>()) {
  // Default priority: an SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start SDL video: ") + SDL_GetError();
    return;
  }
  impl_->sdlStarted = true;
  if (!impl_->gl.Open("offscreen", widthPx, heightPx, SDL_WINDOW_HIDDEN, error_)) return;
  impl_->gl.DrawableSize(width_, height_);
  ok_ = true;
}

OffscreenGlContext::~OffscreenGlContext() {
  impl_->gl.Close();
  if (impl_->sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tl
