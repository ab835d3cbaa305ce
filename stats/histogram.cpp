/*
 * Chooses a round bin width and counts the values into bins. MakeHistogram takes the range from
 * the finite values, widens it to the limits, fixes width and start, and only then counts, because
 * BinOf reads all of these from the histogram.
 */
#include "stats/histogram.h"

#include <algorithm>
#include <cmath>

namespace dz {
namespace {

// A value's bin; a value on an edge (up to rounding) opens the upper bin.
std::size_t BinOf(double value, const Histogram& h) {
  // In doubles 0.3 / 0.1 falls just below 3; the small addend lifts it into bin 3.
  const double at = std::floor((value - h.start) / h.binWidth + 1e-9);
  if (!(at > 0)) return 0;
  return std::min(h.counts.size() - 1, static_cast<std::size_t>(at));
}

}  // namespace

double RoundStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double step : {1.0, 2.0, 5.0}) {
    // For 0.3 the power is 0.1, so 0.1 and 0.2 fail and 0.5 is returned.
    if (step * power >= raw * (1 - 1e-12)) return step * power;
  }
  return 10.0 * power;
}

Histogram MakeHistogram(std::span<const double> values, const SpecLimits& limits, double resolution) {
  Histogram h;
  double low = INFINITY;
  double high = -INFINITY;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!(low <= high)) return h;
  for (const std::optional<double>& limit : {limits.lower, limits.upper}) {
    if (limit && std::isfinite(*limit)) {
      low = std::min(low, *limit);
      high = std::max(high, *limit);
    }
  }
  const double target = std::clamp(std::ceil(std::sqrt(static_cast<double>(values.size()))), 5.0, 30.0);
  const double raw = (high - low) / target;
  h.binWidth = raw > resolution ? RoundStep(raw) : resolution;
  h.start = std::floor(low / h.binWidth + 1e-9) * h.binWidth;
  // The added bin holds a maximum lying on an edge: 10 to 12 by 0.5 gives five bins.
  const double bins = std::floor((high - h.start) / h.binWidth + 1e-9) + 1;
  h.counts.assign(static_cast<std::size_t>(std::clamp(bins, 1.0, 1000.0)), 0);
  for (double v : values) {
    if (std::isfinite(v)) ++h.counts[BinOf(v, h)];
  }
  return h;
}

}  // namespace dz
