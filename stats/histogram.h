// A histogram of measured values on bins of a round width (1, 2 or 5 times
// a power of ten), wide enough to show the limits beside the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "stats/running_stats.h"

namespace dz {

struct Histogram {
  double start = 0.0;     // the lower edge of the first bin
  double binWidth = 1.0;
  std::vector<std::uint64_t> counts;  // bin i: [start + i * width, start + (i + 1) * width)

  double end() const { return start + binWidth * static_cast<double>(counts.size()); }
};

// The smallest of 1, 2 or 5 times a power of ten that is at least `raw`
// (1 for a `raw` that is not above 0): a bin width, or a chart's tick step.
double RoundStep(double raw);

// Bins over the values and the limits that are set, about the square root
// of the number of values of them (5 to 30), never narrower than
// `resolution` (the values' own step: a tenth for the terminal's texts).
// No values: no bins.
Histogram MakeHistogram(std::span<const double> values, const SpecLimits& limits,
                        double resolution = 0.1);

}  // namespace dz
