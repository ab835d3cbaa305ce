// Number texts made with integer arithmetic, so that no locale can change
// them. Each matches the C format it is named after.
#pragma once

#include <cstdint>
#include <string>

namespace dz {

// "%0<width>d": the sign first, then zeros up to `width` characters in all.
void AppendPaddedDecimal(std::string& out, std::int64_t value, int width);

// "%05.1f" of value / 10: tenths with one digit after the point.
void AppendTenths(std::string& out, std::int32_t tenths);

// "%02X".
void AppendHexByte(std::string& out, std::uint8_t value);

}  // namespace dz
