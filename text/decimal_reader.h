// Reading a decimal number from the start of a text, with the syntax of the
// C library's strtod as the program uses it, written by us so that no C
// locale can change it:
//
//   optional white space (blank, \t, \n, \v, \f, \r), an optional sign,
//   digits with at most one '.' and at least one digit, and an optional
//   exponent: e, E, d or D, an optional sign and digits. An exponent letter
//   without digits is not part of the number.
//
// No inf, nan or hexadecimal floats. The number ends at the first byte that
// does not fit; whatever follows is ignored, and a zero byte ends the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace dz {

struct DecimalNumber {
  bool read = false;       // a number stood at the start of the text
  double value = 0.0;      // correctly rounded; +-HUGE_VAL beyond double, 0 below it
  std::size_t length = 0;  // bytes taken, white space included; 0 when none was read
};

DecimalNumber ReadDecimal(std::string_view text);

}  // namespace dz
