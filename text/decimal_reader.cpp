#include "text/decimal_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "text/char_classes.h"

namespace dz {
namespace {

// Beyond these powers of ten of its leading digit a double is infinite or
// zero; keeping the exponent inside them keeps every text short.
constexpr std::int64_t kOverflowExponent = 400;
constexpr std::int64_t kUnderflowExponent = -400;
// Saturates an exponent written with very many digits.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool IsExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

}  // namespace

DecimalNumber ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The value is significant × 10^scale, the significant digits kept
  // without leading zeros.
  std::string significant;
  std::int64_t scale = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (IsDecimalDigit(c)) {
      anyDigit = true;
      if (c != '0' || !significant.empty()) significant.push_back(c);
      if (point) --scale;
    } else {
      break;
    }
  }
  if (!anyDigit) return {};

  if (i < text.size() && IsExponentLetter(text[i])) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && IsDecimalDigit(text[j])) {
      std::int64_t exponent = 0;
      for (; j < text.size() && IsDecimalDigit(text[j]); ++j) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (text[j] - '0');
      }
      scale += negativeExponent ? -exponent : exponent;
      i = j;
    }
  }

  DecimalNumber number{.read = true, .value = 0.0, .length = i};
  if (!significant.empty()) {
    // The power of ten of the leading digit decides overflow and underflow.
    const std::int64_t leading = scale + static_cast<std::int64_t>(significant.size()) - 1;
    if (leading > kOverflowExponent) {
      number.value = HUGE_VAL;
    } else if (leading >= kUnderflowExponent) {
      significant.push_back('e');
      significant += std::to_string(scale);
      double value = 0.0;
      const auto [end, error] =
          std::from_chars(significant.data(), significant.data() + significant.size(), value);
      if (error == std::errc::result_out_of_range) value = leading > 0 ? HUGE_VAL : 0.0;
      number.value = value;
    }
  }
  if (negative) number.value = -number.value;
  return number;
}

}  // namespace dz
