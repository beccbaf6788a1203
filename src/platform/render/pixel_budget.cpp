// The drawable's size under the pixel budget, and the rule that steps the budget down.
#include "platform/render/pixel_budget.h"

#include <algorithm>
#include <cmath>

namespace tl {

DrawableSize BudgetedDrawable(double layoutW, double layoutH, double deviceRatio, const PixelBudget& budget) {
  DrawableSize out;
  if (!(layoutW > 0) || !(layoutH > 0)) return out;
  double density = std::min(deviceRatio > 0 ? deviceRatio : 1.0, budget.maxDensity);
  const double area = layoutW * layoutH;
  if (area * density * density > budget.maxPixels) density = std::sqrt(budget.maxPixels / area);
  out.width = std::max(1, static_cast<int>(std::lround(layoutW * density)));
  out.height = std::max(1, static_cast<int>(std::lround(layoutH * density)));
  out.density = density;
  return out;
}

bool SlowFrameWatch::Add(double intervalMs) {
  if (fired_ || !(intervalMs >= 0) || intervalMs > kIgnoreMs) return false;
  window_[filled_++] = intervalMs;
  if (filled_ < kWindow) return false;
  filled_ = 0;
  if (windows_++ < kWarmupWindows) return false;
  // The median: a few long frames (a picture loading) do not make a device slow.
  std::nth_element(window_, window_ + kWindow / 2, window_ + kWindow);
  slowInRow_ = window_[kWindow / 2] > kSlowMs ? slowInRow_ + 1 : 0;
  if (slowInRow_ < kSlowWindows) return false;
  fired_ = true;
  return true;
}

}  // namespace tl
