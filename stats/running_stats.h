// Running figures of a series of measured values, fed one value at a time,
// and the process capability they give against two tolerance limits (the record's Lower and Upper).
//
// The mean and the spread are kept with Welford's update, so that a long
// series of large, close values (months of records near 9999.9) loses no
// digits to the cancellation a sum of squares would suffer, and nothing
// but a few numbers is kept however many values pass.
#pragma once

#include <cstdint>
#include <optional>

namespace dz {

class RunningStats {
 public:
  void Add(double value);

  std::uint64_t count() const { return count_; }
  // The mean, lowest and highest value; meaningful only when count() > 0.
  double mean() const { return mean_; }
  double min() const { return min_; }
  double max() const { return max_; }
  // The sample standard deviation (n - 1 in the divisor); none below two values.
  std::optional<double> SampleSd() const;

 private:
  std::uint64_t count_ = 0;
  double mean_ = 0.0;
  double m2_ = 0.0;  // sum of squared distances from the running mean
  double min_ = 0.0;
  double max_ = 0.0;
};

// A lower and an upper tolerance limit; either may be unset.
struct SpecLimits {
  std::optional<double> lower;
  std::optional<double> upper;
};

// Cp = (upper - lower) / 6 sd, which needs both limits; Cpk is the distance
// of the mean to the nearer limit over 3 sd, from the one side that is set
// when only one is. Neither is defined below two values or for a spread of 0.
struct Capability {
  std::optional<double> cp;
  std::optional<double> cpk;
};

Capability ProcessCapability(const RunningStats& values, const SpecLimits& limits);
// The same from a mean and sd given (a mean kept exactly elsewhere).
Capability ProcessCapability(double mean, std::optional<double> sd, const SpecLimits& limits);

}  // namespace dz
