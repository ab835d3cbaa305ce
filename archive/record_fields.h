// The values a record is searched and plotted by, decoded from its 32
// bytes, and the measurement keys the date filters compare.
//
// A measurement time is kept as one sortable number, YYYYMMDDhhmmss
// (20240315103045), read from the record's six BCD bytes with the year
// taken as 2000 + its two digits. Bytes that are no valid date give
// kNoMeasurementKey, which sorts after every date and no date range holds:
// such a record is still kept by its bytes.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/stored_record.h"

namespace dz {

inline constexpr std::int64_t kEarliestMeasurementKey = 20000101000000;
inline constexpr std::int64_t kLatestMeasurementKey = 20991231235959;
inline constexpr std::int64_t kNoMeasurementKey = 99999999999999;

// The judgement result of byte 30's low nibble.
enum class JudgeResult : std::int16_t { None = 0, Good = 1, High = 2, Low = 3 };

struct RecordFields {
  std::int64_t measuredKey = kNoMeasurementKey;
  std::int16_t unitNumber = 0;       // 0 to 255
  std::int16_t selectionNumber = 0;  // -128 to 127
  // Tenths of N, Hz or the limit's unit; nothing when the text holds no number.
  std::optional<std::int32_t> tensionTenths;
  std::optional<std::int32_t> frequencyTenths;
  std::optional<std::int32_t> lowerTenths;
  std::optional<std::int32_t> upperTenths;
  std::int16_t judgeMode = 0;    // high nibble of byte 30 (JudgeMode, or another code)
  std::int16_t judgeResult = 0;  // low nibble of byte 30

  friend bool operator==(const RecordFields&, const RecordFields&) = default;
};

RecordFields DecodeRecordFields(const StoredRecord& record);

// The key of the six BCD bytes of a record's date and time, or kNoMeasurementKey.
std::int64_t MeasurementKey(const StoredRecord& record);

// A date and time as a key; nothing for a date that does not exist.
std::optional<std::int64_t> KeyOf(int year, int month, int day, int hour, int minute, int second);

// "YYYY-MM-DD" or "YYYY-MM-DDThh:mm[:ss]" (or "YYYY/MM/DD", and a space
// before the time, as the history list shows times) as a bound of a date range, both
// ends inclusive: as the start of a range, the first second it names; as
// the end, the last one (a bare date takes that whole day, hh:mm that
// whole minute). Years 2000 to 2099. Nothing for any other text.
enum class RangeEnd { From, To };
std::optional<std::int64_t> ParseDateBound(std::string_view text, RangeEnd end);

// "GOOD", "HIGH", "LOW" (as the JdgRslt column writes them); nothing otherwise.
std::optional<JudgeResult> ParseGrade(std::string_view text);

// "YYYY/MM/DD hh:mm:ss" in the computer's local time, for seconds since 1970 (UTC).
std::string LocalTimeText(std::int64_t secondsSince1970);

}  // namespace dz
