/*
 * Splits a number into sign and unsigned magnitude, collects the digits backwards in a scratch
 * array, then appends sign, zeros and digits in reading order.
 */
#include "records/number_text.h"

namespace dz {
namespace {

// Writes |value| in decimal, least significant digit last, into a small
// scratch and returns its length.
int UnsignedDigits(std::uint64_t magnitude, char (&digits)[24]) {
  int n = 0;
  // The body runs once even for 0, which gives "0"; the largest 64-bit value needs 20 of the 24
  // places.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return n;
}

std::uint64_t Magnitude(std::int64_t value) {
  // Subtracting in unsigned arithmetic keeps the lowest int64 value defined, where a signed
  // negation would overflow.
  return value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

void AppendPaddedDecimal(std::string& out, std::int64_t value, int width) {
  char digits[24];
  const int n = UnsignedDigits(Magnitude(value), digits);
  const int sign = value < 0 ? 1 : 0;
  if (sign) out.push_back('-');
  // For -7 in width 4, one sign and one digit leave two zeros: "-007". A longer number is never
  // cut.
  for (int pad = width - sign - n; pad > 0; --pad) out.push_back('0');
  for (int i = n - 1; i >= 0; --i) out.push_back(digits[i]);
}

void AppendTenths(std::string& out, std::int32_t tenths) {
  const std::uint64_t magnitude = Magnitude(tenths);
  char digits[24];
  const int n = UnsignedDigits(magnitude / 10, digits);
  const int sign = tenths < 0 ? 1 : 0;
  // Integer part, point and one digit make n + 2 characters.
  if (sign) out.push_back('-');
  // For -25, n is 1 and one zero is added: "-02.5". The sign comes from tenths, as -5 has an
  // integer part of 0 and still needs its minus: "-00.5".
  for (int pad = 5 - sign - (n + 2); pad > 0; --pad) out.push_back('0');
  for (int i = n - 1; i >= 0; --i) out.push_back(digits[i]);
  out.push_back('.');
  out.push_back(static_cast<char>('0' + magnitude % 10));
}

void AppendHexByte(std::string& out, std::uint8_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back(kHex[value >> 4]);
  out.push_back(kHex[value & 0x0F]);
}

}  // namespace dz
