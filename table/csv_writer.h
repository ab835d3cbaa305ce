// Writing a list to a CSV file (the lines of csv_format.h) in the way of
// ReplacingFile: the old file stays whole unless the new one was written,
// flushed and closed without an error. Runs on the caller's thread; the
// rows must not change while it runs.
#pragma once

#include <filesystem>

#include "table/column_table.h"
#include "table/file_calls.h"
#include "table/replacing_file.h"
#include "table/row_source.h"
#include "text/messages.h"

namespace dz {

// The header holds the titles of all `columns`; each row its first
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
