/*
 * Scans the text once with a single index that passes white space, sign and digits in that order
 * and ends as the reported length, while the value is summed in 64 bits and narrowed to 32 at the
 * end.
 */
#include "text/integer_reader.h"

#include <limits>

#include "text/char_classes.h"

namespace dz {

IntegerNumber ReadInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  // The increment steps over either sign, but only a minus sets the flag. One sign at most is
  // taken, so "+-5" finds no digit next and reads nothing.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Magnitudes past this are clamped anyway; stopping there keeps the sum small.
  constexpr std::int64_t kCap = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  const std::size_t first = i;
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
    // Digits past the cap are still stepped over, so the length covers them. "99999999999" stops
    // growing at 9999999999 after ten digits, yet its length is 11. The last multiplication starts
    // below 2^32, so the sum stays far inside 64 bits.
    if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
  }
  // Blanks or a sign without a digit count as nothing read, and the length goes back to 0 although
  // the index has moved.
  if (i == first) return {};

  // Negated while still 64 bits wide: the magnitude of "-2147483648" does not fit a signed 32-bit
  // integer.
  const std::int64_t value = negative ? -magnitude : magnitude;
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // The clamp comes before the cast, so the cast never changes the value: "3000000000" gives
  // 2147483647.
  return {.read = true,
          .value = static_cast<std::int32_t>(value < kMin ? kMin : value > kMax ? kMax : value),
          .length = i};
}

}  // namespace dz
