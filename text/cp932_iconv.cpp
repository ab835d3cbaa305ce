// Code page 932 conversions on the C library's iconv (glibc, macOS). The
// only file that touches iconv: a Windows build replaces it with one on
// WideCharToMultiByte / MultiByteToWideChar.
#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "text/cp932.h"

namespace dz {
namespace {

using SkipLength = std::size_t (*)(std::string_view rest);

bool InRange(std::string_view s, std::size_t i, std::uint8_t low, std::uint8_t high) {
  if (i >= s.size()) return false;
  const auto b = static_cast<std::uint8_t>(s[i]);
  return b >= low && b <= high;
}

// How many bytes a UTF-8 character that iconv refused occupies: the whole
// character when it is well formed (code page 932 just lacks it), else
// only the first byte, so every byte of a broken sequence counts once.
std::size_t Utf8SkipLength(std::string_view s) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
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

// A lead byte with a trail byte after it is one undefined pair; anything
// else is one undefined byte.
std::size_t Cp932SkipLength(std::string_view s) {
  const bool lead = InRange(s, 0, 0x81, 0x9F) || InRange(s, 0, 0xE0, 0xFC);
  const bool trail = InRange(s, 1, 0x40, 0x7E) || InRange(s, 1, 0x80, 0xFC);
  return lead && trail ? 2 : 1;
}

std::string Convert(const char* to, const char* from, std::string_view in, SkipLength skip) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter on this system: ASCII is the same in both.
    for (char c : in) out.push_back(static_cast<std::uint8_t>(c) < 0x80 ? c : '?');
    return out;
  }
  out.resize(in.size() * 2 + 8);
  char* inPtr = const_cast<char*>(in.data());  // iconv's signature; it does not write
  std::size_t inLeft = in.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (errno != EILSEQ && errno != EINVAL) break;  // EILSEQ: not convertible; EINVAL: cut short
    if (used == out.size()) out.resize(out.size() * 2);
    out[used++] = '?';
    const std::size_t n = skip(std::string_view(inPtr, inLeft));
    inPtr += n;
    inLeft -= n;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  out.resize(used);
  return out;
}

// Whether a tag character (U+E0000..U+E007F, F3 A0 80 80..F3 A0 81 BF)
// starts at `i`. glibc's iconv drops these without a word, where every
// other character code page 932 lacks comes back as EILSEQ.
bool TagCharacterAt(std::string_view s, std::size_t i) {
  return i + 3 < s.size() && static_cast<std::uint8_t>(s[i]) == 0xF3 && static_cast<std::uint8_t>(s[i + 1]) == 0xA0 &&
         InRange(s, i + 2, 0x80, 0x81) && InRange(s, i + 3, 0x80, 0xBF);
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  // Tag characters become one '?' each here; the text between them goes
  // through iconv. A tag character is a whole, well-formed sequence, so no
  // other character is cut by the split.
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!TagCharacterAt(utf8, i)) continue;
    out += Convert("CP932", "UTF-8", utf8.substr(start, i - start), Utf8SkipLength);
    out.push_back('?');
    i += 3;
    start = i + 1;
  }
  if (start == 0) return Convert("CP932", "UTF-8", utf8, Utf8SkipLength);
  return out + Convert("CP932", "UTF-8", utf8.substr(start), Utf8SkipLength);
}

std::string Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932, Cp932SkipLength); }

}  // namespace dz
