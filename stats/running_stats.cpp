/*
 * Updates count, mean, spread and extremes with each value, without storing the values. SampleSd
 * derives the deviation from the accumulated squares, and ProcessCapability sets it against the
 * limits.
 */
#include "stats/running_stats.h"

#include <algorithm>
#include <cmath>

namespace dz {

void RunningStats::Add(double value) {
  ++count_;
  // The first value sets both extremes; starting from their initial 0 would report a false minimum
  // for positive data.
  if (count_ == 1) {
    mean_ = value;
    m2_ = 0.0;
    min_ = value;
    max_ = value;
    return;
  }
  // Adding 2 then 4: delta is 2, the mean becomes 3, m2_ becomes 2 x 1 = 2, and SampleSd is sqrt(2
  // / 1).
  const double delta = value - mean_;
  mean_ += delta / static_cast<double>(count_);
  // delta and (value - new mean) have the same sign, so m2_ never falls.
  m2_ += delta * (value - mean_);
  min_ = std::min(min_, value);
  max_ = std::max(max_, value);
}

std::optional<double> RunningStats::SampleSd() const {
  if (count_ < 2) return std::nullopt;
  return std::sqrt(m2_ / static_cast<double>(count_ - 1));
}

Capability ProcessCapability(const RunningStats& values, const SpecLimits& limits) {
  return ProcessCapability(values.mean(), values.SampleSd(), limits);
}

Capability ProcessCapability(double mean, std::optional<double> sd, const SpecLimits& limits) {
  // Written as !(sd > 0) so that NaN is refused too.
  if (!sd || !(*sd > 0.0) || !std::isfinite(*sd)) return {};
  Capability result;
  if (limits.lower && limits.upper) {
    result.cp = (*limits.upper - *limits.lower) / (6.0 * *sd);
    // Negative when the mean lies outside the limits.
    result.cpk = std::min(*limits.upper - mean, mean - *limits.lower) / (3.0 * *sd);
  } else if (limits.upper) {
    result.cpk = (*limits.upper - mean) / (3.0 * *sd);
  } else if (limits.lower) {
    result.cpk = (mean - *limits.lower) / (3.0 * *sd);
  }
  return result;
}

}  // namespace dz
