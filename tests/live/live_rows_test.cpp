/*
 * Fills LiveRowStore with packets built from raw bytes and checks what comes back as cell texts,
 * grades and CSV lines. A packet's first five bytes give the tension text and the next five the
 * second value, while the row number follows from the row's position. The CSV test builds the
 * expected bytes cell by cell with AppendCsvRow and holds the output of WriteCsvFile against them.
 */
#include "live/live_rows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "table/csv_file.h"

namespace dz {
namespace {

LivePacket PacketOf(std::string_view bytes) {
  return LivePacket(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(LiveRowStore, RowsHoldTheTextsAsReceivedTheGradeAndTheirNumber) {
  LiveRowStore rows;
  rows.Append(PacketOf("12.3456.78"), LiveGrade::Good);
  rows.Append(PacketOf("7.5"), LiveGrade::None);
  // Without the length of 10 the view would end at the NUL after three bytes. The first five bytes
  // are 82 50 20 00 78: the text stops at the NUL, so the x never shows, and the other five give
  // the second value.
  rows.Append(PacketOf(std::string_view("\x82\x50 \0" "x 1,5\"", 10)), LiveGrade::High);
  ASSERT_EQ(rows.size(), 3u);

  const char* expected[3][4] = {
      {"1", "12.34", "56.78", "GOOD"},
      {"2", "7.5", "", "----"},
      {"3", "\x82\x50 ", " 1,5\"", "HIGH"},
  };
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < LiveColumns.size(); ++c) {
      EXPECT_EQ(rows.CellText(r, c), expected[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(rows.Grade(0), LiveGrade::Good);
  EXPECT_EQ(rows.CellText(3, 0), "");  // past the last row
  EXPECT_EQ(rows.CellText(0, 4), "");  // past the last column

  std::string line;
  AppendCsvRow(line, rows, 2, LiveColumns.size());
  // The comma and the quote in the second value put its cell in quotes, with the inner quote
  // doubled. A comma follows the last cell too.
  EXPECT_EQ(line, "3,\x82\x50 ,\" 1,5\"\"\",HIGH,\r\n");
}

TEST(LiveRowStore, ItsCsvFileHoldsTheLinesOfItsCells) {
  // Rows across blocks, with texts that need quotes, bytes of code page 932
  // and every grade: the file's own way of writing the rows gives the same
  // bytes as the cells one by one.
  LiveRowStore rows;
  const std::string_view packets[] = {"12.3456.78", "7.5", std::string_view("\x82\x50 \0" "x 1,5\"", 10),
                                      "\"a\"\r\n\n9", "\xB1\xB2", ""};
  const LiveGrade grades[] = {LiveGrade::Good, LiveGrade::Low, LiveGrade::High, LiveGrade::None};
  for (std::size_t i = 0; i < 40000; ++i) {
    const std::string_view bytes = packets[i % std::size(packets)];
    // Packets and grades repeat together every 12 rows. The empty entry is sent as "1", so the
    // store gets no empty packet here.
    rows.Append(bytes.empty() ? PacketOf("1") : PacketOf(bytes), grades[i % std::size(grades)]);
  }
  std::string expected;
  AppendCsvHeader(expected, LiveColumns);
  for (std::size_t row = 0; row < rows.size(); ++row) AppendCsvRow(expected, rows, row, LiveColumns.size());

  const auto target = std::filesystem::temp_directory_path() / ("dz-live-rows-" + std::to_string(::getpid()) + ".csv");
  const auto written = [&](ColumnTable columns) {
    EXPECT_EQ(WriteCsvFile(target, columns, rows), FileWriteStatus::Written);
    std::string bytes;
    {
      std::ifstream in(target, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }  // closed before the remove: Windows removes no open file
    std::filesystem::remove(target);
    return bytes;
  };
  const std::string all = written(LiveColumns);
  EXPECT_EQ(all.size(), expected.size());
  // Compared as a bool, so a mismatch does not print two texts of 40000 lines.
  EXPECT_TRUE(all == expected) << "the file differs from the lines of the cells";

  // A first part of the columns is written the same way.
  const ColumnTable two = ColumnTable(LiveColumns).first(2);
  expected.clear();
  AppendCsvHeader(expected, two);
  for (std::size_t row = 0; row < rows.size(); ++row) AppendCsvRow(expected, rows, row, two.size());
  EXPECT_TRUE(written(two) == expected);
  // A fixed text, because the comparisons before it would miss an error that both ways of writing
  // share.
  EXPECT_TRUE(expected.starts_with("No.,Tension(N),\r\n1,12.34,\r\n2,7.5,\r\n3,\x82\x50 ,\r\n"));
}

TEST(LiveRowStore, ClearingRestartsTheNumberingAtOne) {
  LiveRowStore rows;
  for (int i = 0; i < 5; ++i) rows.Append(PacketOf("1.0  2.0"), LiveGrade::None);
  rows.Clear();
  EXPECT_TRUE(rows.empty());
  // Clearing gives the memory back, not just the rows.
  EXPECT_EQ(rows.BytesAllocated(), 0u);
  rows.Append(PacketOf("3.0  4.0"), LiveGrade::Low);
  EXPECT_EQ(rows.CellText(0, LiveRowStore::kNumber), "1");
  EXPECT_EQ(rows.TensionText(0), "3.0  ");
}

TEST(LiveRowStore, ManyRowsAcrossBlocksStayInOrder) {
  LiveRowStore rows;
  constexpr int kRows = 100000;
  for (int i = 0; i < kRows; ++i) {
    // Row i holds its own index as text, so a row out of place shows: row 16384 has the number
    // 16385 and the tension text 16384.
    const std::string digits = std::to_string(i % 100000);
    rows.Append(PacketOf(digits), static_cast<LiveGrade>(i % 4));
  }
  ASSERT_EQ(rows.RowCount(), static_cast<std::size_t>(kRows));
  for (int i : {0, 16383, 16384, 16385, 65535, kRows - 1}) {
    EXPECT_EQ(rows.CellText(static_cast<std::size_t>(i), 0), std::to_string(i + 1));
    EXPECT_EQ(rows.TensionText(static_cast<std::size_t>(i)), std::to_string(i).substr(0, 5));
    EXPECT_EQ(rows.Grade(static_cast<std::size_t>(i)), static_cast<LiveGrade>(i % 4));
  }
  EXPECT_LE(rows.BytesAllocated(), static_cast<std::size_t>(kRows) * 11 + 16384 * 11);
}

}  // namespace
}  // namespace dz
