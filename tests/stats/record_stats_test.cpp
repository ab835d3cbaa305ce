// Record statistics: the groups, the graded quantity, the texts that are no
// number, the limits that are not set, the record time, and the CSV lines.
#include "stats/record_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/stored_record.h"
#include "stats/stats_table.h"

namespace dz {
namespace {

struct Texts {
  const char* sel = "05";
  const char* dateTime = "24/03/15 10:30:45";
  const char* tension = "120.0";
  const char* frequency = "050.0";
  const char* lower = "100.0";
  const char* upper = "150";
  const char* type = "N ";
  const char* result = "GOOD";
};

// A row of the record table with these texts (the other columns filled as
// a download fills them).
std::vector<std::string> Row(const Texts& t) {
  return {"1", "003", "012.3", "050.0", "0600", t.sel, t.dateTime, t.tension, t.frequency,
          t.lower, t.upper, t.type, t.result};
}

std::size_t Add(RecordStatistics& stats, const Texts& t) {
  const std::vector<std::string> row = Row(t);
  return stats.Add(FiguresOfRow(row));
}

TEST(RecordFigures, ComeFromTheirColumnsOfTheRecordTable) {
  const std::vector<std::string> row = Row({.sel = "07", .tension = "1", .frequency = "2", .lower = "3",
                                            .upper = "4", .type = "Hz", .result = "LOW"});
  const RecordFigures f = FiguresOfRow(row);
  EXPECT_EQ(f.selectionNumber, "07");
  EXPECT_EQ(f.dateTime, "24/03/15 10:30:45");
  EXPECT_EQ(f.tension, "1");
  EXPECT_EQ(f.frequency, "2");
  EXPECT_EQ(f.lower, "3");
  EXPECT_EQ(f.upper, "4");
  EXPECT_EQ(f.judgementType, "Hz");
  EXPECT_EQ(f.judgementResult, "LOW");

  // A row from a real record gives the same as its texts.
  StoredRecord record{0x00, 0x01, 0x05, 0x07, 0x00, 0x00, 0x00, 0x7B, 0x01, 0xF4, 0x02,
                      0x58, 0x24, 0x03, 0x15, 0x10, 0x30, 0x45, 0x12, 0x3F, 0x4A, 0x05,
                      0x6F, 0x70, 0x10, 0x0F, 0x0A, 0x15, 0x0A, 0x00, 0x11, 0x00};
  const RecordRow texts = FormatRecordRow(record);
  const RecordFigures g = FiguresOfRow(texts);
  EXPECT_EQ(g.tension, "123.4");
  EXPECT_EQ(g.judgementType, "N ");
  EXPECT_EQ(*GradedValue(g), 123.4);

  const std::vector<std::string> shortRow{"1", "2"};
  EXPECT_EQ(FiguresOfRow(shortRow).judgementResult, "");
}

TEST(RecordFigures, ANumberIsTheWholeTrimmedText) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12.3", 12.3}, {"  120", 120.0}, {"056.7", 56.7}, {"99999", 99999.0}, {"1e3", 1000.0},
      {"", std::nullopt}, {"     ", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt},
      {"12 3", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1e999", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ReadFigure(text), expected) << '"' << text << '"';
  }
  // A limit that is empty, no number or 0 is not set.
  for (const char* unset : {"", "   ", "0", "000.0", "0.", "x"}) EXPECT_FALSE(ReadLimit(unset)) << unset;
  EXPECT_EQ(ReadLimit("100.0"), 100.0);
}

TEST(RecordFigures, TheRecordTimeIsARealDate) {
  const auto time = ReadRecordTime("24/03/15 10:30:45");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->year, 2024);
  EXPECT_EQ(time->month, 3);
  EXPECT_EQ(time->day, 15);
  EXPECT_EQ(time->hour, 10);
  EXPECT_EQ(time->minute, 30);
  EXPECT_EQ(time->second, 45);
  EXPECT_TRUE(ReadRecordTime("24/02/29 23:59:59"));  // a leap day
  EXPECT_TRUE(ReadRecordTime("00/01/01 00:00:00"));
  for (const char* bad : {"23/02/29 00:00:00", "24/13/01 00:00:00", "24/00/10 00:00:00", "24/04/31 00:00:00",
                          "24/03/15 24:00:00", "24/03/15 10:60:00", "AB/03/15 10:30:45", "24-03-15 10:30:45",
                          "24/03/15 10:30:4", "24/03/15 10:30:450", ""}) {
    EXPECT_FALSE(ReadRecordTime(bad)) << bad;
  }
}

TEST(RecordStatistics, GroupsBySelNoJdgTypeAndLimitsInTheOrderOfFirstAppearance) {
  RecordStatistics stats;
  EXPECT_EQ(Add(stats, {.sel = "05"}), 0u);
  EXPECT_EQ(Add(stats, {.sel = "07"}), 1u);
  EXPECT_EQ(Add(stats, {.sel = "05", .upper = "140"}), 2u);  // other limits: another group
  EXPECT_EQ(Add(stats, {.sel = "05", .type = "Hz"}), 3u);
  EXPECT_EQ(Add(stats, {.sel = "05", .upper = "  150", .type = "N"}), 0u);  // the same texts, trimmed
  EXPECT_EQ(Add(stats, {.sel = "07"}), 1u);
  ASSERT_EQ(stats.groups().size(), 4u);
  const RecordGroup& first = stats.groups()[0];
  EXPECT_EQ(first.selectionNumber, "05");
  EXPECT_EQ(first.judgementType, "N");
  EXPECT_EQ(first.lower, "100.0");
  EXPECT_EQ(first.upper, "150");
  EXPECT_EQ(first.values.count(), 2u);
  EXPECT_EQ(first.limits.lower, 100.0);
  EXPECT_EQ(first.limits.upper, 150.0);
  EXPECT_FALSE(first.byFrequency);
  EXPECT_TRUE(stats.groups()[3].byFrequency);

  stats.Clear();
  EXPECT_TRUE(stats.groups().empty());
  EXPECT_EQ(Add(stats, {.sel = "07"}), 0u);
}

TEST(RecordStatistics, FiguresAreOfTheGradedQuantityAndGradesCountEvenWithoutANumber) {
  RecordStatistics stats;
  Add(stats, {.tension = "120.0", .frequency = "050.0", .result = "GOOD"});
  Add(stats, {.tension = "160.0", .frequency = "060.0", .result = "HIGH"});
  Add(stats, {.tension = "     ", .frequency = "070.0", .result = "LOW"});  // no number: grade only
  Add(stats, {.tension = "130.0", .frequency = "080.0", .result = "GOOD"});
  Add(stats, {.tension = "1.2.3", .frequency = "080.0", .result = "----"});
  const RecordGroup& byTension = stats.groups()[0];
  EXPECT_EQ(byTension.values.count(), 3u);
  EXPECT_NEAR(byTension.values.mean(), 410.0 / 3, 1e-12);
  EXPECT_EQ(byTension.values.min(), 120.0);
  EXPECT_EQ(byTension.values.max(), 160.0);
  EXPECT_EQ(byTension.good, 2u);
  EXPECT_EQ(byTension.high, 1u);
  EXPECT_EQ(byTension.low, 1u);

  Add(stats, {.tension = "999", .frequency = "056.7", .type = "Hz", .result = "GOOD"});
  Add(stats, {.tension = "999", .frequency = "057.7", .type = "Hz", .result = "GOOD"});
  const RecordGroup& byFrequency = stats.groups()[1];
  EXPECT_EQ(byFrequency.values.count(), 2u);
  EXPECT_NEAR(byFrequency.values.mean(), 57.2, 1e-12);
}

TEST(StatsTable, TextsUseThreeDecimalsAndThePlaceholderWhereAFigureHasNoValue) {
  RecordStatistics stats;
  Add(stats, {.tension = "120.0"});
  Add(stats, {.tension = "120.0"});
  Add(stats, {.sel = "07", .tension = "12.5", .lower = "", .upper = "0"});
  Add(stats, {.sel = "08", .tension = "   "});
  const std::string dash = "\xE2\x80\x94";  // an em dash
  using Row = std::array<std::string, 14>;
  EXPECT_EQ(StatsRowTexts(stats.groups()[0], dash),
            (Row{"05", "N", "100.0", "150", "2", "120.000", "0.000", "120.000", "120.000", "2", "0", "0",
                 dash, dash}));  // sd 0: no capability
  EXPECT_EQ(StatsRowTexts(stats.groups()[1], dash),
            (Row{"07", "N", "", "0", "1", "12.500", dash, "12.500", "12.500", "1", "0", "0", dash, dash}));
  EXPECT_EQ(StatsRowTexts(stats.groups()[2], dash),
            (Row{"08", "N", "100.0", "150", "0", dash, dash, dash, dash, "1", "0", "0", dash, dash}));
}

TEST(StatsTable, FixedThreeDecimalsRoundToNearestAndNeverShowMinusZero) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.000"},       {-0.0, "0.000"},      {-0.0004, "0.000"}, {136.66666666, "136.667"},
      {0.0005, "0.001"},    {2.5, "2.500"},       {-1.2345, "-1.234"}, {1e9 + 10, "1000000010.000"},
      {0.12345678, "0.123"}, {99999.9, "99999.900"},
  };
  for (const auto& [value, text] : cases) {
    std::string out;
    AppendFixed3(out, value);
    EXPECT_EQ(out, text) << value;
  }
}

TEST(StatsTable, TheCsvHasTheHeaderAndOneLinePerGroup) {
  RecordStatistics stats;
  Add(stats, {.tension = "120.0", .result = "GOOD"});
  Add(stats, {.tension = "160.0", .result = "HIGH"});
  Add(stats, {.tension = "  ", .result = "LOW"});
  Add(stats, {.sel = "07", .tension = "999", .frequency = "56.7", .lower = "", .upper = "0", .type = "Hz",
              .result = "----"});
  Add(stats, {.tension = "130.0", .result = "GOOD"});
  std::string csv;
  AppendStatsCsv(csv, stats.groups());
  EXPECT_EQ(csv,
            "SelNo.,JdgType,Lower,Upper,n,mean,sd,min,max,GOOD,HIGH,LOW,Cp,Cpk\r\n"
            "05,N,100.0,150,3,136.667,20.817,120.000,160.000,2,1,1,0.400,0.214\r\n"
            "07,Hz,,0,1,56.700,,56.700,56.700,0,0,0,,\r\n");
}

}  // namespace
}  // namespace dz
