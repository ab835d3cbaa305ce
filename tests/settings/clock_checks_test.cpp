/*
 * Checks how the six typed clock texts become either a time to send or a single error message. The
 * table varies one field of a valid entry, or gives a whole date where the calendar matters, and
 * compares the outcome with a time built by At. Later tests carry an accepted time on into its
 * frame and cover the setting that takes the PC's time instead. A null error means accepted, so
 * the time is compared only in that case.
 */
#include "settings/clock_checks.h"

#include <gtest/gtest.h>

#include "link/protocol.h"
#include "support/bytes.h"

namespace dz {
namespace {

struct Case {
  ClockTexts typed;
  bool accepted;
  SystemTime sent;  // when accepted
};

constexpr ClockTexts kValid{"24", "3", "15", "10", "30", "45"};

// The field is chosen by a pointer to member, so one helper serves all six texts. The result only
// views the text and does not own it; the literals passed here live long enough.
ClockTexts With(std::string_view ClockTexts::*field, std::string_view text) {
  ClockTexts typed = kValid;
  typed.*field = text;
  return typed;
}

SystemTime At(int year, int month, int day, int hour, int minute, int second) {
  SystemTime t;
  t.year = static_cast<std::uint16_t>(year);
  t.month = static_cast<std::uint16_t>(month);
  t.day = static_cast<std::uint16_t>(day);
  t.hour = static_cast<std::uint16_t>(hour);
  t.minute = static_cast<std::uint16_t>(minute);
  t.second = static_cast<std::uint16_t>(second);
  return t;
}

TEST(CheckClockTexts, ReadsRangesAndGivesOneT1) {
  using T = ClockTexts;
  // Numbers wrap at 65536 before the range check: 65560 becomes 24 and passes as 2024, -65512 also
  // becomes 24, but -1 becomes 65535 and fails. A text with no leading digits is refused even
  // where zero would be in range, so minute "abc" fails, while "0x" reads as 0 and passes.
  const Case cases[] = {
      {kValid, true, At(2024, 3, 15, 10, 30, 45)},
      {With(&T::year, "0"), true, At(2000, 3, 15, 10, 30, 45)},
      {With(&T::year, "99"), true, At(2099, 3, 15, 10, 30, 45)},
      {With(&T::year, "100"), false, {}},
      {With(&T::year, "-1"), false, {}},
      {With(&T::year, "65560"), true, At(2024, 3, 15, 10, 30, 45)},  // kept modulo 65536
      {With(&T::year, "-65512"), true, At(2024, 3, 15, 10, 30, 45)},
      {With(&T::year, "2147483647"), false, {}},  // clamped, then 2000 added
      {With(&T::month, "0"), false, {}},
      {With(&T::month, "13"), false, {}},
      {With(&T::month, "12"), true, At(2024, 12, 15, 10, 30, 45)},
      {With(&T::day, "31"), true, At(2024, 3, 31, 10, 30, 45)},
      // The calendar: the days each month has, 29 February in leap years only.
      {ClockTexts{"24", "2", "31", "0", "0", "0"}, false, {}},
      {ClockTexts{"24", "2", "30", "0", "0", "0"}, false, {}},
      {ClockTexts{"24", "2", "29", "0", "0", "0"}, true, At(2024, 2, 29, 0, 0, 0)},
      {ClockTexts{"23", "2", "29", "0", "0", "0"}, false, {}},
      {ClockTexts{"23", "2", "28", "0", "0", "0"}, true, At(2023, 2, 28, 0, 0, 0)},
      {ClockTexts{"0", "2", "29", "0", "0", "0"}, true, At(2000, 2, 29, 0, 0, 0)},  // divisible by 400
      {ClockTexts{"24", "4", "31", "0", "0", "0"}, false, {}},
      {ClockTexts{"24", "6", "31", "0", "0", "0"}, false, {}},
      {ClockTexts{"24", "9", "31", "0", "0", "0"}, false, {}},
      {ClockTexts{"24", "11", "31", "0", "0", "0"}, false, {}},
      {ClockTexts{"24", "11", "30", "0", "0", "0"}, true, At(2024, 11, 30, 0, 0, 0)},
      {ClockTexts{"24", "1", "31", "0", "0", "0"}, true, At(2024, 1, 31, 0, 0, 0)},
      {ClockTexts{"24", "12", "31", "0", "0", "0"}, true, At(2024, 12, 31, 0, 0, 0)},
      {ClockTexts{"65559", "2", "29", "0", "0", "0"}, false, {}},  // 2023 after the wrap
      {With(&T::day, "0"), false, {}},
      {With(&T::day, "32"), false, {}},
      {With(&T::hour, "24"), false, {}},
      {With(&T::hour, "23"), true, At(2024, 3, 15, 23, 30, 45)},
      {With(&T::minute, "60"), false, {}},
      {With(&T::second, "60"), false, {}},
      {With(&T::second, "65536"), true, At(2024, 3, 15, 10, 30, 0)},
      // Decimal, leading zeros allowed; what follows the digits is ignored.
      {With(&T::minute, "08"), true, At(2024, 3, 15, 10, 8, 45)},
      {With(&T::minute, "010"), true, At(2024, 3, 15, 10, 10, 45)},
      {With(&T::month, "09"), true, At(2024, 9, 15, 10, 30, 45)},
      {With(&T::year, "024"), true, At(2024, 3, 15, 10, 30, 45)},
      {With(&T::minute, "0x1e"), true, At(2024, 3, 15, 10, 0, 45)},
      {With(&T::minute, "12abc"), true, At(2024, 3, 15, 10, 12, 45)},
      {With(&T::minute, " +5"), true, At(2024, 3, 15, 10, 5, 45)},
      {With(&T::minute, "abc"), false, {}},
      {With(&T::minute, ""), false, {}},
      {With(&T::minute, "0x"), true, At(2024, 3, 15, 10, 0, 45)},
      {With(&T::minute, "１"), false, {}},
      // Two faulty fields: still one T1.
      {ClockTexts{"abc", "13", "15", "10", "30", "45"}, false, {}},
  };
  for (const Case& c : cases) {
    const ClockTexts& t = c.typed;
    // Names the typed entry in a failure, since the cases share the same expectations.
    SCOPED_TRACE(std::string(t.year) + "/" + std::string(t.month) + "/" + std::string(t.day) +
                 " " + std::string(t.hour) + ":" + std::string(t.minute) + ":" +
                 std::string(t.second));
    const ClockCheck check = CheckClockTexts(t);
    if (c.accepted) {
      EXPECT_EQ(check.error, nullptr);
      EXPECT_EQ(check.time, c.sent);
    } else {
      // Compares the address of the message, not its wording, so a changed text does not break the
      // test.
      EXPECT_EQ(check.error, &messages::kTimeInvalid);
    }
  }
}

TEST(CheckClockTexts, GivesTheFrameOfTheWorkedExample) {
  const ClockCheck check = CheckClockTexts(kValid);
  ASSERT_EQ(check.error, nullptr);
  ClockFrame frame{};
  BuildClockFrame(frame, check.time);
  // Each time field is sent as two decimal digits in one byte, the year without its century: 2024
  // gives 24. The last byte is the exclusive or of the eight before it, here 1E.
  EXPECT_EQ(test::ToHex(frame), "41 08 24 03 15 10 30 45 1E");
}

// Stands in for the PC's clock so that the result is repeatable. Its date differs from kValid,
// which shows which source a returned time came from.
SystemTime FixedNow() { return At(2031, 7, 4, 5, 6, 7); }

TEST(CheckClockSettings, TheBoxCheckedSendsThePcTimeWithoutLookingAtTheTexts) {
  // None of these texts would pass as its field, so success with the box checked proves that they
  // were not read.
  const ClockTexts garbage{"x", "", "0x", "99", "abc", "-"};
  const ClockCheck check = CheckClockSettings(true, garbage, FixedNow);
  EXPECT_EQ(check.error, nullptr);
  EXPECT_EQ(check.time, FixedNow());

  // The same texts fail once the box is cleared, and valid ones then win over the clock.
  EXPECT_EQ(CheckClockSettings(false, garbage, FixedNow).error, &messages::kTimeInvalid);
  EXPECT_EQ(CheckClockSettings(false, kValid, FixedNow).time, At(2024, 3, 15, 10, 30, 45));
}

}  // namespace
}  // namespace dz
