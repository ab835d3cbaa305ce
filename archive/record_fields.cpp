/*
 * Decodes a record's bytes into the values it is searched by, and parses date bounds and grades
 * into matching forms. MeasurementKey and ParseDateBound both end in KeyOf, so stored times and
 * filter bounds obey the same calendar rules and compare as plain integers. The functions keep no
 * state between calls. Unreadable input gives an empty value or, for a record's time,
 * kNoMeasurementKey.
 */
#include "archive/record_fields.h"

#include <array>
#include <ctime>
#include <string>

#include "text/tenths.h"

namespace dz {
namespace {

// Two BCD digits, or -1 when either nibble is no digit.
int Bcd(std::uint8_t byte) {
  // Each nibble is one decimal digit: 0x24 means 24, not 36.
  const int high = byte >> 4;
  const int low = byte & 0x0F;
  if (high > 9 || low > 9) return -1;
  return high * 10 + low;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; KeyOf checks it first.
int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[static_cast<std::size_t>(month - 1)];
}

// Text that does not parse gives nothing instead of 0, so a missing value stays distinct from a
// measured zero.
std::optional<std::int32_t> TenthsOf(std::span<const std::uint8_t, 3> bytes) {
  const std::string text = DecodeNibbleText(bytes);
  const Tenths tenths = ParseTenths(text);
  if (!tenths.read) return std::nullopt;
  return tenths.value;
}

// 0x7F stays 127, 0x80 becomes -128 and 0xFF becomes -1.
std::int16_t SignedByte(std::uint8_t byte) {
  return static_cast<std::int16_t>(byte < 0x80 ? byte : byte - 0x100);
}

// Reads exactly `count` decimal digits at `at`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Signs and spaces are refused too, so " 5" is not read as 5.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> KeyOf(int year, int month, int day, int hour, int minute, int second) {
  // The order matters: the month is checked before DaysInMonth uses it. Hour 24 and second 60 are
  // refused.
  if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  // Each factor of 100 makes room for two more digits: 2024 and 3 give 202403, then day 15 gives
  // 20240315. The full 14 digits need 64 bits.
  return ((((static_cast<std::int64_t>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 +
         second;
}

std::int64_t MeasurementKey(const StoredRecord& record) {
  std::array<int, 6> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A byte that is not BCD ends the reading here; BCD digits that form no date, such as month
    // 0x13, are caught by KeyOf below.
    parts[i] = Bcd(record[record_field::kDateTime + i]);
    if (parts[i] < 0) return kNoMeasurementKey;
  }
  return KeyOf(2000 + parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]).value_or(kNoMeasurementKey);
}

RecordFields DecodeRecordFields(const StoredRecord& record) {
  using namespace record_field;
  RecordFields fields;
  fields.measuredKey = MeasurementKey(record);
  fields.unitNumber = record[kUnitNumber];
  fields.selectionNumber = SignedByte(record[kSelectionNumber]);
  const auto nibbles = [&record](std::size_t at) { return std::span<const std::uint8_t, 3>(&record[at], 3); };
  fields.tensionTenths = TenthsOf(nibbles(kTensionText));
  fields.frequencyTenths = TenthsOf(nibbles(kFrequencyText));
  fields.lowerTenths = TenthsOf(nibbles(kLowerText));
  fields.upperTenths = TenthsOf(nibbles(kUpperText));
  // 0x31 splits into mode 3 and result 1, which is JudgeResult::Good.
  fields.judgeMode = static_cast<std::int16_t>(record[kJudgement] >> 4);
  fields.judgeResult = static_cast<std::int16_t>(record[kJudgement] & 0x0F);
  return fields;
}

std::optional<std::int64_t> ParseDateBound(std::string_view text, RangeEnd end) {
  // YYYY-MM-DD, then optionally Thh:mm and :ss; also YYYY/MM/DD and a
  // space before the time, as the history list shows its times.
  if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
  // The length check makes the fixed positions below valid. Both separators must be the same, so
  // 2024-03/15 is refused.
  const char separator = text[4];
  if ((separator != '-' && separator != '/') || text[7] != separator) return std::nullopt;
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  if (!year || !month || !day) return std::nullopt;
  const bool toEnd = end == RangeEnd::To;
  // 2024-03-15 gives 20240315000000 as a start and 20240315235959 as an end.
  if (text.size() == 10) return KeyOf(*year, *month, *day, toEnd ? 23 : 0, toEnd ? 59 : 0, toEnd ? 59 : 0);

  if ((text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  if (!hour || !minute) return std::nullopt;
  if (text.size() == 16) return KeyOf(*year, *month, *day, *hour, *minute, toEnd ? 59 : 0);

  if (text[16] != ':') return std::nullopt;
  const auto second = Digits(text, 17, 2);
  if (!second) return std::nullopt;
  // With seconds given, both ends name the same second, so `end` no longer matters.
  return KeyOf(*year, *month, *day, *hour, *minute, *second);
}

// The match is exact: "good" gives nothing, and JudgeResult::None has no text.
std::optional<JudgeResult> ParseGrade(std::string_view text) {
  if (text == "GOOD") return JudgeResult::Good;
  if (text == "HIGH") return JudgeResult::High;
  if (text == "LOW") return JudgeResult::Low;
  return std::nullopt;
}

std::string LocalTimeText(std::int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
#ifdef _WIN32
  // Both calls fill `local` instead of a shared buffer, but they take their arguments in opposite
  // order and report success differently.
  if (localtime_s(&local, &time) != 0) return {};
#else
  if (localtime_r(&time, &local) == nullptr) return {};
#endif
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y/%m/%d %H:%M:%S", &local);
  return std::string(text.data(), length);
}

}  // namespace dz
