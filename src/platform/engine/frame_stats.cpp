// Frame figures: accumulation and the two ways they are written out.
#include "platform/engine/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/draw_list.h"

namespace tl {

// Gathers per-frame timings and drawing counts and writes them out as JSON or as text lines.
// Updates and drawn frames are recorded by separate calls, so their totals can differ. Frame
// intervals also go into a histogram of 0.05 ms bins, where a percentile is found by counting up
// from the shortest times. Both outputs only read the totals, so they can be taken in the middle
// of a run.
void FrameSpread::Add(double ms) {
  // Written as a negation so that NaN is dropped along with negative times.
  if (!(ms >= 0)) return;
  constexpr size_t kBins = static_cast<size_t>(kTopMs) * kBinsPerMs;
  if (bins_.empty()) bins_.assign(kBins + 1, 0);
  // Bin k holds (k, k + 1] steps, so a time on a bin's edge is reported as itself.
  const double steps = std::ceil(ms * kBinsPerMs);
  // 0.12 ms is 2.4 steps, rounded up to 3, so bin 2; 0 ms goes to bin 0. Anything above 500 ms
  // lands in the extra last bin, and comparing before the cast keeps huge values out of the
  // conversion.
  bins_[steps > kBins ? kBins : static_cast<size_t>(std::max(steps, 1.0)) - 1]++;
  if (count_ == 0 || ms > worst_) worst_ = ms;
  ++count_;
}

double FrameSpread::Percentile(double p) const {
  if (count_ == 0) return 0;
  // With 10 frames p95 gives ceil(9.5), the 10th shortest; p 0 still asks for the first.
  const auto rank = std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(count_))));
  int64_t seen = 0;
  // Stops short of the last bin, which has no upper edge to report.
  for (size_t i = 0; i + 1 < bins_.size(); ++i) {
    seen += bins_[i];
    // The bin's upper edge bounds every frame in it.
    if (seen >= rank) return std::min(static_cast<double>(i + 1) / kBinsPerMs, worst_);
  }
  return worst_;  // among the times beyond the bins
}

void FrameStats::AddUpdate(double ms, size_t liveObjects) {
  ++frames;
  updateMs.Add(ms);
  liveObjectsPeak = std::max(liveObjectsPeak, liveObjects);
}

void FrameStats::AddRender(double ms, const DrawList& list, const Rect& view, size_t textureBytesNow) {
  // The count kept here also serves as the number of drawn frames in both outputs.
  renderMs.Add(ms);
  drawCalls.Add(static_cast<double>(list.DrawCalls()));
  triangles.Add(static_cast<double>(list.QuadCount() * 2));
  overdraw.Add(list.Overdraw(view));
  textureBytes = textureBytesNow;
  textureBytesPeak = std::max(textureBytesPeak, textureBytesNow);
}

namespace {
nlohmann::json Figure(const FrameFigure& f) { return {{"mean", f.Mean()}, {"worst", f.worst}}; }
}  // namespace

// Times that were never set appear as -1 here, while Report leaves them out or prints "none".
nlohmann::json FrameStats::ToJson() const {
  return {{"frames", frames},
          {"drawnFrames", renderMs.count},
          {"updateMs", Figure(updateMs)},
          {"renderMs", Figure(renderMs)},
          {"frameMs",
           {{"mean", frameMs.Mean()},
            {"p50", frameSpread.Percentile(50)},
            {"p95", frameSpread.Percentile(95)},
            {"p99", frameSpread.Percentile(99)},
            {"worst", frameMs.worst}}},
          {"drawCalls", Figure(drawCalls)},
          {"triangles", Figure(triangles)},
          {"overdraw", Figure(overdraw)},
          {"textureBytes", textureBytes},
          {"textureBytesPeak", textureBytesPeak},
          {"liveObjectsPeak", liveObjectsPeak},
          {"firstFrameMs", firstFrameMs},
          {"hostReadyMs", hostReadyMs}};
}

std::string FrameStats::Report() const {
  std::string out;
  char line[128];
  // n adds up the lengths snprintf asks for, so name and values together must stay under 128
  // characters.
  auto add = [&](const char* name, const char* format, auto... values) {
    int n = std::snprintf(line, sizeof line, "%-22s", name);
    n += std::snprintf(line + n, sizeof line - n, format, values...);
    out.append(line, static_cast<size_t>(n));
    out += '\n';
  };
  // The format must take two doubles, mean first.
  auto pair = [&](const char* name, const FrameFigure& f, const char* format) {
    char both[64];
    std::snprintf(both, sizeof both, format, f.Mean(), f.worst);
    add(name, "%s", both);
  };
  constexpr double kMB = 1e6;  // decimal megabytes
  add("frames", "%lld", static_cast<long long>(frames));
  add("drawn frames", "%lld", static_cast<long long>(renderMs.count));
  pair("update ms", updateMs, "mean %.3f worst %.3f");
  pair("render ms", renderMs, "mean %.3f worst %.3f");
  pair("frame ms", frameMs, "mean %.3f worst %.3f");
  add("frame ms spread", "p50 %.2f p95 %.2f p99 %.2f", frameSpread.Percentile(50), frameSpread.Percentile(95),
      frameSpread.Percentile(99));
  pair("draw calls", drawCalls, "mean %.1f worst %.0f");
  pair("triangles", triangles, "mean %.1f worst %.0f");
  pair("overdraw", overdraw, "mean %.2f worst %.2f");
  add("texture MB", "now %.2f peak %.2f", textureBytes / kMB, textureBytesPeak / kMB);
  add("live objects peak", "%zu", liveObjectsPeak);
  if (hostReadyMs >= 0) add("host ready ms", "%.1f", hostReadyMs);
  if (firstFrameMs >= 0) {
    add("first frame ms", "%.1f", firstFrameMs);
  } else {
    add("first frame ms", "%s", "none");
  }
  return out;
}

}  // namespace tl
