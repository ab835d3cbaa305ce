// What the progress window's bar shows for one progress report.
//
// The bar's range is 0 to total - 1 (computed in 32 bits, so a count of 0
// gives -1) and its position is the records read, held inside the range
// as the platform's bar holds it: when the records read reach the count
// the bar is full. A bar whose range holds one value or none cannot show a
// share; it is then given the range 0 to 1, empty before the first record
// and full after it, rather than a range that means "busy" or nothing.
#pragma once

#include <algorithm>
#include <cstdint>

namespace dz {

struct ProgressBarSetting {
  int minimum = 0;
  int maximum = 0;
  int value = 0;

  friend bool operator==(const ProgressBarSetting&, const ProgressBarSetting&) = default;
};

inline ProgressBarSetting ProgressFor(std::uint16_t total, std::uint16_t read) {
  const std::int32_t upper = static_cast<std::int32_t>(total) - 1;
  if (upper < 1) return {0, 1, read > 0 ? 1 : 0};
  return {0, upper, std::clamp<std::int32_t>(read, 0, upper)};
}

}  // namespace dz
