/*
 * Reads decimal texts into whole ten-thousandths and sums them as integers, so floating point
 * enters only when the mean is taken. ReadDecimalUnits yields the units that Add takes. An
 * overflowing sum or a call to AddInexact ends exactness for the life of the object, and Mean then
 * returns nothing.
 */
#include "stats/decimal_sum.h"

#include "text/char_classes.h"

namespace dz {

std::optional<std::int64_t> ReadDecimalUnits(std::string_view text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Fourteen whole digits and four decimals stay below 10^18, inside 63 bits.
  constexpr int kMostWholeDigits = 14;
  std::int64_t units = 0;
  int wholeDigits = 0;
  int decimals = -1;  // -1 before the point
  for (const char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (IsDecimalDigit(c)) {
      if (decimals < 0) {
        if (++wholeDigits > kMostWholeDigits) return std::nullopt;
      } else if (++decimals > 4) {
        return std::nullopt;
      }
      // The point is skipped and its digits run on: "12.5" gives 125 with one decimal, and the
      // padding below makes it 125000.
      units = units * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  // Refuses "", "+" and "." but lets "5." and ".5" through.
  if (wholeDigits == 0 && decimals <= 0) return std::nullopt;  // no digit at all
  for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) units *= 10;
  return negative ? -units : units;
}

void DecimalSum::Add(std::int64_t units) {
  ++count_;
  if (!exact_) return;
  std::int64_t sum = 0;
  // On overflow the old sum stays in place, though the value has already been counted.
  if (__builtin_add_overflow(units_, units, &sum)) {
    exact_ = false;
    return;
  }
  units_ = sum;
}

void DecimalSum::AddInexact() {
  ++count_;
  exact_ = false;
}

std::optional<double> DecimalSum::Mean() const {
  if (count_ == 0 || !exact_) return std::nullopt;
  constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
  const double divisor = static_cast<double>(count_) * kDecimalUnitsPerOne;
  if (units_ > -kExactInDouble && units_ < kExactInDouble && divisor < static_cast<double>(kExactInDouble)) {
    return static_cast<double>(units_) / divisor;  // one rounding: the nearest double
  }
  // A sum beyond 2^53: the whole part and the rest divided apart.
  const std::int64_t count = static_cast<std::int64_t>(count_);
  // The remainder has the sign of the sum, so negative sums need no case of their own.
  const std::int64_t whole = units_ / count;
  const std::int64_t rest = units_ % count;
  return (static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(count)) /
         kDecimalUnitsPerOne;
}

}  // namespace dz
