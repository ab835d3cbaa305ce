#include "settings/judge_checks.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace dz {
namespace {

using test::ToHex;

// What a failed check shows, by its short name, for readable tables.
const char* NameOf(const Message* m) {
  if (m == nullptr) return "sent";
  if (m == &messages::kUpperLength) return "U1";
  if (m == &messages::kLowerLength) return "L1";
  if (m == &messages::kUpperValue) return "U2";
  if (m == &messages::kLowerValue) return "L2";
  return "other";
}

constexpr JudgeMode kNone = JudgeMode::None;
constexpr JudgeMode kTension = JudgeMode::Tension;
constexpr JudgeMode kFrequency = JudgeMode::Frequency;

struct Case {
  JudgeMode mode;
  const char* upper;
  const char* lower;
  const char* outcome;      // "sent" or the message
  const char* upperField;   // when sent
  const char* lowerField;
};

TEST(CheckJudgeSettings, ChecksInOrderAndSendsTheTypedBytes) {
  const Case cases[] = {
      // Mode none checks nothing and sends zeros.
      {kNone, "garbage!", "", "sent", "00 00 00 00 00", "00 00 00 00 00"},
      {kNone, "130", "12.5", "sent", "00 00 00 00 00", "00 00 00 00 00"},
      // Accepted, sent as typed.
      {kTension, "130", "12.5", "sent", "31 33 30 00 00", "31 32 2E 35 00"},
      {kFrequency, "9999.", "0", "sent", "39 39 39 39 2E", "30 00 00 00 00"},  // five bytes, no terminator
      {kTension, "10", "90", "sent", "31 30 00 00 00", "39 30 00 00 00"},  // lower above upper
      {kTension, ".5", "5.", "sent", "2E 35 00 00 00", "35 2E 00 00 00"},
      {kTension, "0.05", "0", "sent", "30 2E 30 35 00", "30 00 00 00 00"},  // tenfold 0
      // Lengths of both texts come before any number.
      {kTension, "", "1", "U1", "", ""},
      {kTension, "123456", "1", "U1", "", ""},
      {kTension, "123456", "123456", "U1", "", ""},  // only U1
      {kTension, "abc", "", "L1", "", ""},
      {kTension, "1", "abcdef", "L1", "", ""},
      {kTension, "abc", "123456", "L1", "", ""},
      // Then the upper number, then the lower number.
      {kTension, "abc", "1", "U2", "", ""},
      {kTension, "abc", "xyz", "U2", "", ""},
      {kTension, "-1", "1", "U2", "", ""},
      {kTension, "1e4", "1", "U2", "", ""},
      {kTension, "1d4", "1", "U2", "", ""},
      {kTension, "99999", "1", "U2", "", ""},
      {kTension, "1", "-1", "L2", "", ""},
      {kTension, "1", "1d4", "L2", "", ""},
      // Only digits and one decimal point: the terminal reads nothing else.
      {kTension, "12abc", "1", "U2", "", ""},
      {kTension, " 12", "1", "U2", "", ""},
      {kTension, "12 ", "1", "U2", "", ""},
      {kTension, "1e3", "1", "U2", "", ""},
      {kTension, "-0.05", "0", "U2", "", ""},
      {kTension, "+12", "1", "U2", "", ""},
      {kTension, ".", "1", "U2", "", ""},
      {kTension, "1.2.3", "1", "U2", "", ""},
      {kTension, "\xef\xbd\xb1", "1", "U2", "", ""},  // half-width katakana: one byte, 0xB1
      {kTension, "1", "1e3", "L2", "", ""},
      {kTension, "1", " 1", "L2", "", ""},
      // A full-width digit is two bytes and no number.
      {kTension, "１", "1", "U2", "", ""},
      {kTension, "１２３", "1", "U1", "", ""},
      {kTension, "1", "1２", "L2", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(static_cast<int>(c.mode)) + " upper '" + c.upper +
                 "' lower '" + c.lower + "'");
    const JudgeCheck check = CheckJudgeSettings(c.mode, c.upper, c.lower, 0);
    EXPECT_STREQ(NameOf(check.error), c.outcome);
    if (check.error == nullptr) {
      EXPECT_EQ(ToHex(check.command.upper), c.upperField);
      EXPECT_EQ(ToHex(check.command.lower), c.lowerField);
      EXPECT_EQ(check.command.mode, c.mode);
    }
  }
}

TEST(CheckJudgeSettings, GivesTheFrameOfTheWorkedExample) {
  const JudgeCheck check = CheckJudgeSettings(JudgeMode::Tension, "130", "12.5", 5);
  ASSERT_EQ(check.error, nullptr);
  JudgeFrame frame{};
  BuildJudgeFrame(frame, check.command.lower, check.command.upper, check.command.mode,
                  check.command.selection);
  EXPECT_EQ(ToHex(frame), "47 0E 05 01 31 32 2E 35 00 31 33 30 00 00 67");
}

TEST(CheckJudgeSettings, PassesTheSelectionIndexOn) {
  for (int selection : {0, 5, kSelectionItems - 1}) {
    EXPECT_EQ(CheckJudgeSettings(JudgeMode::None, "", "", selection).command.selection, selection);
    EXPECT_EQ(CheckJudgeSettings(JudgeMode::Frequency, "1", "1", selection).command.selection, selection);
  }
}

}  // namespace
}  // namespace dz
