// The frame-time percentiles that --stats and the page's stats() report.
#include "platform/engine/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace tl {
namespace {

constexpr double kStep = FrameSpread::kStepMs;

TEST(FrameSpread, NearestRankPercentilesOfKnownTimes) {
  // 1..100 ms in a shuffled order: the p-th percentile is p ms.
  std::vector<double> times;
  for (int i = 1; i <= 100; ++i) times.push_back(i);
  std::shuffle(times.begin(), times.end(), std::mt19937(7));
  FrameSpread spread;
  for (double t : times) spread.Add(t);
  for (double p : {1.0, 50.0, 95.0, 99.0, 100.0}) EXPECT_NEAR(spread.Percentile(p), p, kStep) << "p" << p;
}

TEST(FrameSpread, AFewStuttersShowInTheTailNotTheMiddle) {
  FrameSpread spread;
  for (int i = 0; i < 1000; ++i) spread.Add(i % 50 == 0 ? 120 : 16.7);  // 2 % of frames stutter
  EXPECT_NEAR(spread.Percentile(50), 16.7, kStep);
  EXPECT_NEAR(spread.Percentile(95), 16.7, kStep);
  EXPECT_NEAR(spread.Percentile(99), 120, kStep);
}

TEST(FrameSpread, EdgeCases) {
  FrameSpread empty;
  EXPECT_EQ(empty.Percentile(95), 0);

  FrameSpread longOnes;  // beyond the bins: reported as the worst, never more
  longOnes.Add(2000);
  longOnes.Add(900);
  EXPECT_EQ(longOnes.Percentile(50), 2000);
  EXPECT_EQ(longOnes.Percentile(100), 2000);

  FrameSpread one;  // a value inside a bin is not rounded above itself
  one.Add(16.71);
  EXPECT_DOUBLE_EQ(one.Percentile(99), 16.71);

  FrameSpread bad;
  bad.Add(-1);
  EXPECT_EQ(bad.Count(), 0);
}

TEST(FrameStats, ReportsAndWritesThePercentiles) {
  FrameStats stats;
  for (int i = 1; i <= 100; ++i) stats.AddFrameInterval(i);
  const nlohmann::json j = stats.ToJson();
  EXPECT_NEAR(j["frameMs"]["p50"].get<double>(), 50, kStep);
  EXPECT_NEAR(j["frameMs"]["p95"].get<double>(), 95, kStep);
  EXPECT_NEAR(j["frameMs"]["p99"].get<double>(), 99, kStep);
  EXPECT_EQ(j["frameMs"]["worst"].get<double>(), 100);
  EXPECT_NEAR(j["frameMs"]["mean"].get<double>(), 50.5, 1e-9);
  const std::string report = stats.Report();
  const size_t line = report.find("frame ms spread       p50 ");
  ASSERT_NE(line, std::string::npos) << report;
  double p50 = 0, p95 = 0, p99 = 0;
  ASSERT_EQ(std::sscanf(report.c_str() + line + 22, "p50 %lf p95 %lf p99 %lf", &p50, &p95, &p99), 3) << report;
  EXPECT_NEAR(p50, 50, kStep);
  EXPECT_NEAR(p95, 95, kStep);
  EXPECT_NEAR(p99, 99, kStep);
}

}  // namespace
}  // namespace tl
