// The one way a harness reports a broken property: the condition, where it
// failed and what was seen, then abort(), which libFuzzer records as a
// crash with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace dz::fuzz {

[[noreturn]] inline void PropertyFailed(const char* condition, const char* file, int line,
                                        const std::string& detail) {
  std::fprintf(stderr, "property failed: %s\n  at %s:%d\n  %s\n", condition, file, line, detail.c_str());
  std::abort();
}

// Bytes as upper-case hexadecimal, for the failure's detail.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

}  // namespace dz::fuzz

#define DZ_PROPERTY(condition, detail)                                          \
  do {                                                                          \
    if (!(condition)) ::dz::fuzz::PropertyFailed(#condition, __FILE__, __LINE__, (detail)); \
  } while (false)
