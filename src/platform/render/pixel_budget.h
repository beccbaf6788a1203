// How large the drawing buffer may be. Filling pixels is what a cheap phone's GPU (or a browser's
// software WebGL) spends its frame on, so the drawable follows the screen's density only up to a
// budget and the page or window stretches it to the screen; on a slow device the budget steps
// down once, and stays down.
#pragma once

#include <cstdint>

namespace tl {

struct PixelBudget {
  double maxPixels = 2'000'000;  // drawable pixels at most (about 2 MP)
  double maxDensity = 2;         // drawable pixels per layout pixel (CSS or window pixel) at most

  // The budget after a step down: three quarters of the density, so about 56 % of the pixels.
  PixelBudget SteppedDown() const { return {maxPixels * 0.5625, maxDensity * 0.75}; }
};

struct DrawableSize {
  int width = 1, height = 1;
  double density = 1;  // drawable pixels per layout pixel
};

// The drawable for a surface of layoutW x layoutH layout pixels on a device of `deviceRatio`
// device pixels per layout pixel: the device's density, or less where the budget says so (below
// 1 too, for a window larger than the budget). At least 1 x 1.
DrawableSize BudgetedDrawable(double layoutW, double layoutH, double deviceRatio, const PixelBudget& budget);

// Decides, from the intervals between frames, when the device is too slow for its budget: when
// the median interval of a window of frames stays above kSlowMs for kSlowWindows windows in a
// row. The first kWarmupWindows windows (start-up, the first pictures and sounds) and intervals
// over kIgnoreMs (a hidden page, a stall) are not counted. It says so once; after that it only
// watches.
class SlowFrameWatch {
 public:
  static constexpr int kWindow = 60;
  static constexpr int kWarmupWindows = 2;
  static constexpr int kSlowWindows = 3;
  static constexpr double kSlowMs = 22;  // under 45 frames a second
  static constexpr double kIgnoreMs = 100;

  // True for the one interval after which the budget should step down.
  bool Add(double intervalMs);
  bool SteppedDown() const { return fired_; }

 private:
  double window_[kWindow] = {};
  int filled_ = 0;
  int windows_ = 0;     // windows completed
  int slowInRow_ = 0;
  bool fired_ = false;
};

}  // namespace tl
