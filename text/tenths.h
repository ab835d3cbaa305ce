// Decimal texts as signed 32-bit counts of tenths: the live monitor's
// measured values and limits, and the judgement page's limits, are all
// compared in tenths of their unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dz {

struct Tenths {
  bool read = false;       // a number stood at the start of the text
  std::int32_t value = 0;  // its tenfold; meaningless when !read
};

// ReadDecimal's number times 10 in double precision, cut toward zero:
// 12.34 -> 123, -1.25 -> -12, -0.05 -> 0. A tenfold outside the signed
// 32-bit range gives -2147483648.
Tenths ParseTenths(std::string_view text);

// The largest limit a five-byte text can pass, in tenths (9999.9).
inline constexpr std::int32_t kMaxLimitTenths = 99999;

// A limit text's tenfold, when it starts with a number whose tenfold lies
// from 0 to kMaxLimitTenths; nothing otherwise.
std::optional<std::int32_t> LimitTenths(std::string_view text);

}  // namespace dz
