/*
 * Checks how a typed text becomes a terminal number. Each text goes through CheckTerminalNumber,
 * whose result has either a null error and a number, or a pointer to the message for the page.
 * Decimal numbers from 0 to 255 pass, with white space around them ignored; signs, hex, full-width
 * digits and empty texts are refused.
 */
#include "settings/terminal_number.h"

#include <gtest/gtest.h>

#include <string>

namespace dz {
namespace {

TEST(CheckTerminalNumber, EveryItemTextIsItsNumber) {
  for (int i = 0; i < kTerminalNumberItems; ++i) {
    const TerminalNumberCheck check = CheckTerminalNumber(std::to_string(i));
    EXPECT_EQ(check.error, nullptr) << i;
    EXPECT_EQ(check.number, i);
  }
}

TEST(CheckTerminalNumber, TypedTexts) {
  const struct {
    std::string_view typed;
    int number;  // -1: refused
  } cases[] = {
      {" 17 ", 17},
      {"\t0\r\n", 0},
      {"007", 7},   // decimal, as the items are
      {"010", 10},
      {"255", 255},
      {"256", -1},  // would have gone out as 0
      {"-1", -1},   // would have gone out as 255
      {"", -1},     // no item chosen
      {"   ", -1},
      {"abc", -1},
      {"12abc", -1},
      {"1 2", -1},
      {"+5", -1},
      {"0x10", -1},
      {"１", -1},
      {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    const TerminalNumberCheck check = CheckTerminalNumber(c.typed);
    if (c.number < 0) {
      // Compared by address: a refusal points at the shared message itself. The number is not
      // looked at then, so callers have to test error first.
      EXPECT_EQ(check.error, &messages::kTerminalNumberInvalid) << c.typed;
    } else {
      EXPECT_EQ(check.error, nullptr) << c.typed;
      EXPECT_EQ(check.number, c.number) << c.typed;
    }
  }
}

TEST(CheckTerminalNumber, TheRefusalIsAnInputErrorOfThePage) {
  EXPECT_EQ(messages::kTerminalNumberInvalid.text, "入力した端末番号に誤りがあります");
  EXPECT_EQ(messages::kTerminalNumberInvalid.caption, "端末番号設定");
  EXPECT_EQ(messages::kTerminalNumberInvalid.icon, MessageIcon::Information);
}

}  // namespace
}  // namespace dz
