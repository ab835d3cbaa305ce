#include "text/cp932.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "text/cp932_table.h"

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

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

// The tag characters U+E0000..U+E007F are lacked like any other: one '?'
// each, so "1" + U+E0001 + "2" typed as a limit is three bytes, not "12".
TEST(Cp932, TagCharactersBecomeOneQuestionMarkEach) {
  EXPECT_EQ(HexOf(Utf8ToCp932("1" + Utf8Of(0xE0001) + "2")), "31 3F 32");
  EXPECT_EQ(Cp932Length("1" + Utf8Of(0xE0001) + "2"), 3u);
  std::string all;
  for (char32_t c = 0xE0000; c <= 0xE007F; ++c) {
    EXPECT_EQ(Utf8ToCp932(Utf8Of(c)), "?") << std::hex << static_cast<std::uint32_t>(c);
    all += Utf8Of(c);
  }
  EXPECT_EQ(Utf8ToCp932(all), std::string(0x80, '?'));
  // Their neighbours, and tag characters between text and broken bytes.
  EXPECT_EQ(Utf8ToCp932(Utf8Of(0xDFFFF) + Utf8Of(0xE0080)), "??");
  EXPECT_EQ(HexOf(Utf8ToCp932("\xe3\x81" + Utf8Of(0xE007F) + "判" + Utf8Of(0xE0020))), "3F 3F 3F 94 BB 3F");
  EXPECT_EQ(HexOf(Utf8ToCp932("\xf3\xa0\x80" "1")), "3F 3F 3F 31");  // a tag character cut short
}

// Every code the conversion writes is one the code page defines, and reads
// back as the character it was written for: the four private-use
// characters U+F8F0..U+F8F3, which the platform's conversion writes as the
// single bytes A0, FD, FE and FF that it does not read back, are '?' like
// any other character the code page lacks.
TEST(Cp932, EveryCodeWrittenReadsBackAsItsCharacter) {
  for (std::size_t i = 0; i < cp932::kEncodeCount; ++i) {
    const cp932::CodeOf entry = cp932::kEncode[i];
    const std::string character = Utf8Of(entry.character);
    const std::string code = Utf8ToCp932(character);
    EXPECT_EQ(Cp932ToUtf8(code), character) << std::hex << "U+" << entry.character << " -> " << HexOf(code);
  }
  EXPECT_EQ(HexOf(Utf8ToCp932("1\xef\xa3\xb0\xef\xa3\xb1\xef\xa3\xb2\xef\xa3\xb3" "2")), "31 3F 3F 3F 3F 32");
  EXPECT_EQ(HexOf(Utf8ToCp932(Cp932ToUtf8("\xa0\xfd\xfe\xff"))), "3F 3F 3F 3F");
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
