// Figures of a run, frame by frame: CPU time of the update and of the render submission, what
// was drawn (draw calls, triangles, overdraw), picture memory and live objects. The program's
// frame pump fills one FrameStats; --stats prints it at exit, and the same fields go to JSON for
// pages and tools that read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class DrawList;

// Mean and worst of a per-frame figure.
struct FrameFigure {
  double total = 0;
  double worst = 0;
  int64_t count = 0;
  void Add(double v) {
    total += v;
    if (count == 0 || v > worst) worst = v;
    ++count;
  }
  double Mean() const { return count ? total / static_cast<double>(count) : 0; }
};

// How a per-frame time is spread: counts in bins of kStepMs up to kTopMs (longer ones in one bin
// above; the worst is kept exactly), so a long session costs a fixed few kilobytes.
class FrameSpread {
 public:
  static constexpr int kBinsPerMs = 20;
  static constexpr double kStepMs = 1.0 / kBinsPerMs;
  static constexpr int kTopMs = 500;
  void Add(double ms);
  // The nearest-rank percentile (0 < p <= 100): the shortest time that p % of the frames took at
  // most, to within kStepMs and never above the worst; 0 with no frames.
  double Percentile(double p) const;
  int64_t Count() const { return count_; }

 private:
  std::vector<uint32_t> bins_;
  int64_t count_ = 0;
  double worst_ = 0;
};

struct FrameStats {
  int64_t frames = 0;           // frames updated
  FrameFigure updateMs;         // CPU time of one frame's update (input, scripts, tweens, ...)
  FrameFigure renderMs;         // CPU time of building and submitting one frame's drawing
  FrameFigure frameMs;          // wall time from one frame's start to the next's: update, drawing, the
                                // device finishing it and presenting it
  FrameSpread frameSpread;      // the same intervals' percentiles: what a player feels as stutter
  FrameFigure drawCalls;        // per drawn frame
  FrameFigure triangles;        // per drawn frame
  FrameFigure overdraw;         // covered area of the view / area of the view, per drawn frame
  size_t textureBytes = 0;      // device memory of the pictures at the end
  size_t textureBytesPeak = 0;  // the most at any frame
  size_t liveObjectsPeak = 0;   // the most objects alive after any frame
  double firstFrameMs = -1;     // from the start of the program to the first frame shown; -1: none
  double hostReadyMs = -1;      // from the start to the host's drawable (window and GL context) ready

  void AddUpdate(double ms, size_t liveObjects);
  void AddFrameInterval(double ms) {
    frameMs.Add(ms);
    frameSpread.Add(ms);
  }
  // One drawn frame: its draw list over the visible world `view`, and the canvas's texture bytes.
  void AddRender(double ms, const DrawList& list, const Rect& view, size_t textureBytesNow);

  nlohmann::json ToJson() const;
  // Lines of "name  value" pairs, one figure a line, for people and scripts alike.
  std::string Report() const;
};

}  // namespace tl
