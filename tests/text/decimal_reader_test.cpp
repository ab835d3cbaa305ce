#include "text/decimal_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace dz {
namespace {

struct Case {
  std::string_view text;
  bool read;
  double value;
  std::size_t length;
};

TEST(ReadDecimal, TheNumberSyntax) {
  const Case cases[] = {
      {"12.5", true, 12.5, 4},
      {"9999.", true, 9999.0, 5},
      {".5", true, 0.5, 2},
      {"5.", true, 5.0, 2},
      {"-0.05", true, -0.05, 5},
      {"+7", true, 7.0, 2},
      {" \t\n\v\f\r12", true, 12.0, 8},
      {"12abc", true, 12.0, 2},
      {"1.2.3", true, 1.2, 3},
      {"1e3", true, 1000.0, 3},
      {"1E+3", true, 1000.0, 4},
      {"1d4", true, 10000.0, 3},
      {"1D-1", true, 0.1, 4},
      {"2.5e-1x", true, 0.25, 6},
      {"1e", true, 1.0, 1},     // an exponent letter without digits is not part of it
      {"1e+", true, 1.0, 1},
      {"1e-x", true, 1.0, 1},
      {"1ee5", true, 1.0, 1},
      {"0", true, 0.0, 1},
      {"000.000", true, 0.0, 7},
      {"0e999999999999999999", true, 0.0, 20},
      {"", false, 0.0, 0},
      {".", false, 0.0, 0},
      {"-", false, 0.0, 0},
      {"+.", false, 0.0, 0},
      {"e5", false, 0.0, 0},
      {"- 5", false, 0.0, 0},
      {"+-5", false, 0.0, 0},
      {"abc", false, 0.0, 0},
      {"   ", false, 0.0, 0},
      {"inf", false, 0.0, 0},
      {"-infinity", false, 0.0, 0},
      {"nan", false, 0.0, 0},
      {"0x1p3", true, 0.0, 1},  // a hexadecimal float reads as its leading 0
      {"\xef\xbc\x91", false, 0.0, 0},  // a full-width digit is no digit
      {std::string_view("1\0" "5", 3), true, 1.0, 1},  // a zero byte ends the text
  };
  for (const Case& c : cases) {
    const DecimalNumber n = ReadDecimal(c.text);
    EXPECT_EQ(n.read, c.read) << c.text;
    EXPECT_EQ(n.length, c.length) << c.text;
    if (c.read) {
      EXPECT_EQ(n.value, c.value) << c.text;
    }
  }
}

TEST(ReadDecimal, BeyondTheRangeOfADouble) {
  const Case cases[] = {
      {"9e9", true, 9e9, 3},
      {"1e308", true, 1e308, 5},
      {"1e309", true, HUGE_VAL, 5},
      {"-1e99999999999999999999", true, -HUGE_VAL, 23},
      {"1e-400", true, 0.0, 6},
      {"4.9406564584124654e-324", true, 4.9406564584124654e-324, 23},  // the least subnormal
  };
  for (const Case& c : cases) {
    const DecimalNumber n = ReadDecimal(c.text);
    EXPECT_TRUE(n.read) << c.text;
    EXPECT_EQ(n.length, c.length) << c.text;
    EXPECT_EQ(n.value, c.value) << c.text;
  }
}

TEST(ReadDecimal, ManyDigitsAreRoundedCorrectly) {
  // 2^-1074 · (2k+1)/2 boundaries are the hard cases; this one is the
  // halfway point between 1 and the next double, plus a tiny excess.
  const std::string halfwayPlus = "1.00000000000000011102230246251565404236316680908203125" +
                                  std::string(500, '0') + "1";
  EXPECT_EQ(ReadDecimal(halfwayPlus).value, std::nextafter(1.0, 2.0));
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(ReadDecimal(halfway).value, 1.0);  // ties to even
  EXPECT_EQ(ReadDecimal("0." + std::string(5000, '0') + "1e5001").value, 1.0);
  EXPECT_EQ(ReadDecimal(std::string(400, '9')).value, HUGE_VAL);
}

// The C library agrees wherever the syntaxes meet (it knows no d/D).
TEST(ReadDecimal, AgreesWithStrtodInTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::mt19937 random(7);
  const std::string_view alphabet = " +-.0123456789eE";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    const DecimalNumber n = ReadDecimal(text);
    ASSERT_EQ(n.length, static_cast<std::size_t>(end - text.c_str())) << text;
    ASSERT_EQ(n.read, n.length != 0) << text;
    ASSERT_EQ(n.value, expected) << text;
#ifdef _WIN32
    // Windows' C library gives -0.0 for an unread text after a minus ("-+1");
    // with no number read there is no sign to compare.
    if (!n.read) continue;
#endif
    ASSERT_EQ(std::signbit(n.value), std::signbit(expected)) << text;
  }
}

}  // namespace
}  // namespace dz
