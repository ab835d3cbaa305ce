// Histogram bins: round widths, the limits inside the range, every value
// counted once, values on an edge in the upper bin.
#include "stats/histogram.h"

#include <gtest/gtest.h>

#include <numeric>

namespace dz {
namespace {

std::uint64_t Total(const Histogram& h) { return std::accumulate(h.counts.begin(), h.counts.end(), 0ull); }

TEST(Histogram, CoversTheValuesAndTheLimitsWithRoundBins) {
  std::vector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(120.0 + (i % 21) * 0.5);  // 120 to 130
  const Histogram h = MakeHistogram(values, {100.0, 150.0});
  // 50 wide in about ten bins: width 5, from 100 to 155.
  EXPECT_DOUBLE_EQ(h.binWidth, 5.0);
  EXPECT_DOUBLE_EQ(h.start, 100.0);
  EXPECT_EQ(h.counts.size(), 11u);
  EXPECT_LE(h.start, 100.0);
  EXPECT_GT(h.end(), 150.0);
  EXPECT_EQ(Total(h), values.size());
  EXPECT_EQ(h.counts[0], 0u);
  EXPECT_GT(h.counts[4], 0u);  // 120 to 125
  EXPECT_GT(h.counts[5], 0u);  // 125 to 130
  EXPECT_GT(h.counts[6], 0u);  // 130 on its edge opens the bin 130 to 135
}

TEST(Histogram, ValuesOnEdgesGoToTheUpperBinDespiteRounding) {
  // Tenths from 0.0 to 2.9, thirty of each: 30 bins of 0.1, one value each,
  // although 0.3 / 0.1 is 2.9999999999999996 in binary.
  std::vector<double> values;
  for (int i = 0; i < 30; ++i) values.insert(values.end(), 30, i / 10.0);
  const Histogram h = MakeHistogram(values, {}, 0.1);
  EXPECT_DOUBLE_EQ(h.binWidth, 0.1);
  ASSERT_EQ(h.counts.size(), 30u);
  for (std::uint64_t c : h.counts) EXPECT_EQ(c, 30u);
}

TEST(Histogram, NeverNarrowerThanTheResolutionAndEmptyWithoutValues) {
  const std::vector<double> same(10, 12.5);
  const Histogram h = MakeHistogram(same, {});
  EXPECT_DOUBLE_EQ(h.binWidth, 0.1);
  ASSERT_EQ(h.counts.size(), 1u);
  EXPECT_EQ(h.counts[0], 10u);

  EXPECT_TRUE(MakeHistogram({}, {1.0, 2.0}).counts.empty());
  // A lone lower limit is inside the range too.
  const Histogram lone = MakeHistogram(same, {10.0, std::nullopt});
  EXPECT_LE(lone.start, 10.0);
  EXPECT_GT(lone.end(), 12.5);
  EXPECT_EQ(Total(lone), 10u);
}

TEST(RoundStep, IsOneTwoOrFiveTimesAPowerOfTen) {
  const std::pair<double, double> cases[] = {
      {0.07, 0.1}, {0.1, 0.1}, {0.11, 0.2}, {3, 5}, {5, 5}, {7, 10}, {22, 50}, {18.3, 20}, {120'000, 200'000},
      {0, 1}, {-3, 1},
  };
  for (const auto& [raw, step] : cases) EXPECT_DOUBLE_EQ(RoundStep(raw), step) << raw;
}

}  // namespace
}  // namespace dz
