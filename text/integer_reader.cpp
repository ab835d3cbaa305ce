#include "text/integer_reader.h"

#include <limits>

#include "text/char_classes.h"

namespace dz {
namespace {

// The digit's value, or a value no base admits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

IntegerNumber ReadInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  int base = 10;
  if (i < text.size() && text[i] == '0') {
    const bool hexPrefix = i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hexPrefix) {
      if (i + 2 >= text.size() || DigitValue(text[i + 2]) >= 16) return {};
      base = 16;
      i += 2;
    } else {
      base = 8;  // the leading 0 is the first octal digit
    }
  }

  // Magnitudes past this are clamped anyway; stopping there keeps the sum small.
  constexpr std::int64_t kCap = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  const std::size_t first = i;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    if (magnitude < kCap) magnitude = magnitude * base + DigitValue(text[i]);
  }
  if (i == first) return {};

  const std::int64_t value = negative ? -magnitude : magnitude;
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return {.read = true,
          .value = static_cast<std::int32_t>(value < kMin ? kMin : value > kMax ? kMax : value),
          .length = i};
}

}  // namespace dz
