// An Excel workbook (.xlsx) of a list, written with libxlsxwriter.
//
// Sheet "測定データ": the column titles, then one row per list row from the
// top down, each cell typed by its column (workbook_cells.h): numbers as
// numbers showing the text's decimals, dates as date-time cells
// (yyyy/mm/dd hh:mm:ss), the grade in its colour, every other text decoded
// from code page 932. The title row stays in view (frozen) and carries an
// autofilter; each column is as wide as its widest text. Rows beyond what
// a sheet holds go on "測定データ (2)", "測定データ (3)" and so on, each with
// the titles again.
//
// Sheet "統計", when asked for: the statistics of the rows (their first
// thirteen cells read as the record table's), with the very texts of
// StatsRowTexts turned into numbers, so the sheet shows what the
// statistics window and `history --stats` show.
//
// Written in libxlsxwriter's constant-memory mode, so memory does not grow
// with the rows: it writes the workbook into a private folder under the
// system's temporary folder, and the finished file is copied to the target
// in the way of ReplacingFile: the old file stays whole unless the new one
// was written completely.
#pragma once

#include <cstddef>
#include <filesystem>

#include "table/file_calls.h"
#include "table/list_table.h"
#include "table/replacing_file.h"
#include "text/messages.h"

namespace dz {

// Rows a sheet holds below its title row.
inline constexpr std::size_t kSheetRowLimit = 1'048'575;

struct WorkbookContent {
  ColumnTable columns;          // the data sheets' columns; each row gives columns.size() cells
  const RowSource* rows = nullptr;
  bool statistics = false;      // add "統計" (the rows' first cells in RecordColumns' order)
};

struct WorkbookOptions {
  std::size_t rowsPerSheet = kSheetRowLimit;  // smaller in tests
};

FileWriteStatus WriteWorkbookFile(const std::filesystem::path& target, const WorkbookContent& content,
                                  const WorkbookOptions& options = {});
FileWriteStatus WriteWorkbookFile(const std::filesystem::path& target, const WorkbookContent& content,
                                  FileCalls& calls, const WorkbookOptions& options = {});

// The message a window shows for the outcome: none when written,
// "xlsxファイルが作成できません" when the file could not be created, and
// "xlsxファイルの書き込みに失敗しました" when writing failed.
const Message* WorkbookWriteMessage(FileWriteStatus status);

// Whether a chosen file name asks for a workbook: it ends in ".xlsx" (in
// any case). Every other name is written as CSV.
bool NamesWorkbook(const std::filesystem::path& path);

}  // namespace dz
