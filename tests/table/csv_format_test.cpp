/*
 * Checks the CSV text alone, in memory and without a file. The header comes from a column table
 * and the rows from a row source, joined only by the number of columns. Every expected text is
 * written out by hand, so a change in commas, quotes or line ends fails here first.
 */
#include "table/csv_format.h"

#include <gtest/gtest.h>

#include <array>

#include "records/record_columns.h"
#include "records/stored_record.h"
#include "support/table_rows.h"

namespace dz {
namespace {

constexpr std::array<ColumnSpec, 4> kFourColumns{{{42, "No."}, {120, "A"}, {120, "B"}, {60, "C"}}};

std::string Lines(ColumnTable columns, const RowSource& rows) {
  std::string out;
  AppendCsvHeader(out, columns);
  // One line for each row after the header, so an empty list gives the header line alone.
  for (std::size_t i = 0; i < rows.RowCount(); ++i) AppendCsvRow(out, rows, i, columns.size());
  return out;
}

TEST(CsvFormat, OneRowGivesExactlyTwoLinesEndingInACommaAndCrLf) {
  const test::TableRows rows({{"1", "12.34", "56.78", "GOOD"}});
  EXPECT_EQ(Lines(kFourColumns, rows), "No.,A,B,C,\r\n1,12.34,56.78,GOOD,\r\n");
}

TEST(CsvFormat, TheRecordTableLineOfTheWorkedExample) {
  const RecordRow row{"1", "007", "012.3", "050.0", "0600", "05", "24/03/15 10:30:45",
                      "123.4", "056.7", "100.0", "150", "N ", "GOOD"};
  const RecordRowSource rows(std::span(&row, 1));
  // Values pass as text, leading zeros included: 007 stays 007.
  EXPECT_EQ(Lines(RecordColumns, rows),
            "RecNo.,UnitNo.,Mass,Width,Span,SelNo.,DateTime,Tension(N),Freq(Hz),Lower,Upper,"
            "JdgType,JdgRslt,\r\n"
            "1,007,012.3,050.0,0600,05,24/03/15 10:30:45,123.4,056.7,100.0,150,N ,GOOD,\r\n");
}

TEST(CsvFormat, CellsAreWrittenAsHeldOrQuotedWhenTheyWouldShiftFields) {
  const struct {
    std::string cell;
    std::string field;
  } cases[] = {
      {"", ","},
      {" 12 ", " 12 ,"},                       // no trimming
      {"\x82\x50", "\x82\x50,"},               // code page 932 bytes as they are
      {"a;b\tc'", "a;b\tc',"},
      {"1,5", "\"1,5\","},
      {"say \"hi\"", "\"say \"\"hi\"\"\","},
      {"\"", "\"\"\"\","},
      {"two\r\nlines", "\"two\r\nlines\","},
      {"cr\r", "\"cr\r\","},
      {"lf\n", "\"lf\n\","},
  };
  // Doubling inner quotes lets a reader tell them from the closing one: `say "hi"` has two and
  // comes out with six, the outer pair included.
  for (const auto& c : cases) {
    std::string direct;
    AppendCsvField(direct, c.cell);
    EXPECT_EQ(direct, c.field) << c.cell;
    std::string line;
    const test::TableRows row{{c.cell}};
    AppendCsvRow(line, row, 0, 1);
    EXPECT_EQ(line, c.field + "\r\n") << c.cell;
  }
}

TEST(CsvFormat, UnsetColumnsGiveOneCommaEach) {
  // A row whose fill stopped after its second text.
  const test::TableRows rows({{"1", "007"}});
  std::string line;
  // The column count, not the row's length, sets the number of fields: 13 commas for a row of two
  // cells.
  AppendCsvRow(line, rows, 0, RecordColumns.size());
  EXPECT_EQ(line, "1,007,,,,,,,,,,,,\r\n");
}

TEST(CsvFormat, TheHeaderComesFromTheColumnTableAlone) {
  std::string expected;
  AppendCsvHeader(expected, kFourColumns);
  EXPECT_EQ(expected, "No.,A,B,C,\r\n");
  for (const test::TableRows& rows :
       {test::TableRows(), test::TableRows({{"x,y", "\"", "\r\n"}}), test::TableRows({{"1"}, {"2"}})}) {
    // Cuts the text to the header's length, so the rows after it play no part.
    EXPECT_EQ(Lines(kFourColumns, rows).substr(0, expected.size()), expected);
  }
}

}  // namespace
}  // namespace dz
