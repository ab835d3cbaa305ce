// What a list's texts become in a workbook: the cases a terminal's texts
// and the statistics table can give.
#include "workbook/workbook_cells.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(WorkbookCells, ColumnsHaveTheirKindByTitle) {
  const struct {
    std::string_view title;
    CellKind kind;
  } cases[] = {
      {"RecNo.", CellKind::Integer},  {"Span", CellKind::Decimal},     {"DateTime", CellKind::DateTime},
      {"取得日時", CellKind::DateTime}, {"JdgType", CellKind::Text},    {"JdgRslt", CellKind::Grade},
      {"Judge", CellKind::Grade},     {"No.", CellKind::Integer},      {"n", CellKind::Integer},
      {"Cpk", CellKind::Decimal},     {"mean", CellKind::Decimal},     {"anything", CellKind::Text},
  };
  for (const auto& c : cases) EXPECT_EQ(CellKindOf(c.title), c.kind) << c.title;
}

TEST(WorkbookCells, NumbersKeepTheTextsDecimalsAndOtherTextsStayText) {
  const struct {
    std::string_view text;
    CellKind kind;
    std::optional<double> value;
    int decimals;
  } cases[] = {
      {"012.3", CellKind::Decimal, 12.3, 1},
      {"0600", CellKind::Decimal, 600, 0},
      {"150", CellKind::Decimal, 150, 0},
      {" 12.3 ", CellKind::Decimal, 12.3, 1},       // blanks at the ends, as the statistics read it
      {"-001.5", CellKind::Decimal, -1.5, 1},
      {"124.288", CellKind::Decimal, 124.288, 3},   // the statistics' figures
      {"12.", CellKind::Decimal, 12, 0},
      {".5", CellKind::Decimal, 0.5, 1},
      {"007", CellKind::Integer, 7, 0},
      {"-1", CellKind::Integer, -1, 0},
      {"12.3", CellKind::Integer, std::nullopt, 0},  // no point in a whole number
      {"", CellKind::Decimal, std::nullopt, 0},
      {"   ", CellKind::Decimal, std::nullopt, 0},
      {"----", CellKind::Decimal, std::nullopt, 0},
      {"12 3", CellKind::Decimal, std::nullopt, 0},
      {"1.2.3", CellKind::Decimal, std::nullopt, 0},
      {"-", CellKind::Decimal, std::nullopt, 0},
      {".", CellKind::Decimal, std::nullopt, 0},
      {"1e3", CellKind::Decimal, std::nullopt, 0},   // never a terminal's text: kept as written
      {"\xb1", CellKind::Decimal, std::nullopt, 0},
      {"123456789012345", CellKind::Integer, 123456789012345.0, 0},
      {"1234567890123456", CellKind::Integer, std::nullopt, 0},  // more digits than a spreadsheet keeps
      {"12.3", CellKind::Text, std::nullopt, 0},
      {"12", CellKind::DateTime, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const std::optional<NumberCell> number = ReadNumberCell(c.text, c.kind);
    ASSERT_EQ(number.has_value(), c.value.has_value());
    if (!number) continue;
    EXPECT_EQ(number->value, *c.value);  // exactly the double nearest the text
    EXPECT_EQ(number->decimals, c.decimals);
  }
}

TEST(WorkbookCells, DatesOfTheTerminalAndOfTheDownloadAreRealMomentsOrStayText) {
  const struct {
    std::string_view text;
    std::optional<DateTimeCell> moment;
  } cases[] = {
      {"24/03/15 10:30:45", DateTimeCell{2024, 3, 15, 10, 30, 45}},
      {"00/01/01 00:00:00", DateTimeCell{2000, 1, 1, 0, 0, 0}},
      {"99/12/31 23:59:59", DateTimeCell{2099, 12, 31, 23, 59, 59}},
      {"24/02/29 12:00:00", DateTimeCell{2024, 2, 29, 12, 0, 0}},
      {"2026/12/17 01:02:03", DateTimeCell{2026, 12, 17, 1, 2, 3}},
      {"23/02/29 12:00:00", std::nullopt},  // not a leap year
      {"24/13/01 12:00:00", std::nullopt},
      {"24/00/01 12:00:00", std::nullopt},
      {"24/03/15 24:00:00", std::nullopt},
      {"24/03/15 10:60:00", std::nullopt},
      {"24/03/15 10:30:60", std::nullopt},
      {"A4/03/15 10:30:45", std::nullopt},  // a BCD byte that is no digit
      {"24-03-15 10:30:45", std::nullopt},
      {"24/03/15 10:30:4", std::nullopt},
      {"", std::nullopt},
      {"1899/12/31 00:00:00", std::nullopt},  // before a spreadsheet's first day
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDateTimeCell(c.text), c.moment) << c.text;
}

TEST(WorkbookCells, WideCharactersCountTwoColumnsAndHalfWidthKatakanaOne) {
  EXPECT_EQ(DisplayWidth("RecNo."), 6u);
  EXPECT_EQ(DisplayWidth("取得日時"), 8u);
  EXPECT_EQ(DisplayWidth("ｱｲ"), 2u);
  EXPECT_EQ(DisplayWidth(""), 0u);
}

}  // namespace
}  // namespace dz
