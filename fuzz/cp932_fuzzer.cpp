// Code page 932 both ways, on any bytes.
//
// The '?' rule: a text is a string of units (a well-formed UTF-8 character,
// or one byte of a broken sequence; on the code page 932 side a lead byte
// with its trail byte, or one byte). Every unit gives something (a character
// the other side lacks gives exactly one '?'), and a text converts as its
// units do one by one: nothing is dropped, nothing leaks into a neighbour.
// Round trips: what came out of one conversion goes back and forth unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/property.h"
#include "text/cp932.h"

namespace {

bool InRange(std::string_view s, std::size_t i, unsigned low, unsigned high) {
  if (i >= s.size()) return false;
  const auto b = static_cast<unsigned char>(s[i]);
  return b >= low && b <= high;
}

// The length of the UTF-8 unit at the start of `s` (Unicode's well-formed
// byte sequences; anything else is one byte).
std::size_t Utf8UnitLength(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  unsigned secondLow = 0x80, secondHigh = 0xBF;
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 1;
  }
  if (!InRange(s, 1, secondLow, secondHigh)) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!InRange(s, i, 0x80, 0xBF)) return 1;
  }
  return length;
}

std::size_t Cp932UnitLength(std::string_view s) {
  const bool lead = InRange(s, 0, 0x81, 0x9F) || InRange(s, 0, 0xE0, 0xFC);
  const bool trail = InRange(s, 1, 0x40, 0x7E) || InRange(s, 1, 0x80, 0xFC);
  return lead && trail ? 2 : 1;
}

bool IsWellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8UnitLength(s.substr(i));
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

using Convert = std::string (*)(std::string_view);

// The whole text converts as its units do, and no unit gives nothing.
void ConvertsUnitByUnit(std::string_view text, Convert convert, std::size_t (*unitLength)(std::string_view),
                        const char* direction) {
  const std::string whole = convert(text);
  std::string joined;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = unitLength(text.substr(i));
    const std::string unit = convert(text.substr(i, n));
    DZ_PROPERTY(!unit.empty(), std::string(direction) + ": unit " + dz::fuzz::Hex(text.substr(i, n)) +
                                   " gave nothing");
    joined += unit;
    i += n;
  }
  DZ_PROPERTY(whole == joined, std::string(direction) + ": " + dz::fuzz::Hex(text) + " gave " +
                                   dz::fuzz::Hex(whole) + ", unit by unit " + dz::fuzz::Hex(joined));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // UTF-8 (what a user typed) to code page 932.
  ConvertsUnitByUnit(text, dz::Utf8ToCp932, Utf8UnitLength, "UTF-8 -> 932");
  const std::string cp932 = dz::Utf8ToCp932(text);
  DZ_PROPERTY(dz::Cp932Length(text) == cp932.size(), dz::fuzz::Hex(text));
  // What came out is code page 932 that reads back as well-formed text and
  // converts back to the same bytes.
  const std::string shown = dz::Cp932ToUtf8(cp932);
  DZ_PROPERTY(IsWellFormedUtf8(shown), dz::fuzz::Hex(text));
  DZ_PROPERTY(dz::Utf8ToCp932(shown) == cp932, dz::fuzz::Hex(text) + " -> " + dz::fuzz::Hex(cp932) + " -> " +
                                                   dz::fuzz::Hex(shown));

  // Code page 932 (what the terminal sent) to UTF-8.
  ConvertsUnitByUnit(text, dz::Cp932ToUtf8, Cp932UnitLength, "932 -> UTF-8");
  const std::string utf8 = dz::Cp932ToUtf8(text);
  DZ_PROPERTY(IsWellFormedUtf8(utf8), dz::fuzz::Hex(text) + " -> " + dz::fuzz::Hex(utf8));
  const std::string back = dz::Utf8ToCp932(utf8);
  DZ_PROPERTY(dz::Cp932ToUtf8(back) == utf8, dz::fuzz::Hex(text) + " -> " + dz::fuzz::Hex(utf8) + " -> " +
                                                 dz::fuzz::Hex(back));
  // Text that is code page 932 throughout comes back byte for byte, up to
  // the code page's duplicate codes (the same character twice), which come
  // back as the one the conversion picks; that one is stable.
  DZ_PROPERTY(dz::Utf8ToCp932(dz::Cp932ToUtf8(back)) == back, dz::fuzz::Hex(text));
  return 0;
}
