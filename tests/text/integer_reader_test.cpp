/*
 * Checks ReadInteger, which reads a decimal integer at the start of a text into 32 bits and
 * reports whether it found one and how many characters it used. Two tables fix the syntax and the
 * clamping at the ends of the range. A random comparison with strtol then covers mixes of blanks,
 * signs, digits and letters that the tables do not list.
 */
#include "text/integer_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace dz {
namespace {

struct Case {
  std::string_view text;
  bool read;
  std::int32_t value;
  // Characters used from the start of the text, blanks and sign included: " -0x" gives 3. It is 0
  // when nothing was read.
  std::size_t length;
};

TEST(ReadInteger, DecimalDigitsAndTheirEnd) {
  const Case cases[] = {
      {"24", true, 24, 2},
      {"08", true, 8, 2},  // leading zeros choose no other base
      {"010", true, 10, 3},
      {"0x1e", true, 0, 1},  // no prefix either: the number ends at the x
      {"0X1E", true, 0, 1},
      {"0", true, 0, 1},
      {"-0", true, 0, 2},
      {"12abc", true, 12, 2},
      {" \t\n\v\f\r-7", true, -7, 8},
      {"+5", true, 5, 2},
      {"0x", true, 0, 1},
      {"0X", true, 0, 1},
      {"0xg", true, 0, 1},
      {" -0x", true, 0, 3},
      {"", false, 0, 0},
      {"abc", false, 0, 0},
      {"- 1", false, 0, 0},
      {"+-1", false, 0, 0},
      {"\xef\xbc\x91", false, 0, 0},  // a full-width digit is no digit
      {std::string_view("1\0" "2", 3), true, 1, 1},
  };
  for (const Case& c : cases) {
    const IntegerNumber n = ReadInteger(c.text);
    EXPECT_EQ(n.read, c.read) << c.text;
    EXPECT_EQ(n.length, c.length) << c.text;
    if (c.read) {
      EXPECT_EQ(n.value, c.value) << c.text;
    }
  }
}

TEST(ReadInteger, ClampsToTheSigned32BitRange) {
  // Wrapping would show here: 4294967295 would come out as -1, and 65560 as 24 if cut to 16 bits.
  // The length still covers the digits past the clamp.
  const Case cases[] = {
      {"2147483647", true, INT32_MAX, 10},
      {"2147483648", true, INT32_MAX, 10},
      {"-2147483648", true, INT32_MIN, 11},
      {"-2147483649", true, INT32_MIN, 11},
      {"4294967295", true, INT32_MAX, 10},
      {"-4294967296", true, INT32_MIN, 11},
      {"99999999999999999999999999", true, INT32_MAX, 26},
      {"-077777777777777777777", true, INT32_MIN, 22},
      {"65560", true, 65560, 5},
  };
  for (const Case& c : cases) {
    const IntegerNumber n = ReadInteger(c.text);
    EXPECT_TRUE(n.read) << c.text;
    EXPECT_EQ(n.length, c.length) << c.text;
    EXPECT_EQ(n.value, c.value) << c.text;
  }
}

// strtol with base 10 agrees. Its long is 64 bits here, so clamp it to 32.
TEST(ReadInteger, AgreesWithStrtolInBase10) {
  std::mt19937 random(11);
  const std::string_view alphabet = " +-0123456789abcdefxX";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // At most 14 characters keep the number within a 64-bit long, so strtol itself does not clamp,
  // while longer runs of digits can still pass the 32-bit range.
  std::uniform_int_distribution<int> length(0, 14);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    char* end = nullptr;
    const long expected = std::strtol(text.c_str(), &end, 10);
    const std::size_t consumed = static_cast<std::size_t>(end - text.c_str());
    const IntegerNumber n = ReadInteger(text);
    ASSERT_EQ(n.length, consumed) << text;
    ASSERT_EQ(n.read, consumed != 0) << text;
    const long clamped = expected < INT32_MIN ? INT32_MIN : expected > INT32_MAX ? INT32_MAX : expected;
    // Compared for unread texts too: strtol returns 0 there, so ReadInteger must give 0 as well.
    ASSERT_EQ(n.value, clamped) << text;
  }
}

}  // namespace
}  // namespace dz
