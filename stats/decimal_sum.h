// The mean of decimal texts kept exactly. The terminal's values are texts
// of at most five characters, so every one is a whole number of
// ten-thousandths (tenths in practice): summed as integers, the mean is the
// exact fraction sum / count, and its printed figure is decided by integer
// arithmetic rather than by where a binary sum happens to fall.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dz {

// Ten-thousandths: the finest step a five-character text can hold (".1234").
inline constexpr std::int64_t kDecimalUnitsPerOne = 10'000;

// The value of a text that, without blanks (C white space) at either end,
// is an optional sign, digits with at most one '.', at least one digit, and
// at most four digits after the point, in ten-thousandths. Nothing for any
// other text (an exponent, more decimals, more than fourteen digits before
// the point), also where the text is a number to ReadFigure.
std::optional<std::int64_t> ReadDecimalUnits(std::string_view text);

class DecimalSum {
 public:
  // A value in ten-thousandths.
  void Add(std::int64_t units);
  // A value that is a number but has no exact units (or a sum that would
  // overflow): from then on the sum is not exact, and the mean is the
  // caller's figure in double.
  void AddInexact();

  std::uint64_t count() const { return count_; }
  bool exact() const { return exact_; }
  std::int64_t units() const { return units_; }
  // sum / count, the nearest double to it when exact; none without values
  // or when not exact.
  std::optional<double> Mean() const;

 private:
  std::int64_t units_ = 0;
  std::uint64_t count_ = 0;
  bool exact_ = true;
};

}  // namespace dz
