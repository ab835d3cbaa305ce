#include "settings/clock_checks.h"

#include <array>
#include <cstdint>

#include "text/integer_reader.h"

namespace dz {
namespace {

struct FieldRule {
  std::string_view ClockTexts::*text;
  std::uint16_t SystemTime::*field;
  std::int64_t offset;
  std::uint16_t low;
  std::uint16_t high;
};

constexpr std::array<FieldRule, 6> kRules{{
    {&ClockTexts::year, &SystemTime::year, 2000, 2000, 2099},
    {&ClockTexts::month, &SystemTime::month, 0, 1, 12},
    {&ClockTexts::day, &SystemTime::day, 0, 1, 31},
    {&ClockTexts::hour, &SystemTime::hour, 0, 0, 23},
    {&ClockTexts::minute, &SystemTime::minute, 0, 0, 59},
    {&ClockTexts::second, &SystemTime::second, 0, 0, 59},
}};

// Days in the month of the Gregorian calendar; the month is 1 to 12.
std::uint16_t DaysInMonth(std::uint16_t year, std::uint16_t month) {
  constexpr std::uint16_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

ClockCheck CheckClockTexts(const ClockTexts& typed) {
  ClockCheck check;
  // Every text is read before any range is tested.
  for (const FieldRule& rule : kRules) {
    const IntegerNumber number = ReadInteger(typed.*rule.text);
    if (!number.read) {
      check.error = &messages::kTimeInvalid;
      return check;
    }
    // Kept modulo 65536 as the 16-bit field stores it.
    check.time.*rule.field = static_cast<std::uint16_t>(number.value + rule.offset);
  }
  for (const FieldRule& rule : kRules) {
    const std::uint16_t value = check.time.*rule.field;
    if (value < rule.low || value > rule.high) {
      check.error = &messages::kTimeInvalid;
      return check;
    }
  }
  // A date the calendar does not have would set the terminal's clock to it.
  if (check.time.day > DaysInMonth(check.time.year, check.time.month)) check.error = &messages::kTimeInvalid;
  return check;
}

ClockCheck CheckClockSettings(bool currentTime, const ClockTexts& typed, SystemTime (*now)()) {
  if (currentTime) return {.error = nullptr, .time = now()};
  return CheckClockTexts(typed);
}

}  // namespace dz
