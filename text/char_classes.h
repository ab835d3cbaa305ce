// Character classes of the C locale, without asking the locale.
#pragma once

namespace dz {

// White space as isspace gives it in the "C" locale.
constexpr bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace dz
