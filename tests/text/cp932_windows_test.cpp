// The code page 932 tables against the platform's own conversion: every
// character of the Basic Multilingual Plane and every byte and pair, through
// WideCharToMultiByte / MultiByteToWideChar(932) and through our converter.
// Windows build only (under wine in CI).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "text/cp932.h"

namespace dz {
namespace {

std::string Utf8Of(wchar_t c) {
  char bytes[8] = {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  return std::string(bytes, n > 0 ? n : 0);
}

// The platform's bytes for one character, exact mappings only ("?" when it
// has none), as the tables were made.
std::string PlatformCp932(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes, nullptr,
                                      &usedDefault);
    out += usedDefault || n <= 0 ? std::string("?") : std::string(bytes, n);
  }
  return out;
}

TEST(Cp932AgainstWindows, EveryCharacterOfTheBasicPlaneEncodesAsWindowsEncodesIt) {
  int differences = 0;
  for (unsigned c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const wchar_t wide = static_cast<wchar_t>(c);
    const std::string ours = Utf8ToCp932(Utf8Of(wide));
    const std::string platform = PlatformCp932(std::wstring(1, wide));
    if (ours != platform && ++differences <= 10) {
      ADD_FAILURE() << "U+" << std::hex << c << ": ours " << ours << ", Windows " << platform;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Cp932AgainstWindows, EveryByteAndPairDecodesAsWindowsDecodesIt) {
  int differences = 0;
  const auto check = [&](std::string bytes) {
    wchar_t wide[4] = {};
    const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                      wide, 4);
    const std::string platform = n == 1 ? Utf8Of(wide[0]) : std::string("?");
    const std::string ours = Cp932ToUtf8(bytes);
    if (ours != platform && ++differences <= 10) {
      ADD_FAILURE() << "bytes " << std::hex << static_cast<unsigned>(static_cast<unsigned char>(bytes[0]))
                    << (bytes.size() > 1 ? " " : "")
                    << (bytes.size() > 1 ? static_cast<unsigned>(static_cast<unsigned char>(bytes[1])) : 0u);
    }
  };
  for (unsigned b = 0; b < 0x100; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (!lead) {
      check(std::string(1, static_cast<char>(b)));
      continue;
    }
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      check(std::string{static_cast<char>(b), static_cast<char>(trail)});
    }
  }
  EXPECT_EQ(differences, 0);
}

// The characters of the shared table that are well formed and in the Basic
// Multilingual Plane, through the platform: the same bytes as ours.
TEST(Cp932AgainstWindows, TrickyCharactersMatchThePlatform) {
  const wchar_t* texts[] = {L"～", L"〜", L"－", L"−", L"¥", L"\\~", L"‖", L"∥", L"①", L"ⅰ￤",
                            L"∵≒", L"ｶﾀｶﾅﾞ", L"\xE000", L"€£¢¬", L"判定１a"};
  for (const wchar_t* text : texts) {
    const std::wstring wide(text);
    std::string utf8;
    for (wchar_t c : wide) utf8 += Utf8Of(c);
    EXPECT_EQ(Utf8ToCp932(utf8), PlatformCp932(wide)) << utf8;
  }
}

}  // namespace
}  // namespace dz
