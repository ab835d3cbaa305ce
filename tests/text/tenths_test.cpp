/*
 * Checks the conversion of number texts to whole tenths: ParseTenths cuts the tenfold value toward
 * zero and gives INT32_MIN beyond the 32-bit range, and LimitTenths accepts only results from 0 to
 * 99999.
 */
#include "text/tenths.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

struct Case {
  std::string_view text;
  bool read;
  std::int32_t tenths;
};

// INT32_MIN is also the true result of "-214748364.8", so the value alone does not tell that text
// from one out of range; read is true for both.
TEST(ParseTenths, TenfoldCutTowardZero) {
  const Case cases[] = {
      {"12.34", true, 123},
      {"12.39", true, 123},
      {"56.78", true, 567},
      {"-1.25", true, -12},
      {"-0.05", true, 0},
      {"-0.1", true, -1},
      {"-0.19", true, -1},
      {"-0.2", true, -2},
      {"9.99", true, 99},
      {"15.01", true, 150},
      {"1e3", true, 10000},
      {"12abc", true, 120},
      {".5", true, 5},
      {"7.5", true, 75},
      {" 12", true, 120},
      {"214748364.7", true, 2147483647},
      {"-214748364.8", true, -2147483647 - 1},
      {"-214748364.89", true, -2147483647 - 1},  // cut toward zero still fits
      {"214748364.8", true, INT32_MIN},  // beyond the range
      {"9e9", true, INT32_MIN},
      {"-9e9", true, INT32_MIN},
      {"1e999", true, INT32_MIN},
      {"", false, 0},
      {"     ", false, 0},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    const Tenths t = ParseTenths(c.text);
    EXPECT_EQ(t.read, c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(t.value, c.tenths) << c.text;
    }
  }
}

// The range applies to the value after the cut: "-0.05" becomes -0.5 and then 0, which is
// accepted, while "-0.1" becomes -1 and is refused. A text without a number and a number out of
// range both give nullopt.
TEST(LimitTenths, AcceptsTenfoldsFromZeroTo99999) {
  const struct {
    std::string_view text;
    std::optional<std::int32_t> limit;
  } cases[] = {
      {"0", 0},
      {"9999.", 99990},
      {"9999.9", 99999},
      {"1e3", 10000},
      {"-0.05", 0},
      {" 12", 120},
      {"12abc", 120},
      {"99999", std::nullopt},  // 999990
      {"1e4", std::nullopt},
      {"1d4", std::nullopt},
      {"-1", std::nullopt},
      {"-0.1", std::nullopt},
      {"9e9", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitTenths(c.text), c.limit) << c.text;
}

}  // namespace
}  // namespace dz
