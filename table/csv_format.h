// The lines of a CSV file of a list: the header from the column table's
// titles, then one line per row from the top down. Every field is followed
// by a comma, the last one too, and every line ends with CR LF on every
// platform. The bytes are those of the cells as held (no byte order mark,
// no trimming); only a cell holding a comma, a double quote, a CR or an LF
// is put in double quotes with its inner quotes doubled (RFC 4180), so that
// no field shifts. Texts of the record table never need quoting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "table/column_table.h"
#include "table/row_source.h"

namespace dz {

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Appends `text` and its comma, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view text);

// Appends the header line: the titles of all `columns` in order.
void AppendCsvHeader(std::string& out, ColumnTable columns);

// Appends the line of one row: its first `columnCount` cells.
void AppendCsvRow(std::string& out, const RowSource& rows, std::size_t row,
                  std::size_t columnCount);

}  // namespace dz
