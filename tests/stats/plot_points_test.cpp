// Min/max decimation: every column keeps, per grade, its lowest and highest
// point, and never more than a few points; the whole-run envelope does the
// same over columns of whole buckets, whatever the length of the run.
#include "stats/plot_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>

namespace dz {
namespace {

std::vector<PlotPoint> RandomRun(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> value(125.0, 12.0);
  std::vector<PlotPoint> points;
  for (std::size_t i = 1; i <= count; ++i) {
    const double y = std::round(value(random) * 10) / 10;  // tenths: many equal values
    const Grade grade = y < 100 ? Grade::Low : y > 150 ? Grade::High : (i % 97 == 0 ? Grade::None : Grade::Good);
    points.push_back({static_cast<double>(i), y, grade});
  }
  return points;
}

struct Extremes {
  double low = INFINITY, high = -INFINITY;
};

// Per column and grade: the lowest and highest value, by looking at every point.
using ColumnGradeKey = std::pair<std::size_t, Grade>;
std::map<ColumnGradeKey, Extremes> BruteForce(const std::vector<PlotPoint>& points,
                                              const std::function<std::size_t(double)>& columnOf) {
  std::map<ColumnGradeKey, Extremes> out;
  for (const PlotPoint& p : points) {
    Extremes& e = out[{columnOf(p.x), p.grade}];
    e.low = std::min(e.low, p.y);
    e.high = std::max(e.high, p.y);
  }
  return out;
}

// Every expected extreme is among the kept points of its column and grade,
// and no column and grade keeps any other value.
void ExpectExtremesKept(const std::vector<PlotPoint>& kept, const std::map<ColumnGradeKey, Extremes>& expected,
                        const std::function<std::size_t(double)>& columnOf) {
  std::map<ColumnGradeKey, std::vector<double>> byColumn;
  for (const PlotPoint& p : kept) byColumn[{columnOf(p.x), p.grade}].push_back(p.y);
  ASSERT_EQ(byColumn.size(), expected.size());
  for (const auto& [key, e] : expected) {
    const std::vector<double>& values = byColumn[key];
    ASSERT_FALSE(values.empty()) << "column " << key.first;
    EXPECT_NE(std::find(values.begin(), values.end(), e.low), values.end()) << "column " << key.first;
    EXPECT_NE(std::find(values.begin(), values.end(), e.high), values.end()) << "column " << key.first;
    for (double v : values) EXPECT_TRUE(v == e.low || v == e.high) << "column " << key.first;
    EXPECT_LE(values.size(), 2u);
  }
}

TEST(DecimateMinMax, KeepsEveryMinimumAndMaximumOfEachPixelColumnPerGrade) {
  const std::vector<PlotPoint> run = RandomRun(20'000, 7);
  for (std::size_t columns : {1u, 7u, 333u, 640u, 20'000u, 50'000u}) {
    SCOPED_TRACE(columns);
    const double xMin = 1, xMax = 20'000;
    auto columnOf = [&](double x) {
      return std::min(columns - 1, static_cast<std::size_t>((x - xMin) / (xMax - xMin) * columns));
    };
    const std::vector<PlotPoint> kept = DecimateMinMax(run, xMin, xMax, columns);
    ExpectExtremesKept(kept, BruteForce(run, columnOf), columnOf);
    EXPECT_LE(kept.size(), std::min(run.size(), columns * 2 * kGradeCount));
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                               [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; }));
  }
}

TEST(DecimateMinMax, PassesFewPointsThroughAndLeavesOutPointsOutsideTheRange) {
  const std::vector<PlotPoint> points{{1, 5, Grade::Good}, {2, 9, Grade::High}, {3, 1, Grade::Low},
                                      {4, 5, Grade::None}, {10, 3, Grade::Good}};
  EXPECT_EQ(DecimateMinMax(points, 1, 4, 100), std::vector<PlotPoint>(points.begin(), points.begin() + 4));
  // All in one column: one point per grade, as each has only one.
  EXPECT_EQ(DecimateMinMax(points, 1, 10, 1).size(), 5u);
  EXPECT_TRUE(DecimateMinMax(points, 1, 10, 0).empty());
  EXPECT_TRUE(DecimateMinMax({}, 1, 10, 10).empty());
  // A column of equal values keeps one of them.
  const std::vector<PlotPoint> flat{{1, 5, Grade::Good}, {2, 5, Grade::Good}, {3, 5, Grade::Good}};
  EXPECT_EQ(DecimateMinMax(flat, 1, 3, 1).size(), 1u);
}

TEST(RunEnvelope, KeepsEveryMinimumAndMaximumOfEachColumnOverAnyLength) {
  for (std::size_t count : {1u, 5u, 64u, 1000u, 100'000u}) {
    SCOPED_TRACE(count);
    const std::vector<PlotPoint> run = RandomRun(count, static_cast<std::uint32_t>(count));
    RunEnvelope envelope(64);
    for (const PlotPoint& p : run) envelope.Add(static_cast<std::uint64_t>(p.x), p.y, p.grade);
    EXPECT_LE(envelope.bucketCount(), envelope.capacity());
    for (std::size_t columns : {1u, 10u, 32u, 64u, 500u}) {
      SCOPED_TRACE(columns);
      const std::uint64_t span = envelope.ColumnSpan(columns);
      auto columnOf = [&](double x) { return static_cast<std::size_t>(static_cast<std::uint64_t>(x) / span); };
      const std::vector<PlotPoint> kept = envelope.Columns(columns);
      ExpectExtremesKept(kept, BruteForce(run, columnOf), columnOf);
      // The columns cover the run, and are no more than asked for: on a
      // chart as wide as the run, each is at least one pixel column.
      const std::size_t used = static_cast<std::size_t>((count + span) / span);
      EXPECT_LE(used, columns);
      EXPECT_GE(static_cast<double>(span) * static_cast<double>(columns), static_cast<double>(count));
    }
  }
}

TEST(RunEnvelope, ItsMemoryStaysFixedAndClearStartsAgain) {
  RunEnvelope envelope(100);
  for (std::uint64_t x = 1; x <= 1'000'000; ++x) envelope.Add(x, static_cast<double>(x % 17), Grade::Good);
  EXPECT_LE(envelope.bucketCount(), 100u);
  EXPECT_GE(envelope.span() * envelope.bucketCount(), 1'000'000u);
  envelope.Clear();
  EXPECT_EQ(envelope.bucketCount(), 0u);
  EXPECT_EQ(envelope.span(), 1u);
  envelope.Add(3, 1.5, Grade::High);
  EXPECT_EQ(envelope.Columns(10), (std::vector<PlotPoint>{{3, 1.5, Grade::High}}));
}

TEST(Grades, ComeFromTheTextsAndTheLiveGrades) {
  EXPECT_EQ(GradeOfText("GOOD"), Grade::Good);
  EXPECT_EQ(GradeOfText("HIGH"), Grade::High);
  EXPECT_EQ(GradeOfText("LOW"), Grade::Low);
  EXPECT_EQ(GradeOfText("----"), Grade::None);
  EXPECT_EQ(GradeOfText("good"), Grade::None);
  EXPECT_EQ(GradeOf(LiveGrade::Good), Grade::Good);
  EXPECT_EQ(GradeOf(LiveGrade::High), Grade::High);
  EXPECT_EQ(GradeOf(LiveGrade::Low), Grade::Low);
  EXPECT_EQ(GradeOf(LiveGrade::None), Grade::None);
}

}  // namespace
}  // namespace dz
