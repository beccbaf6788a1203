// The browser host (emscripten): a WebGL 1 canvas, html5 touch, mouse and key events, frames on
// the browser's animation frames, and the page services the game needs (storage, network, links).
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/settings/settings.h"

namespace tl {

struct WebOptions {
  std::string canvas = "#canvas";           // CSS selector of the page's canvas
  std::string closingPage = "closed.html";  // replaces the game's page when the program ends
};

// Makes a WebGL 1 context (alpha off) on the canvas, then returns at once: the browser owns the
// loop and calls app on every animation frame until app.Frame returns false, when the page makes
// way for the closing page. app must live as long as the page.
// - The drawable is the canvas's CSS size times the device pixel ratio, up to the pixel budget
//   (PixelBudget), which steps down once when frames stay long; the page stretches it over the
//   canvas. Resize comes before the first frame and whenever that size changes.
// - Input: the first finger or the left mouse button as pointer 0 (later fingers are ignored);
//   the browser's back action and the Escape key as Back.
// - Sound: OpenAL contexts resume on the first touch end, click or key, the gestures on which
//   mobile browsers let a page start sound, and pause while the page is hidden.
// An exception out of app stops the loop and shows its message on the page.
// Returns false, after telling the page why, when the browser gives no WebGL 1 context.
bool RunWebHost(const WebOptions& options, HostApp& app);

// The settings text in the page's localStorage under `key`; a browser that refuses storage
// (private modes, quotas) gives a read or write error, and the game goes on with what it has.
std::unique_ptr<SettingsStorage> MakeLocalStorage(std::string key);
// The browser's own word on the network (navigator.onLine): false only when it knows it is offline.
bool BrowserOnline();
// Opens an http(s) link in a new tab; the page keeps playing. Other schemes have no handler in a
// browser and are only logged.
void OpenInBrowser(const std::string& url);
// Tells the page the program could not start, or stopped (shown instead of the game).
void ShowStartFailure(const std::string& message);

}  // namespace tl
