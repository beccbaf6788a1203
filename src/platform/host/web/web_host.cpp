// The browser host: html5 events into InputEvents, the canvas kept at CSS size x device pixel
// ratio up to the pixel budget, the frame loop on animation frames, back and sound hooks on the page, the closing page.
#include "platform/host/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/web/pointer_tracker.h"
#include "platform/render/gles2_backend.h"
#include "platform/render/pixel_budget.h"

namespace tl {
namespace {

// Back: the page keeps one history entry of its own on top; the browser's back action pops it,
// which counts one press and puts the entry back. Sound: emscripten's OpenAL resumes its contexts
// on touchstart, which mobile browsers do not accept as a gesture that may start sound, so the
// contexts are resumed again on the gestures they do accept, and paused while the page is hidden.
// JavaScript bodies, kept from the formatter (it would split "===").
// clang-format off
EM_JS(void, JsInstallPageHooks, (), {
  Module.tlBackPresses = 0;
  history.pushState({tinkerlab: 1}, "");
  window.addEventListener("popstate", function() {
    Module.tlBackPresses++;
    history.pushState({tinkerlab: 1}, "");
  });
  var each = function(f) {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
      if (AL.contexts[id] && AL.contexts[id].audioCtx) f(AL.contexts[id].audioCtx);
    }
  };
  var unlock = function() {
    if (document.hidden) return;
    each(function(ctx) { if (ctx.state === "suspended") ctx.resume(); });
  };
  ["touchend", "mouseup", "keydown", "click"].forEach(function(type) {
    document.addEventListener(type, unlock, true);
  });
  document.addEventListener("visibilitychange", function() {
    if (!document.hidden) return unlock();
    each(function(ctx) { if (ctx.state === "running") ctx.suspend(); });
  });
  Module.tlAudioState = function() {
    var state = "none";
    each(function(ctx) { state = ctx.state; });
    return state;
  };
});

EM_JS(int, JsTakeBackPresses, (), {
  var n = Module.tlBackPresses | 0;
  Module.tlBackPresses = 0;
  return n;
});

// The canvas's place on the page, for mouse positions that arrive relative to the window.
EM_JS(void, JsCanvasOrigin, (const char* selector, double* left, double* top), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var r = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
  HEAPF64[left >> 3] = r.left;
  HEAPF64[top >> 3] = r.top;
});

EM_JS(void, JsFirstFrame, (), {
  Module.tlFirstFrameMs = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
});

// The drawable's density and whether the budget stepped down, for the page's stats().
EM_JS(void, JsPublishDensity, (double density, int steppedDown), {
  Module.tlPixelDensity = density;
  Module.tlBudgetSteppedDown = !!steppedDown;
});

EM_JS(void, JsLeavePage, (const char* page), {
  location.replace(UTF8ToString(page));
});

// A lost context comes back empty: every texture would have to be made again, so the page starts
// over instead (the stored settings survive).
EM_JS(void, JsReload, (), {
  location.reload();
});
// clang-format on

class WebHost {
 public:
  WebHost(const WebOptions& options, HostApp& app) : options_(options), app_(app) {}

  bool Start() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;  // an opaque canvas: the page behind must not show through the game
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // as on the desktop: sprite edges come smooth from their pictures
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    const char* canvas = options_.canvas.c_str();
    context_ = emscripten_webgl_create_context(canvas, &attrs);
    if (context_ <= 0) {
      ShowStartFailure("This browser has no WebGL, which the game needs to draw.");
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    backend_ = MakeGles2Backend();
    if (!backend_) {
      ShowStartFailure("The game's drawing does not start on this browser's WebGL.");
      return false;
    }
    JsInstallPageHooks();
    // Touches on the canvas; returning true cancels the browser's own handling (scrolling,
    // zooming and the mouse events it would make up from them).
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebHost::OnTouch);
    // A mouse drag that leaves the canvas still ends: moves and releases are watched on the window.
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnBlur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebHost::OnVisibility);
    emscripten_set_webglcontextlost_callback(canvas, this, EM_TRUE, &WebHost::OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, this, EM_TRUE, &WebHost::OnContextRestored);

    SyncSize();
    lastMs_ = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebHost::Tick, this, 0, EM_FALSE);
    return true;
  }

 private:
  static void Tick(void* self) { static_cast<WebHost*>(self)->Step(); }

  void Step() {
    if (contextLost_) return;
    SyncSize();
    for (int n = JsTakeBackPresses(); n > 0; --n) events_.push_back({InputEvent::Type::Back, 0, {}});
    const double now = emscripten_get_now();
    // Only a buffer denser than the page's own pixels steps down: below that, text would blur.
    if (slow_.Add(now - lastMs_) && density_ > 1) {
      Debug::Log("web: frames stay long on this device; the drawing buffer takes fewer pixels from now on");
      budget_ = budget_.SteppedDown();
      SyncSize();
    }
    // Animation frames stop while the page is hidden: the game resumes where it was, at most a
    // tenth of a second later, instead of jumping.
    const double dt = std::clamp((now - lastMs_) / 1000.0, 0.0, 0.1);
    lastMs_ = now;
    std::vector<InputEvent> events;
    events.swap(events_);
    // What ends a desktop run with a message (a faulty scene file met on the way) stops the page
    // with that message: an exception left to the browser would freeze the game without a word.
    try {
      if (!app_.Frame(dt, events)) {
        emscripten_cancel_main_loop();
        JsLeavePage(options_.closingPage.c_str());
        return;
      }
      app_.Render(*backend_, viewport_);
    } catch (const std::exception& e) {
      emscripten_cancel_main_loop();
      ShowStartFailure(std::string("The game stopped: ") + e.what());
      return;
    }
    if (!firstFrameShown_) {
      firstFrameShown_ = true;
      JsFirstFrame();
    }
  }

  // Keeps the backing store at the canvas's CSS size times the device pixel ratio, up to the
  // pixel budget; the page stretches a smaller one over the canvas's CSS box.
  void SyncSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    const DrawableSize size = BudgetedDrawable(cssW, cssH, emscripten_get_device_pixel_ratio(), budget_);
    const int w = size.width, h = size.height;
    if (w != viewport_.widthPx || h != viewport_.heightPx || !sized_) {
      sized_ = true;
      emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
      viewport_.widthPx = w;
      viewport_.heightPx = h;
      app_.Resize(w, h);
      density_ = size.density;
      JsPublishDensity(size.density, slow_.SteppedDown() && budget_.maxDensity < PixelBudget{}.maxDensity ? 1 : 0);
    }
    if (cssW > 0 && cssH > 0) pointer_.SetScale(static_cast<float>(w / cssW), static_cast<float>(h / cssH));
    JsCanvasOrigin(options_.canvas.c_str(), &originX_, &originY_);
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Vec2 css{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
      switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
          host->pointer_.TouchStart(t.identifier, css, host->events_);
          break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
          host->pointer_.TouchMove(t.identifier, css, host->events_);
          break;
        default:  // end and cancel
          host->pointer_.TouchEnd(t.identifier, css, host->events_);
          break;
      }
    }
    return EM_TRUE;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    const Vec2 css{static_cast<float>(e->clientX - host->originX_), static_cast<float>(e->clientY - host->originY_)};
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0) return EM_FALSE;
        host->pointer_.MouseDown(css, host->events_);
        return EM_TRUE;
      case EMSCRIPTEN_EVENT_MOUSEMOVE:
        host->pointer_.MouseMove(css, host->events_);
        return EM_FALSE;  // the page's own controls still see the mouse
      case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0) return EM_FALSE;
        host->pointer_.MouseUp(css, host->events_);
        return EM_FALSE;
      default:
        return EM_FALSE;
    }
  }

  static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "GoBack") == 0 ||
        std::strcmp(e->key, "BrowserBack") == 0) {
      host->events_.push_back({InputEvent::Type::Back, 0, {}});
      return EM_TRUE;
    }
    return EM_FALSE;
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto* host = static_cast<WebHost*>(self);
    host->pointer_.Lift(host->events_);
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (e->hidden) host->pointer_.Lift(host->events_);
    return EM_FALSE;
  }

  static EM_BOOL OnContextLost(int, const void*, void* self) {
    static_cast<WebHost*>(self)->contextLost_ = true;
    Debug::Warn("web: the WebGL context was lost; the page starts over when it comes back");
    return EM_TRUE;  // lets the browser restore it
  }

  static EM_BOOL OnContextRestored(int, const void*, void*) {
    JsReload();
    return EM_TRUE;
  }

  WebOptions options_;
  HostApp& app_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<RenderBackend> backend_;
  Viewport viewport_;
  PixelBudget budget_;
  SlowFrameWatch slow_;
  double density_ = 1;  // of the drawable now
  bool sized_ = false;
  PointerTracker pointer_;
  double originX_ = 0, originY_ = 0;  // the canvas's top-left corner in the window, CSS pixels
  std::vector<InputEvent> events_;    // gathered by the callbacks since the last frame
  double lastMs_ = 0;
  bool firstFrameShown_ = false;
  bool contextLost_ = false;
};

}  // namespace

bool RunWebHost(const WebOptions& options, HostApp& app) {
  // The browser calls the host until the page goes away: it is never destroyed.
  auto* host = new WebHost(options, app);
  if (host->Start()) return true;
  delete host;  // nothing was registered yet
  return false;
}

}  // namespace tl
