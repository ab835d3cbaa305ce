// Writes a workbook from cells given in hex, for the read-back checks in
// Python: workbook_sample_writer [--lang en] record|live|history CELLS OUT.XLSX
// [ROWS_PER_SHEET [STATS.CSV]] (--lang en: the sheets' names in English), where CELLS holds one row per line, cells
// separated by blanks, each cell its bytes in hex ("-" for an empty cell).
// "record" and "history" add the statistics sheet; STATS.CSV then receives
// the same statistics as the CSV lines of the statistics table, to compare.
// The program takes the user's locale first, as the windows do.
#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/kept_records.h"
#include "live/live_rows.h"
#include "records/record_columns.h"
#include "stats/record_stats.h"
#include "stats/stats_table.h"
#include "support/table_rows.h"
#include "text/language.h"
#include "workbook/workbook_file.h"

namespace {

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--lang") {
    dz::SetCurrentLanguage(dz::LanguageFromWord(argv[2]).value_or(dz::Language::Japanese));
    argc -= 2;
    argv += 2;
  }
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: workbook_sample_writer record|live|history CELLS OUT.XLSX [ROWS_PER_SHEET [STATS.CSV]]\n");
    return 2;
  }
  std::setlocale(LC_ALL, "");
  const std::string kind = argv[1];
  dz::WorkbookContent content;
  if (kind == "record") content.columns = dz::RecordColumns;
  else if (kind == "history") content.columns = dz::HistoryColumns;
  else content.columns = dz::LiveColumns;
  content.statistics = kind != "live";
  const auto source = dz::test::ReadHexCells(argv[2]);
  content.rows = &source;
  dz::WorkbookOptions options;
  if (argc >= 5) options.rowsPerSheet = std::stoul(argv[4]);
  if (argc == 6) {
    dz::RecordStatistics statistics;
    std::string scratch;
    for (std::size_t r = 0; r < source.RowCount(); ++r) {
      std::vector<std::string> row(dz::RecordColumns.size());
      for (std::size_t c = 0; c < row.size(); ++c) row[c] = std::string(source.Cell(r, c, scratch));
      statistics.Add(dz::FiguresOfRow(row));
    }
    std::string text;
    dz::AppendStatsCsv(text, statistics.groups());
    std::ofstream(argv[5], std::ios::binary) << text;
  }
  return dz::WriteWorkbookFile(argv[3], content, options) == dz::FileWriteStatus::Written ? 0 : 1;
}
