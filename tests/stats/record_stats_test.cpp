// Record statistics: the groups, the graded quantity, the texts that are no
// number, the limits that are not set, the record time, and the CSV lines.
#include "stats/record_stats.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/stored_record.h"
#include "sim/demo_data.h"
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

// A stored record counts exactly as its row of the record table does:
// demo records, and records of bytes drawn at random (every code of the
// nibble texts, blanks, ends, both judgement nibbles, signed SelNo.).
TEST(RecordStatistics, AStoredRecordCountsAsItsRowDoes) {
  std::vector<StoredRecord> records =
      MakeDemoRecords(300, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 5);
  std::mt19937 random(23);
  for (int i = 0; i < 3000; ++i) {
    StoredRecord r{};
    for (auto& byte : r) byte = static_cast<std::uint8_t>(random());
    // Few distinct groups, so that groups hold many records.
    r[2] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random() % 3);
    for (std::size_t at : {record_field::kLowerText, record_field::kUpperText}) {
      r[at] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0x10 : 0xBA);
      r[at + 1] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0x0F : 0xCA);
      r[at + 2] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0x0A : 0xA5);
    }
    records.push_back(r);
  }
  RecordStatistics fromBytes;
  RecordStatistics fromTexts;
  for (const StoredRecord& record : records) {
    const RecordRow row = FormatRecordRow(record);
    ASSERT_EQ(fromBytes.Add(record), fromTexts.Add(FiguresOfRow(row)));
  }
  ASSERT_EQ(fromBytes.groups().size(), fromTexts.groups().size());
  EXPECT_GT(fromBytes.groups().size(), 10u);
  for (std::size_t g = 0; g < fromBytes.groups().size(); ++g) {
    const RecordGroup& a = fromBytes.groups()[g];
    const RecordGroup& b = fromTexts.groups()[g];
    EXPECT_EQ(StatsRowTexts(a, "-"), StatsRowTexts(b, "-")) << g;
    EXPECT_EQ(a.values.mean(), b.values.mean()) << g;
    EXPECT_EQ(a.values.SampleSd(), b.values.SampleSd()) << g;
    EXPECT_EQ(a.sum.units(), b.sum.units()) << g;
  }

  // The two ways may be mixed, and Clear forgets both.
  fromBytes.Clear();
  EXPECT_EQ(fromBytes.Add(records[0]), 0u);
  EXPECT_EQ(fromBytes.Add(FiguresOfRow(FormatRecordRow(records[0]))), 0u);
  EXPECT_EQ(fromBytes.groups()[0].values.count(), 2u);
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

// A double is printed as a spreadsheet shows it: its fifteen significant
// digits, rounded half away from zero.
TEST(StatsTable, FixedThreeDecimalsRoundHalfAwayFromZeroAndNeverShowMinusZero) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.000"},        {-0.0, "0.000"},          {-0.0004, "0.000"},        {136.66666666, "136.667"},
      {0.0005, "0.001"},     {2.5, "2.500"},           {-1.2345, "-1.235"},       {1e9 + 10, "1000000010.000"},
      {0.12345678, "0.123"}, {99999.9, "99999.900"},   {0.0625, "0.063"},         {-0.0625, "-0.063"},
      {1.0005, "1.001"},     {2.6745, "2.675"},        {124.28749999999997, "124.288"},
      {9.9995, "10.000"},    {-9.9995, "-10.000"},     {999.9995, "1000.000"},    {0.00049999, "0.000"},
      {-0.0005, "-0.001"},   {1e20, "100000000000000000000.000"},               {1.23456789e-7, "0.000"},
      {124.2874999999, "124.287"},  // a figure truly below the tie stays below
  };
  for (const auto& [value, text] : cases) {
    std::string out;
    AppendFixed3(out, value);
    EXPECT_EQ(out, text) << value;
  }
  std::string nothing;
  AppendFixed3(nothing, std::numeric_limits<double>::infinity());
  EXPECT_EQ(nothing, "");
}

// The mean is exact: the values are summed as integers and the printed
// figure rounded half away from zero from the exact fraction, where a sum
// in double falls just below the tie.
TEST(StatsTable, TheMeanIsExactAndRoundsItsTiesAwayFromZero) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> values;  // how many of each text
    const char* mean;
    double exactMean;
  };
  const Case cases[] = {
      {"fifteen 124.3 and one 124.1: 124.2875", {{15, "124.3"}, {1, "124.1"}}, "124.288", 124.2875},
      {"29 x 124.3 and 11 x 124.2: 124.2725", {{29, "124.3"}, {11, "124.2"}}, "124.273", 124.2725},
      {"below the tie", {{1, "124.3"}, {2, "124.2"}}, "124.233", 3727000.0 / 30000.0},
      {"one value", {{1, "056.7"}}, "56.700", 56.7},
      {"the largest texts", {{3, "99999"}, {1, "9999.9"}}, "77499.225", 77499.225},
      {"a blank and a point in the texts", {{1, "  120"}, {1, "121."}, {1, ".5"}, {1, "0.1234"}}, "60.406",
       60.40585},
      {"negative: away from zero", {{1, "-0.001"}, {1, "0"}}, "-0.001", -0.0005},
      {"rounds to zero: no minus sign", {{1, "-0.0004"}, {1, "0"}}, "0.000", -0.0002},
  };
  for (const Case& c : cases) {
    RecordStatistics stats;
    for (const auto& [times, text] : c.values) {
      for (int i = 0; i < times; ++i) Add(stats, {.tension = text});
    }
    ASSERT_EQ(stats.groups().size(), 1u) << c.name;
    const RecordGroup& group = stats.groups()[0];
    EXPECT_TRUE(group.sum.exact()) << c.name;
    EXPECT_EQ(StatsRowTexts(group, "")[5], c.mean) << c.name;
    EXPECT_EQ(group.mean(), c.exactMean) << c.name;  // the nearest double to the exact mean
  }

  // A number that is no exact decimal of four places (an exponent, five
  // decimals): the mean falls back to the running one in double.
  RecordStatistics stats;
  Add(stats, {.tension = "1e3"});
  Add(stats, {.tension = "1000.00001"});
  const RecordGroup& group = stats.groups()[0];
  EXPECT_FALSE(group.sum.exact());
  EXPECT_EQ(group.sum.count(), 2u);
  EXPECT_EQ(StatsRowTexts(group, "")[5], "1000.000");
}

// Cp and Cpk use the exact mean; their printed figures round like the others.
TEST(StatsTable, CapabilityUsesTheExactMean) {
  RecordStatistics stats;
  for (int i = 0; i < 15; ++i) Add(stats, {.tension = "124.3", .lower = "124.0", .upper = "124.5"});
  Add(stats, {.tension = "124.1", .lower = "124.0", .upper = "124.5"});
  const RecordGroup& group = stats.groups()[0];
  const double sd = *group.values.SampleSd();
  const auto texts = StatsRowTexts(group, "");
  std::string cp, cpk;
  AppendFixed3(cp, 0.5 / (6 * sd));
  AppendFixed3(cpk, (124.5 - 124.2875) / (3 * sd));
  EXPECT_EQ(texts[12], cp);
  EXPECT_EQ(texts[13], cpk);
}

TEST(DecimalUnits, AreReadFromPlainDecimalsOfUpToFourPlaces) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"124.3", 1243000},   {"  120", 1200000},  {"056.7", 567000},  {"99999", 999990000}, {".5", 5000},
      {"5.", 50000},        {"0.1234", 1234},    {"-1.5", -15000},   {"+2", 20000},        {" 7 ", 70000},
      {"0.12345", std::nullopt}, {"1e3", std::nullopt}, {".", std::nullopt},  {"", std::nullopt},
      {"1.2.3", std::nullopt},   {"12 3", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt},
      {"99999999999999", 999999999999990000}, {"999999999999999", std::nullopt},
  };
  for (const auto& [text, units] : cases) EXPECT_EQ(ReadDecimalUnits(text), units) << '"' << text << '"';

  DecimalSum sum;
  EXPECT_EQ(sum.Mean(), std::nullopt);
  sum.Add(std::numeric_limits<std::int64_t>::max());
  sum.Add(1);  // would overflow: no longer exact
  EXPECT_FALSE(sum.exact());
  EXPECT_EQ(sum.count(), 2u);
  EXPECT_EQ(sum.Mean(), std::nullopt);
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
