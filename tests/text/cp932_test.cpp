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

TEST(Cp932, TerminalBytesShowAsUtf8) {
  const Case cases[] = {
      {"12.34", "31 32 2E 33 34"},
      {"１", "82 50"},
      {"判定", "94 BB 92 E8"},
      {"ｱ", "B1"},
      {"?", "82"},      // a lead byte cut off at the end
      {"?", "85 40"},   // an undefined pair counts once
      {"?1", "FD 31"},  // an undefined single byte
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
