/*
 * Times each host frame through calls in the order FrameBegins, UpdateBegins, UpdateEnds, Render,
 * and adds the results to one FrameStats. Drawing passes through counting_, whose callback notes
 * the draw list and visible world for Render to record once the draw function returns.
 */
#include "platform/engine/frame_stats_pump.h"

#include "platform/render/render_backend.h"

namespace tl {

FrameStatsPump::FrameStatsPump(Clock::time_point started) : started_(started), frameStart_(started) {
  counting_.onDraw = [this](const DrawList& list, const Viewport& viewport) {
    // Only the address is kept, so the list must live until Render has read it.
    pendingList_ = &list;
    pendingView_ = viewport.VisibleWorld();
  };
}

double FrameStatsPump::MsSince(Clock::time_point t) const {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void FrameStatsPump::FrameBegins() {
  const Clock::time_point now = Clock::now();
  // A frame drawn earlier has been shown by the time the next begins.
  if (stats_.firstFrameMs < 0 && stats_.renderMs.count > 0) stats_.firstFrameMs = MsSince(started_);
  // Skipped before the first update, when there is no earlier frame to measure from.
  if (stats_.frames > 0) stats_.AddFrameInterval(std::chrono::duration<double, std::milli>(now - frameStart_).count());
  frameStart_ = now;
}

void FrameStatsPump::UpdateEnds(size_t liveObjects) { stats_.AddUpdate(MsSince(updateStart_), liveObjects); }

void FrameStatsPump::Render(RenderBackend* device, const Viewport& viewport,
                            const std::function<void(RenderBackend&, const Viewport&)>& draw) {
  if (device) counting_.SetInner(device);
  pendingList_ = nullptr;
  const Clock::time_point start = Clock::now();
  draw(counting_, viewport);
  const double ms = MsSince(start);
  // Null means nothing was drawn, so no drawn frame is counted.
  if (pendingList_) stats_.AddRender(ms, *pendingList_, pendingView_, counting_.TextureBytes());
  if (!device && stats_.firstFrameMs < 0) stats_.firstFrameMs = MsSince(started_);
}

void FrameStatsPump::HostReady() {
  if (stats_.hostReadyMs < 0) stats_.hostReadyMs = MsSince(started_);
}

}  // namespace tl
