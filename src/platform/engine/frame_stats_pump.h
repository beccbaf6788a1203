// Fills a FrameStats from a host's frame pump, the same way for the desktop program and the
// browser page: the interval between frames, the update's CPU time, and every frame's drawing,
// counted on its way to the device.
#pragma once

#include <chrono>
#include <functional>

#include "platform/engine/frame_stats.h"
#include "platform/render/counting_backend.h"

namespace tl {

struct Viewport;

class FrameStatsPump {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FrameStatsPump(Clock::time_point started = Clock::now());
  FrameStatsPump(const FrameStatsPump&) = delete;
  FrameStatsPump& operator=(const FrameStatsPump&) = delete;

  const FrameStats& stats() const { return stats_; }

  // At the start of each host frame: the host showed the last frame drawn in between.
  void FrameBegins();
  void UpdateBegins() { updateStart_ = Clock::now(); }
  // liveObjects: the objects alive after the update.
  void UpdateEnds(size_t liveObjects);
  // Draws one frame through the counter on to `device`; with none (headless) the frame is only
  // counted, and the first one counts as shown.
  void Render(RenderBackend* device, const Viewport& viewport,
              const std::function<void(RenderBackend&, const Viewport&)>& draw);
  // The host's drawable (window and GL context) is ready.
  void HostReady();

 private:
  double MsSince(Clock::time_point t) const;

  FrameStats stats_;
  CountingBackend counting_;
  Clock::time_point started_;
  Clock::time_point frameStart_;
  Clock::time_point updateStart_;
  const DrawList* pendingList_ = nullptr;
  Rect pendingView_;
};

}  // namespace tl
