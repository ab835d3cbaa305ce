// ReadInteger against the C library's strtol with base 10, on any bytes up
// to the first zero byte: the same length taken and the same value,
// clamped to the signed 32-bit range as ReadInteger clamps.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/property.h"
#include "text/integer_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dz::IntegerNumber ours = dz::ReadInteger(text);
  DZ_PROPERTY(ours.read == (ours.length > 0), dz::fuzz::Hex(text));
  DZ_PROPERTY(ours.length <= size, dz::fuzz::Hex(text));

  const std::string cText = text.substr(0, text.find('\0'));
  DZ_PROPERTY(ours.length <= cText.size(), dz::fuzz::Hex(text));
  char* end = nullptr;
  errno = 0;
  const long theirs = std::strtol(cText.c_str(), &end, 10);
  const auto theirLength = static_cast<std::size_t>(end - cText.c_str());
  DZ_PROPERTY(theirLength == ours.length, dz::fuzz::Hex(text) + " strtol took " + std::to_string(theirLength) +
                                              ", ReadInteger " + std::to_string(ours.length));
  const long clamped = theirs < INT32_MIN ? INT32_MIN : theirs > INT32_MAX ? INT32_MAX : theirs;
  DZ_PROPERTY(clamped == ours.value, dz::fuzz::Hex(text) + " strtol " + std::to_string(theirs) + ", ReadInteger " +
                                         std::to_string(ours.value));
  return 0;
}
