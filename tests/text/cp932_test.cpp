#include "text/cp932.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace dz {
namespace {

std::string_view AsChars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string HexOf(std::string_view s) {
  return test::ToHex({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

struct Case {
  const char* utf8;
  const char* cp932Hex;
};

TEST(Cp932, TypedTextsBecomeTheirCodePageBytes) {
  const Case cases[] = {
      {"", ""},
      {"12.5", "31 32 2E 35"},
      {"１", "82 50"},                 // full-width digit: two bytes
      {"１２３", "82 50 82 51 82 52"},
      {"ｱ", "B1"},                     // half-width katakana: one byte
      {"判定", "94 BB 92 E8"},
      {"é", "3F"},                     // not in code page 932
      {"a😀b", "61 3F 62"},            // outside the BMP
      {"\xff", "3F"},                  // not UTF-8 at all
      {"\xe3\x81", "3F 3F"},           // cut short: each byte counts
      {"\xed\xa0\x80", "3F 3F 3F"},    // an encoded surrogate is broken UTF-8
      {"1\xc0\xaf" "2", "31 3F 3F 32"},  // overlong
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexOf(Utf8ToCp932(c.utf8)), c.cp932Hex) << c.utf8;
    EXPECT_EQ(Cp932Length(c.utf8), test::Hex(c.cp932Hex).size()) << c.utf8;
  }
}

// Characters where code pages and converters disagree. The bytes are
// Windows' own (exact mappings only) and the same on every platform: the
// Windows build runs this table too, and checks it against the platform's
// conversion (cp932_windows_test.cpp).
TEST(Cp932, TrickyCharactersGiveWindowsBytesEverywhere) {
  const Case cases[] = {
      {"～", "81 60"},                   // U+FF5E FULLWIDTH TILDE: the code page's tilde
      {"〜", "3F"},                      // U+301C WAVE DASH: only a look-alike of 81 60
      {"－", "81 7C"},                   // U+FF0D FULLWIDTH HYPHEN-MINUS
      {"−", "3F"},                       // U+2212 MINUS SIGN: only a look-alike of 81 7C
      {"¥", "3F"},                       // U+00A5: 5C is the backslash, shown as a yen by fonts
      {"\\~", "5C 7E"},                // ASCII stays ASCII
      {"‖", "3F"},                       // U+2016: only a look-alike of 81 61
      {"∥", "81 61"},                    // U+2225 PARALLEL TO
      {"①", "87 40"},                    // NEC special characters
      {"ⅰ￤", "FA 40 FA 55"},            // IBM extensions: Windows writes the FA row, not EE
      {"∵≒", "81 E6 81 E0"},             // in three rows; the JIS row wins
      {"ｶﾀｶﾅﾞ", "B6 C0 B6 C5 DE"},      // half-width katakana: one byte each
      {"\xee\x80\x80", "F0 40"},          // U+E000, the first user-defined character
      {"😀", "3F"},                      // an emoji: one '?', not one per UTF-16 half
      {"1\xf3\xa0\x80\x81" "2", "31 3F 32"},  // U+E0001 LANGUAGE TAG: one '?', never dropped
      {"€£¢¬", "3F 3F 3F 3F"},           // not in the code page
      {"a\x80" "b", "61 3F 62"},         // a stray continuation byte
      {"\xf4\x90\x80\x80", "3F 3F 3F 3F"},  // beyond U+10FFFF
      {"\xe3\x81\x82\xe3", "82 A0 3F"},   // あ, then a sequence cut off at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexOf(Utf8ToCp932(c.utf8)), c.cp932Hex) << c.utf8;
  }
}

TEST(Cp932, TerminalBytesShowAsUtf8) {
  const Case cases[] = {
      {"12.34", "31 32 2E 33 34"},
      {"１", "82 50"},
      {"判定", "94 BB 92 E8"},
      {"ｱ", "B1"},
      {"?", "82"},      // a lead byte cut off at the end
      {"?", "85 40"},   // an undefined pair counts once
      {"?1", "FD 31"},  // an undefined single byte
      {"～∥", "81 60 81 61"},
      {"ⅰⅰ", "EE EF FA 40"},  // both rows of the IBM extensions read back
      {"\\~", "5C 7E"},
      {"? A", "81 20 41"},    // no trail byte after the lead: the lead alone is undefined
      {"?\x7f", "81 7F"},     // 7F is no trail byte either
      {"??", "81 FD"},        // nor is FD, itself undefined
      {"ｶﾞ", "B6 DE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(AsChars(test::Hex(c.cp932Hex))), c.utf8) << c.cp932Hex;
  }
}

TEST(Cp932, LongTextsSurviveTheRoundTrip) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "判定１a";
  const std::string bytes = Utf8ToCp932(text);
  EXPECT_EQ(bytes.size(), 2000u * 7);
  EXPECT_EQ(Cp932ToUtf8(bytes), text);
}

}  // namespace
}  // namespace dz
