// The values a record is searched by, and the date bounds of a search.
#include "archive/record_fields.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "support/bytes.h"

namespace dz::test {
namespace {

StoredRecord ExampleRecord() {
  // The record table's example: 1, 007, ..., 24/03/15 10:30:45, 123.4, 056.7, 100.0, 150, "N ", GOOD.
  StoredRecord record{};
  // Hex must not give more bytes than a StoredRecord holds, as std::copy does not check. The byte
  // offsets used in the tests below index these 32 bytes from 0.
  const std::vector<std::uint8_t> bytes = Hex("00 01 05 07 00 00 00 7B 01 F4 02 58 24 03 15 10 30 45 12 3F 4A 05 6F 70 10 0F 0A 15 0A 00 11 00");
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

// The measured values are texts with one character in each half byte, F as the decimal point and A
// as the end: 12 3F 4A reads 123.4 and is kept as 1234 tenths. The upper limit, 15 0A, reads 150
// without a point and still becomes 1500.
TEST(RecordFields, AreDecodedFromTheBytes) {
  const RecordFields fields = DecodeRecordFields(ExampleRecord());
  EXPECT_EQ(fields.measuredKey, 20240315103045);
  EXPECT_EQ(fields.unitNumber, 7);
  EXPECT_EQ(fields.selectionNumber, 5);
  EXPECT_EQ(fields.tensionTenths, 1234);
  EXPECT_EQ(fields.frequencyTenths, 567);
  EXPECT_EQ(fields.lowerTenths, 1000);
  EXPECT_EQ(fields.upperTenths, 1500);
  EXPECT_EQ(fields.judgeMode, 1);
  EXPECT_EQ(fields.judgeResult, 1);

  StoredRecord odd = ExampleRecord();
  // Byte 2 is read as signed, so 0x80 gives -128, while byte 3 is unsigned and 0xFF gives 255.
  odd[2] = 0x80;  // SelNo. -128
  odd[3] = 0xFF;
  // The A now comes first, so the text ends before any digit and the value is absent, not 0. The
  // digits left in bytes 19 and 20 do not count.
  odd[18] = 0xA0;  // an empty tension text
  // The mode comes from the high half and the result from the low bits: F3 gives 15 and 3.
  odd[30] = 0xF3;
  const RecordFields oddFields = DecodeRecordFields(odd);
  EXPECT_EQ(oddFields.selectionNumber, -128);
  EXPECT_EQ(oddFields.unitNumber, 255);
  EXPECT_EQ(oddFields.tensionTenths, std::nullopt);
  EXPECT_EQ(oddFields.judgeMode, 15);
  EXPECT_EQ(oddFields.judgeResult, 3);
}

// The key is the date's digits as one decimal number, with 20 put before the two-digit year, so
// keys sort in time order. Each half byte has to be checked as a digit first: 0x2A worked out as 2
// * 10 + 10 would pass for the year 2030.
TEST(RecordFields, OnlyAValidDateGivesAMeasurementKey) {
  struct Case {
    std::array<std::uint8_t, 6> bytes;
    std::int64_t key;
  };
  const Case cases[] = {
      {{0x24, 0x03, 0x15, 0x10, 0x30, 0x45}, 20240315103045},
      {{0x00, 0x01, 0x01, 0x00, 0x00, 0x00}, 20000101000000},
      {{0x99, 0x12, 0x31, 0x23, 0x59, 0x59}, 20991231235959},
      {{0x24, 0x02, 0x29, 0x12, 0x00, 0x00}, 20240229120000},  // a leap year
      {{0x23, 0x02, 0x29, 0x12, 0x00, 0x00}, kNoMeasurementKey},
      {{0x00, 0x02, 0x29, 0x00, 0x00, 0x00}, 20000229000000},  // 2000 is one
      {{0x24, 0x04, 0x31, 0x00, 0x00, 0x00}, kNoMeasurementKey},
      {{0x24, 0x00, 0x15, 0x00, 0x00, 0x00}, kNoMeasurementKey},
      {{0x24, 0x13, 0x15, 0x00, 0x00, 0x00}, kNoMeasurementKey},
      {{0x24, 0x03, 0x00, 0x00, 0x00, 0x00}, kNoMeasurementKey},
      {{0x24, 0x03, 0x15, 0x24, 0x00, 0x00}, kNoMeasurementKey},
      {{0x24, 0x03, 0x15, 0x10, 0x60, 0x00}, kNoMeasurementKey},
      {{0x24, 0x03, 0x15, 0x10, 0x30, 0x60}, kNoMeasurementKey},
      {{0x2A, 0x03, 0x15, 0x10, 0x30, 0x45}, kNoMeasurementKey},  // no BCD digit
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, kNoMeasurementKey},
  };
  for (const Case& c : cases) {
    StoredRecord record = ExampleRecord();
    // Bytes 12 to 17 hold the date and time; the rest of the record stays as it was, so they alone
    // decide the result.
    std::copy(c.bytes.begin(), c.bytes.end(), record.begin() + 12);
    EXPECT_EQ(MeasurementKey(record), c.key) << ToHex(c.bytes);
  }
}

// Parts left out of the text are filled with their lowest value for From and their highest for To,
// so 10:30 covers 10:30:00 to 10:30:59. Both date separators must be the same, and 1999 and 2100
// are refused because record keys run from 2000 to 2099.
TEST(DateBounds, TakeADateOrADateAndTimeBothEndsInclusive) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
  };
  const Case cases[] = {
      {"2024-03-15", 20240315000000, 20240315235959},
      {"2024-03-15T10:30", 20240315103000, 20240315103059},
      {"2024-03-15T10:30:45", 20240315103045, 20240315103045},
      {"2024-02-29", 20240229000000, 20240229235959},
      {"2023-02-29", std::nullopt, std::nullopt},
      {"2024-3-15", std::nullopt, std::nullopt},
      // As the history list shows its times.
      {"2024/03/15", 20240315000000, 20240315235959},
      {"2024/03/15 10:30:45", 20240315103045, 20240315103045},
      {"2024-03-15 10:30", 20240315103000, 20240315103059},
      {"2024/03-15", std::nullopt, std::nullopt},
      {"2024.03.15", std::nullopt, std::nullopt},
      {"2024/03/15_10:30", std::nullopt, std::nullopt},
      {"2024-03-15T10", std::nullopt, std::nullopt},
      {"2024-03-15T24:00", std::nullopt, std::nullopt},
      {"2024-03-15T10:30:", std::nullopt, std::nullopt},
      {"1999-12-31", std::nullopt, std::nullopt},
      {"2100-01-01", std::nullopt, std::nullopt},
      {"２０２４-03-15", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {" 2024-03-15", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDateBound(c.text, RangeEnd::From), c.from) << c.text;
    EXPECT_EQ(ParseDateBound(c.text, RangeEnd::To), c.to) << c.text;
  }
}

TEST(Grades, AreTheJdgRsltTexts) {
  EXPECT_EQ(ParseGrade("GOOD"), JudgeResult::Good);
  EXPECT_EQ(ParseGrade("HIGH"), JudgeResult::High);
  EXPECT_EQ(ParseGrade("LOW"), JudgeResult::Low);
  // The match is exact, case included.
  EXPECT_EQ(ParseGrade("good"), std::nullopt);
  EXPECT_EQ(ParseGrade("----"), std::nullopt);
  EXPECT_EQ(ParseGrade(""), std::nullopt);
}

}  // namespace
}  // namespace dz::test
