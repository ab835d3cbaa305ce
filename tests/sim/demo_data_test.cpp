/*
 * Checks the generated demo data: calendar arithmetic in seconds since 2000, nibble texts, stored
 * records and live packets. Conversions are run there and back, and the records are read through
 * FormatRecordRow, so generator and formatter have to agree with each other.
 */
#include "sim/demo_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace dz {
namespace {

TEST(DemoData, CalendarRoundTripsAcrossLeapYearsAndCenturies) {
  // The step is a week plus 1 h 1 min 1 s, so the time of day shifts from sample to sample. The
  // range passes 2100, which has no leap day. LL keeps the product, about 6.3 billion, from
  // overflowing an int.
  for (std::int64_t s = 0; s < 200LL * 366 * 86400; s += 86400 * 7 + 3661) {
    const SystemTime t = FromSecondsSince2000(s);
    ASSERT_EQ(SecondsSince2000(t), s);
  }
  const SystemTime leap = FromSecondsSince2000(SecondsSince2000({2024, 2, 0, 28, 23, 59, 59, 0}) + 1);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  EXPECT_EQ(FromSecondsSince2000(0).dayOfWeek, 6) << "2000-01-01 was a Saturday";
}

TEST(DemoData, NibbleTextsRoundTrip) {
  for (const char* text : {"", "1", "12.5", "123.4", "  120", "99999"}) {
    const auto bytes = EncodeNibbleText(text);
    // Three bytes are six nibbles, room for the longest texts here, which have five characters.
    EXPECT_EQ(DecodeNibbleText(NibbleText(bytes.data(), 3)), text);
  }
}

TEST(DemoData, RecordsAreNumberedDatedInOrderAndGradedByTheirSettings) {
  const SystemTime last{2026, 12, 3, 16, 9, 30, 0, 0};
  const auto records = MakeDemoRecords(120, last, DemoJudgeSettings(), 1, 42);
  ASSERT_EQ(records.size(), 120u);
  std::string previous;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const RecordRow row = FormatRecordRow(records[i]);
    EXPECT_EQ(row[0], std::to_string(i + 1));
    EXPECT_EQ(row[1], "001");
    // The dates are written year first in fixed widths, so comparing the strings compares the
    // times; the empty previous lets the first row pass.
    EXPECT_GE(row[6], previous) << "dates ascend (same century)";
    previous = row[6];
    // The grade agrees with the tension text and the limits 100.0 .. 150.
    const double tension = std::atof(row[7].c_str());
    // A tension equal to a limit is GOOD: 100.0 is not below, 150.0 not above.
    const char* expected = tension < 100.0 ? "LOW" : tension > 150.0 ? "HIGH" : "GOOD";
    EXPECT_EQ(row[12], expected) << row[7];
    EXPECT_EQ(row[11], "N ");
    EXPECT_EQ(row[9], "100.0");
    EXPECT_EQ(row[10], "150");
  }
  EXPECT_EQ(FormatRecordRow(records.back())[6], "26/12/16 09:30:00");
}

TEST(DemoData, LivePacketsHoldTwoFiveCharacterNumbers) {
  std::mt19937 random(1);
  for (int i = 0; i < 50; ++i) {
    const Bytes packet = MakeDemoLivePacket(random);
    ASSERT_EQ(packet.size(), 10u);
    const std::string tension(packet.begin(), packet.begin() + 5);
    const std::string frequency(packet.begin() + 5, packet.end());
    EXPECT_GT(std::atof(tension.c_str()), 0.0) << tension;
    EXPECT_GT(std::atof(frequency.c_str()), 0.0) << frequency;
  }
}

TEST(DemoData, FiveCharacterFormatKeepsAsManyDecimalsAsFit) {
  struct Case { std::int32_t hundredths; const char* text; };
  // Digits that do not fit are cut, not rounded: 999999 is 9999.99 and gives 9999 behind a space.
  for (const Case c : {Case{5678, "56.78"}, {950, " 9.50"}, {12834, "128.3"}, {999999, " 9999"}}) {
    EXPECT_EQ(FormatFiveCharacters(c.hundredths), c.text);
  }
}

}  // namespace
}  // namespace dz
