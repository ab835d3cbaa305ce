// Code page 932 as data: the tables behind text/cp932.cpp, generated from
// Windows' own conversion by tools/cp932_table (text/cp932_table.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dz::cp932 {

// A byte or pair the code page does not define.
inline constexpr std::uint16_t kUndefined = 0xFFFF;

// Lead bytes 0x81..0x9F and 0xE0..0xFC; trail bytes 0x40..0xFC.
inline constexpr unsigned kLeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
inline constexpr unsigned kTrailFirst = 0x40;
inline constexpr unsigned kTrailLast = 0xFC;
inline constexpr unsigned kTrailCount = kTrailLast - kTrailFirst + 1;

// One character the code page holds, and its code: one byte, or lead * 256
// + trail.
struct CodeOf {
  std::uint16_t character;
  std::uint16_t code;
};

// The character of each single byte (kUndefined for lead bytes too).
extern const std::uint16_t kSingleByte[256];
// The character of each pair, lead by lead, trail 0x40..0xFC in each.
extern const std::uint16_t kDoubleByte[kLeadCount * kTrailCount];
// Every character of the Basic Multilingual Plane the code page holds
// exactly, by character. Where several codes decode to one character
// (NEC and IBM extensions) this is the one Windows writes.
extern const CodeOf kEncode[];
extern const std::size_t kEncodeCount;

}  // namespace dz::cp932
