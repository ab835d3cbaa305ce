/*
 * Turns decimal text into whole tenths through ReadDecimal and, for limits, accepts only the
 * permitted range.
 */
#include "text/tenths.h"

#include <cmath>
#include <limits>

#include "text/decimal_reader.h"

namespace dz {

Tenths ParseTenths(std::string_view text) {
  const DecimalNumber number = ReadDecimal(text);
  if (!number.read) return {};
  const double tenfold = number.value * 10.0;
  // Cut toward zero fits exactly when the product lies strictly between these.
  constexpr double kBelow = -2147483649.0;
  constexpr double kAbove = 2147483648.0;
  // Both bounds are open because the cut comes afterwards: 2147483647.9 still becomes 2147483647.
  // The negated test also catches the infinities that ReadDecimal returns for huge numbers.
  // Casting a double outside the range would be undefined behaviour.
  if (!(tenfold > kBelow && tenfold < kAbove)) {
    return {.read = true, .value = std::numeric_limits<std::int32_t>::min()};
  }
  return {.read = true, .value = static_cast<std::int32_t>(std::trunc(tenfold))};
}

std::optional<std::int32_t> LimitTenths(std::string_view text) {
  const Tenths tenths = ParseTenths(text);
  // A tenfold out of range arrives as the smallest 32-bit value and is refused here as negative.
  // The cut has already been made, so "9999.99" passes as 99999, while "10000" gives 100000 and is
  // refused.
  if (!tenths.read || tenths.value < 0 || tenths.value > kMaxLimitTenths) return std::nullopt;
  return tenths.value;
}

}  // namespace dz
