#include "records/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace dz {
namespace {

std::string Tenths(std::int32_t v) {
  std::string s;
  AppendTenths(s, v);
  return s;
}

std::string Padded(std::int64_t v, int width) {
  std::string s;
  AppendPaddedDecimal(s, v, width);
  return s;
}

TEST(NumberText, TenthsMatchPrintfForEverySixteenBitValue) {
  // The C locale is the reference; our texts never depend on any locale.
  std::setlocale(LC_NUMERIC, "C");
  char expected[32];
  for (std::int32_t v = -32768; v <= 32767; ++v) {
    std::snprintf(expected, sizeof expected, "%05.1f", v / 10.0);
    ASSERT_EQ(Tenths(v), expected) << v;
    // The quotient rounded to single precision first gives the same text.
    std::snprintf(expected, sizeof expected, "%05.1f", static_cast<double>(static_cast<float>(v) / 10.0f));
    ASSERT_EQ(Tenths(v), expected) << v;
  }
}

TEST(NumberText, PaddedDecimalsMatchPrintf) {
  struct Case { std::int64_t value; int width; };
  char expected[32];
  for (const Case c : {Case{0, 0}, {-1, 0}, {32767, 0}, {-32768, 0}, {5, 4}, {-5, 4}, {12345, 4},
                       {-15, 4}, {7, 3}, {255, 3}, {5, 2}, {100, 2}, {-128, 2}, {-1, 2}, {0, 3}}) {
    std::snprintf(expected, sizeof expected, "%0*lld", c.width, static_cast<long long>(c.value));
    EXPECT_EQ(Padded(c.value, c.width), expected) << c.value << " width " << c.width;
  }
}

TEST(NumberText, HexBytesAreUpperCase) {
  std::string s;
  AppendHexByte(s, 0xAB);
  AppendHexByte(s, 0x05);
  EXPECT_EQ(s, "AB05");
}

TEST(NumberText, AForeignLocaleChangesNothing) {
  // Where a German or French locale is installed, it must not matter.
  const char* installed = nullptr;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name)) {
      installed = name;
      break;
    }
  }
  EXPECT_EQ(Tenths(1234), "123.4");
  EXPECT_EQ(Tenths(-15), "-01.5");
  std::setlocale(LC_ALL, "C");
  if (!installed) GTEST_SKIP() << "no German or French locale on this machine";
}

}  // namespace
}  // namespace dz
