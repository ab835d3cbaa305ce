// Reading a decimal integer from the start of a text, with the syntax of
// the C library's strtol with base 10, written by us so that no C locale
// can change it:
//
//   optional white space (blank, \t, \n, \v, \f, \r), an optional sign,
//   then decimal digits.
//
// Leading zeros are part of the number ("08" reads 8, "010" reads 10); no
// prefix chooses another base. The number ends at the first byte that is
// not a digit; whatever follows is ignored ("12abc" reads 12, "0x1e" reads
// 0). A value beyond the signed 32-bit range is clamped to its ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dz {

struct IntegerNumber {
  bool read = false;       // at least one digit was read
  std::int32_t value = 0;  // clamped to INT32_MIN..INT32_MAX
  std::size_t length = 0;  // bytes taken, white space included; 0 when none was read
};

IntegerNumber ReadInteger(std::string_view text);

}  // namespace dz
