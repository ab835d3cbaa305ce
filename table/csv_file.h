// CSV files of a list.
//
// The lines: the header from the column table's titles, then one line per
// row from the top down. Every field is followed by a comma, the last one
// too, and every line ends with CR LF on every platform. The bytes are those
// of the cells as held (no byte order mark, no trimming); only a cell
// holding a comma, a double quote, a CR or an LF is put in double quotes
// with its inner quotes doubled (RFC 4180), so that no field shifts. Texts
// of the record table never need quoting.
//
// The file is written in the way of ReplacingFile: the old file stays whole
// unless the new one was written, flushed and closed without an error.
// Writing runs on the caller's thread; the rows must not change meanwhile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "table/file_calls.h"
#include "table/list_table.h"
#include "table/replacing_file.h"
#include "text/messages.h"

namespace dz {

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Appends `text` and its comma, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view text);

// Appends the header line: the titles of all `columns` in order.
void AppendCsvHeader(std::string& out, ColumnTable columns);

// Appends the line of one row: its first `columnCount` cells.
void AppendCsvRow(std::string& out, const RowSource& rows, std::size_t row,
                  std::size_t columnCount);

// Writes the file. The header holds the titles of all `columns`; each row its first
// columns.size() cells (pass a first part of a table for fewer).
FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows);
FileWriteStatus WriteCsvFile(const std::filesystem::path& target, ColumnTable columns,
                             const RowSource& rows, FileCalls& calls);

// The message a window shows for the outcome: none when written,
// "csvファイルが作成できません" when the file could not be created, and the
// write-error message when writing failed.
const Message* CsvWriteMessage(FileWriteStatus status);

}  // namespace dz
