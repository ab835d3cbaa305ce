/*
 * Checks the terminal that MakeDemoTerminal builds: its records, its clock and its live
 * measurement. The records are looked at as formatted rows and, for their order in time, through
 * TimeOf, which decodes the stored date bytes.
 */
#include "sim/terminal_choice.h"

#include <gtest/gtest.h>

#include "records/stored_record.h"
#include "sim/demo_data.h"

namespace dz {
namespace {

std::int64_t TimeOf(const StoredRecord& record) {
  auto bcd = [&](std::size_t k) {
    const std::uint8_t b = record[record_field::kDateTime + k];
    // Each nibble is one decimal digit: 0x24 is 2 * 10 + 4 = 24, which as the first byte makes the
    // year 2024.
    return (b >> 4) * 10 + (b & 0x0F);
  };
  const SystemTime t{static_cast<std::uint16_t>(2000 + bcd(0)), static_cast<std::uint16_t>(bcd(1)),
                     0, static_cast<std::uint16_t>(bcd(2)), static_cast<std::uint16_t>(bcd(3)),
                     static_cast<std::uint16_t>(bcd(4)), static_cast<std::uint16_t>(bcd(5)), 0};
  return SecondsSince2000(t);
}

TEST(DemoTerminal, HoldsNumberedRecordsInTimeOrderUpToItsClock) {
  const auto terminal = MakeDemoTerminal();
  const auto records = terminal->Records();
  ASSERT_EQ(records.size(), kDemoRecordCount);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(FormatRecordRow(records[i])[0], std::to_string(i + 1));
    if (i > 0) {
      // Strictly later: two records may not share a second.
      EXPECT_GT(TimeOf(records[i]), TimeOf(records[i - 1])) << i;
    }
  }
  EXPECT_LE(TimeOf(records.back()), SecondsSince2000(terminal->ClockSetting()));
}

TEST(DemoTerminal, GradesEveryRecordByTension) {
  for (const StoredRecord& record : MakeDemoTerminal()->Records()) {
    const RecordRow row = FormatRecordRow(record);
    EXPECT_EQ(row[11], "N ");
    // Four dashes are the text of a record without a grade.
    EXPECT_NE(row[12], "----");
  }
}

TEST(DemoTerminal, ReportsALiveMeasurementEveryHalfSecond) {
  const auto terminal = MakeDemoTerminal();
  EXPECT_TRUE(terminal->LiveEnabled());
  EXPECT_EQ(terminal->LiveIntervalMs(), 500u);
  EXPECT_TRUE(terminal->NextLivePacket());
}

}  // namespace
}  // namespace dz
