// ReadInteger against the C library's strtol with base 0 on the syntax they
// share, clamped to the signed 32-bit range as ReadInteger clamps.
//
// The one place they part: "0x" with no hexadecimal digit after it, which
// glibc reads as the 0 and ReadInteger as no number.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/property.h"
#include "text/integer_reader.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "0x" (after white space and a sign) without a hexadecimal digit after it.
bool BareHexPrefix(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
         !(i + 2 < text.size() && IsHexDigit(text[i + 2]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dz::IntegerNumber ours = dz::ReadInteger(text);
  DZ_PROPERTY(ours.read == (ours.length > 0), dz::fuzz::Hex(text));
  DZ_PROPERTY(ours.length <= size, dz::fuzz::Hex(text));

  const std::string cText = text.substr(0, text.find('\0'));
  DZ_PROPERTY(ours.length <= cText.size(), dz::fuzz::Hex(text));
  if (BareHexPrefix(cText)) {
    DZ_PROPERTY(!ours.read, dz::fuzz::Hex(text));
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  const long theirs = std::strtol(cText.c_str(), &end, 0);
  const auto theirLength = static_cast<std::size_t>(end - cText.c_str());
  DZ_PROPERTY(theirLength == ours.length, dz::fuzz::Hex(text) + " strtol took " + std::to_string(theirLength) +
                                              ", ReadInteger " + std::to_string(ours.length));
  const long clamped = theirs < INT32_MIN ? INT32_MIN : theirs > INT32_MAX ? INT32_MAX : theirs;
  DZ_PROPERTY(clamped == ours.value, dz::fuzz::Hex(text) + " strtol " + std::to_string(theirs) + ", ReadInteger " +
                                         std::to_string(ours.value));
  return 0;
}
