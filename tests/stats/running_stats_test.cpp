// The running figures and the capability against a table of values checked
// by hand (and with a second tool): n, mean, sample sd, min, max, Cp, Cpk.
#include "stats/running_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace dz {
namespace {

// One row of the table: the input values and limits, then the figures they must give. An empty sd,
// cp or cpk means that the figure must be absent, which is not the same as 0.
struct Case {
  const char* name;
  std::vector<double> values;
  SpecLimits limits;
  double mean;
  std::optional<double> sd;
  double min;
  double max;
  std::optional<double> cp;
  std::optional<double> cpk;
};

// 2 4 4 4 5 5 7 9: mean 5, squared distances 32, sample sd sqrt(32 / 7).
constexpr double kSd8 = 2.138089935299395;
// Defined above kCases because the table copies it: namespace-scope objects in one file are
// initialised in the order of their definitions.
const std::vector<double> kEight{2, 4, 4, 4, 5, 5, 7, 9};

// Cp is the width between the limits over 6 sd, Cpk the distance from the mean to the nearer limit
// over 3 sd. With limits 1 and 11 and mean 5, the widths are 10 and min(4, 6) = 4.
const Case kCases[] = {
    {"one value", {12.5}, {10.0, 15.0}, 12.5, std::nullopt, 12.5, 12.5, std::nullopt, std::nullopt},
    {"all equal: sd 0, no capability", {5, 5, 5, 5}, {4.0, 6.0}, 5, 0.0, 5, 5, std::nullopt, std::nullopt},
    {"both limits", kEight, {1.0, 11.0}, 5, kSd8, 2, 9,
     /*cp=*/10 / (6 * kSd8), /*cpk=*/4 / (3 * kSd8)},  // 0.779512, 0.623610
    {"one limit (upper): Cpk from that side, no Cp", kEight, {std::nullopt, 11.0}, 5, kSd8, 2, 9,
     std::nullopt, 6 / (3 * kSd8)},  // 0.935414
    {"a lone lower limit", kEight, {2.0, std::nullopt}, 5, kSd8, 2, 9, std::nullopt,
     3 / (3 * kSd8)},  // 0.467707
    {"no limits", kEight, {}, 5, kSd8, 2, 9, std::nullopt, std::nullopt},
    {"mean outside the limits: a negative Cpk", {20, 22}, {10.0, 15.0}, 21, 1.4142135623730951, 20, 22,
     5 / (6 * 1.4142135623730951), -6 / (3 * 1.4142135623730951)},
    // Close values far from 0: a sum of squares would lose every digit of
    // the spread; the variance is exactly 30.
    {"large values", {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, {1e9, 1e9 + 30}, 1e9 + 10, 5.477225575051661,
     1e9 + 4, 1e9 + 16, 30 / (6 * 5.477225575051661), 10 / (3 * 5.477225575051661)},  // 0.912871, 0.608581
    {"the largest texts", {9999.9, 9999.8, 9999.9, 9999.7}, {9999.0, std::nullopt}, 9999.825,
     0.0957427107751905, 9999.7, 9999.9, std::nullopt, 0.825 / (3 * 0.0957427107751905)},
};

// The ASSERT leaves only this helper, before an empty optional could be dereferenced; the calling
// test goes on. The tolerance is relative above 1 and absolute below it.
void ExpectNear(std::optional<double> actual, std::optional<double> expected, const char* what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (expected) {
    EXPECT_NEAR(*actual, *expected, 1e-9 * std::max(1.0, std::abs(*expected))) << what;
  }
}

TEST(RunningStats, FiguresAndCapabilityMatchTheHandCheckedTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunningStats stats;
    for (double v : c.values) stats.Add(v);
    EXPECT_EQ(stats.count(), c.values.size());
    EXPECT_NEAR(stats.mean(), c.mean, 1e-9 * std::max(1.0, std::abs(c.mean)));
    ExpectNear(stats.SampleSd(), c.sd, "sd");
    // Compared exactly, since the extremes are input values and no arithmetic rounds them.
    EXPECT_EQ(stats.min(), c.min);
    EXPECT_EQ(stats.max(), c.max);
    const Capability capability = ProcessCapability(stats, c.limits);
    ExpectNear(capability.cp, c.cp, "Cp");
    ExpectNear(capability.cpk, c.cpk, "Cpk");
  }
}

TEST(RunningStats, NoValuesGiveNoSpreadAndNoCapability) {
  RunningStats stats;
  EXPECT_EQ(stats.count(), 0u);
  EXPECT_FALSE(stats.SampleSd());
  // Both limits are set here, so only the lack of values can leave Cp and Cpk empty.
  const Capability capability = ProcessCapability(stats, {1.0, 2.0});
  EXPECT_FALSE(capability.cp);
  EXPECT_FALSE(capability.cpk);
}

TEST(RunningStats, AMillionCloseValuesKeepTheirSpread) {
  // 9999.8 and 10000.2 in turn: mean 10000, sample sd just above 0.2.
  RunningStats stats;
  constexpr int kCount = 1'000'000;
  for (int i = 0; i < kCount; ++i) stats.Add(i % 2 == 0 ? 9999.8 : 10000.2);
  EXPECT_NEAR(stats.mean(), 10000.0, 1e-9);
  // Each value lies 0.2 from the mean, so the variance is 0.04 n / (n - 1). The sd exceeds 0.2 by
  // about 1e-7, enough for the 1e-9 tolerance to tell a divisor of n - 1 from n. Without the cast
  // the integer division would give 1.
  const double expected = 0.2 * std::sqrt(static_cast<double>(kCount) / (kCount - 1));
  EXPECT_NEAR(*stats.SampleSd(), expected, 1e-9);
}

}  // namespace
}  // namespace dz
