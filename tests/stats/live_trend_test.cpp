// The live trend: figures per quantity, counts per grade, the newest
// packets, values without a number, and a fresh start at each run.
#include "stats/live_trend.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(LiveTrend, KeepsFiguresAndPointsOfBothQuantitiesAndCountsEveryGrade) {
  LiveTrend trend;
  trend.Restart({.upper = 150, .lower = 100});
  // Values come in tenths, so 123 is kept as 12.3, and the grade is handed in with each packet.
  trend.Add(123, 567, LiveGrade::Good);
  // A quantity without a number adds neither a figure nor a point, yet its packet and grade are
  // counted: four packets, but three tensions and three frequencies.
  trend.Add(99, kNoLiveValue, LiveGrade::Low);
  trend.Add(kNoLiveValue, 500, LiveGrade::None);
  trend.Add(151, 600, LiveGrade::High);
  EXPECT_EQ(trend.count(), 4u);
  EXPECT_EQ(trend.CountOf(Grade::Good), 1u);
  EXPECT_EQ(trend.CountOf(Grade::Low), 1u);
  EXPECT_EQ(trend.CountOf(Grade::High), 1u);
  EXPECT_EQ(trend.CountOf(Grade::None), 1u);
  EXPECT_EQ(trend.limits().upper, 150);
  EXPECT_EQ(trend.limits().lower, 100);

  const RunningStats& tension = trend.Of(GradingBasis::Tension).figures;
  EXPECT_EQ(tension.count(), 3u);
  EXPECT_NEAR(tension.mean(), (12.3 + 9.9 + 15.1) / 3, 1e-12);
  EXPECT_DOUBLE_EQ(tension.min(), 9.9);
  EXPECT_DOUBLE_EQ(tension.max(), 15.1);
  EXPECT_EQ(trend.Of(GradingBasis::Frequency).figures.count(), 3u);

  // x is the packet's number in the run, from 1, and not the point's position. Packet 3 had no
  // tension, so the points go from 2 to 4.
  EXPECT_EQ(trend.Recent(GradingBasis::Tension),
            (std::vector<PlotPoint>{{1, 12.3, Grade::Good}, {2, 9.9, Grade::Low}, {4, 15.1, Grade::High}}));
  EXPECT_EQ(trend.Recent(GradingBasis::Frequency),
            (std::vector<PlotPoint>{{1, 56.7, Grade::Good}, {3, 50.0, Grade::None}, {4, 60.0, Grade::High}}));
  EXPECT_EQ(trend.Of(GradingBasis::Tension).envelope.Columns(10).size(), 3u);
}

TEST(LiveTrend, TheNewestPacketsFollowTheRunAndMemoryDoesNotGrow) {
  LiveTrend trend;
  trend.Restart({});
  const std::size_t envelopeCapacity = trend.Of(GradingBasis::Tension).envelope.capacity();
  // Each packet has both numbers, 0 being an ordinary value, so the recent window is full at the
  // end.
  for (std::int32_t i = 1; i <= 1'000'000; ++i) trend.Add(i % 2000, i % 3000, LiveGrade::Good);
  const std::vector<PlotPoint> recent = trend.Recent(GradingBasis::Tension);
  ASSERT_EQ(recent.size(), LiveTrend::kRecentPackets);
  // Numbers start at 1, so the oldest packet kept is the last number less the window size, plus
  // one.
  EXPECT_EQ(recent.front().x, 1'000'000.0 - LiveTrend::kRecentPackets + 1);
  EXPECT_EQ(recent.back().x, 1'000'000.0);
  EXPECT_DOUBLE_EQ(recent.back().y, 0.0);  // 1,000,000 % 2000
  EXPECT_LE(trend.Of(GradingBasis::Tension).envelope.bucketCount(), envelopeCapacity);
  EXPECT_EQ(trend.Of(GradingBasis::Tension).envelope.capacity(), envelopeCapacity);
}

TEST(LiveTrend, RestartBeginsANewRunWithItsLimitsAndAVersionThatRises) {
  LiveTrend trend;
  const std::uint64_t before = trend.version();
  trend.Restart({.upper = 150, .lower = 100});
  trend.Add(120, 500, LiveGrade::Good);
  // Restart and Add each raise the version, so together it rises by at least two.
  EXPECT_GT(trend.version(), before + 1);
  const std::uint64_t afterAdd = trend.version();
  trend.Restart({.upper = 600, .lower = 0});
  // The version goes on rising over a restart. If it began again, a reader that remembers the last
  // version it saw could meet the same number in the new run and miss the change.
  EXPECT_GT(trend.version(), afterAdd);
  EXPECT_EQ(trend.count(), 0u);
  EXPECT_EQ(trend.CountOf(Grade::Good), 0u);
  EXPECT_EQ(trend.limits().upper, 600);
  EXPECT_TRUE(trend.Recent(GradingBasis::Tension).empty());
  EXPECT_EQ(trend.Of(GradingBasis::Frequency).figures.count(), 0u);
  EXPECT_EQ(trend.Of(GradingBasis::Frequency).envelope.bucketCount(), 0u);
}

}  // namespace
}  // namespace dz
