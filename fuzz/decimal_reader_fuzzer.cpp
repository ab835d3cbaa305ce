// ReadDecimal against the C library's strtod on the syntax they share.
//
// strtod (in the "C" locale this process never leaves) also reads inf, nan
// and hexadecimal floats, which ReadDecimal refuses; ReadDecimal also takes
// d/D as the exponent letter, which strtod does not. Everywhere else both
// must take the same bytes and give the same correctly rounded value.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/property.h"
#include "text/decimal_reader.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Where strtod's syntax leaves the shared one: after white space and a
// sign, "inf", "nan" (any case) or "0x".
bool StrtodOnlySyntax(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && (text[i] == 'i' || text[i] == 'I' || text[i] == 'n' || text[i] == 'N')) return true;
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

bool SameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dz::DecimalNumber ours = dz::ReadDecimal(text);

  DZ_PROPERTY(ours.read == (ours.length > 0), dz::fuzz::Hex(text));
  DZ_PROPERTY(ours.length <= size, dz::fuzz::Hex(text));
  // A zero byte ends the text.
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) DZ_PROPERTY(ours.length <= zero, dz::fuzz::Hex(text));
  // What follows the number does not change it.
  if (ours.read) {
    const dz::DecimalNumber again = dz::ReadDecimal(std::string_view(text).substr(0, ours.length));
    DZ_PROPERTY(again.read && again.length == ours.length && SameDouble(again.value, ours.value),
                dz::fuzz::Hex(text));
  }

  // The exponent letters d/D read as e/E, and the text as the C library sees it.
  std::string cText = text.substr(0, zero);
  for (char& c : cText) {
    if (c == 'd') c = 'e';
    if (c == 'D') c = 'E';
  }
  const dz::DecimalNumber withE = dz::ReadDecimal(cText);
  DZ_PROPERTY(withE.read == ours.read && withE.length == ours.length &&
                  (!ours.read || SameDouble(withE.value, ours.value)),
              dz::fuzz::Hex(text));

  if (StrtodOnlySyntax(cText)) {
    // "0x..." reads as the 0 before the x; inf and nan are no number.
    if (ours.read) DZ_PROPERTY(ours.value == 0.0, dz::fuzz::Hex(text));
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  const double theirs = std::strtod(cText.c_str(), &end);
  const auto theirLength = static_cast<std::size_t>(end - cText.c_str());
  DZ_PROPERTY(theirLength == ours.length, dz::fuzz::Hex(text) + " strtod took " + std::to_string(theirLength) +
                                              ", ReadDecimal " + std::to_string(ours.length));
  if (ours.read) {
    char detail[128];
    std::snprintf(detail, sizeof detail, "strtod %a, ReadDecimal %a", theirs, ours.value);
    DZ_PROPERTY(SameDouble(theirs, ours.value), dz::fuzz::Hex(text) + ": " + detail);
  }
  return 0;
}
