// Code page 932 by table, the same bytes on every platform. The tables
// (text/cp932_table.cpp) are Windows' own conversion, exact mappings only;
// UTF-8 is read here, strictly, so that each byte of a broken sequence
// counts once.
#include "text/cp932.h"

#include <algorithm>
#include <cstdint>

#include "text/cp932_table.h"

namespace dz {
namespace {

constexpr char kReplacement = '?';

bool IsLeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned b) { return b >= cp932::kTrailFirst && b <= cp932::kTrailLast && b != 0x7F; }

unsigned LeadIndex(unsigned lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }

// One well-formed UTF-8 character at the start of `s`: its code point and
// length. Nothing for a broken sequence (a stray or missing continuation,
// an overlong form, a surrogate, beyond U+10FFFF).
struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

Decoded ReadUtf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;   // no overlong form
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;   // no overlong form
    if (lead == 0xF4) secondHigh = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {};
  }
  if (s.size() < length || byte(1) < secondLow || byte(1) > secondHigh) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return {};
    value = value << 6 | (byte(i) & 0x3F);
  }
  return {value, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {  // the tables hold the Basic Multilingual Plane only
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code of a character, or nothing (0xFFFF never is a code: 0xFF is no
// lead byte).
std::uint16_t CodeOf(char32_t c) {
  if (c > 0xFFFF) return cp932::kUndefined;
  const cp932::CodeOf* begin = cp932::kEncode;
  const cp932::CodeOf* end = cp932::kEncode + cp932::kEncodeCount;
  const cp932::CodeOf* found = std::lower_bound(
      begin, end, c, [](const cp932::CodeOf& entry, char32_t value) { return entry.character < value; });
  return found != end && found->character == c ? found->code : cp932::kUndefined;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const Decoded d = ReadUtf8(utf8);
    if (d.length == 0) {  // broken: this byte is one '?', and reading goes on after it
      out.push_back(kReplacement);
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(d.length);
    const std::uint16_t code = CodeOf(d.codePoint);
    if (code == cp932::kUndefined) {
      out.push_back(kReplacement);
    } else if (code > 0xFF) {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    } else {
      out.push_back(static_cast<char>(code));
    }
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (std::size_t i = 0; i < cp932.size();) {
    const auto b = static_cast<std::uint8_t>(cp932[i]);
    std::uint16_t character = cp932::kUndefined;
    std::size_t length = 1;
    if (IsLeadByte(b)) {
      // A lead byte with a trail byte after it is one pair, defined or not;
      // anything else is one undefined byte.
      if (i + 1 < cp932.size() && IsTrailByte(static_cast<std::uint8_t>(cp932[i + 1]))) {
        const auto trail = static_cast<std::uint8_t>(cp932[i + 1]);
        character = cp932::kDoubleByte[LeadIndex(b) * cp932::kTrailCount + (trail - cp932::kTrailFirst)];
        length = 2;
      }
    } else {
      character = cp932::kSingleByte[b];
    }
    if (character == cp932::kUndefined) {
      out.push_back(kReplacement);
    } else {
      AppendUtf8(out, character);
    }
    i += length;
  }
  return out;
}

}  // namespace dz
