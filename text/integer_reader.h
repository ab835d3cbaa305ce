// Reading an integer from the start of a text, with the syntax of the C
// library's strtol with base 0, written by us so that no C locale and no C
// library's quirk can change it:
//
//   optional white space (blank, \t, \n, \v, \f, \r), an optional sign,
//   then "0x"/"0X" and hexadecimal digits, or "0" and octal digits, or a
//   digit 1-9 and decimal digits.
//
// The number ends at the first byte that is not a digit of its base;
// whatever follows is ignored ("08" reads 0, "12abc" reads 12). "0x" with
// no hexadecimal digit after it is no number (some C libraries read it as
// 0). A value beyond the signed 32-bit range is clamped to its ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dz {

struct IntegerNumber {
  bool read = false;       // at least one digit of the number was read
  std::int32_t value = 0;  // clamped to INT32_MIN..INT32_MAX
  std::size_t length = 0;  // bytes taken, white space included; 0 when none was read
};

IntegerNumber ReadInteger(std::string_view text);

}  // namespace dz
