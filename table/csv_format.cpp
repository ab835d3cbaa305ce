/*
 * Builds CSV lines at the end of a string the caller owns. Header titles and row cells alike go
 * through AppendField, which decides on quoting and adds the comma; the line end follows the last
 * field.
 */
#include "table/csv_format.h"

namespace dz {
namespace {

// Every byte that needs quoting lies below '-', so most bytes cost one test.
constexpr bool NeedsQuotes(std::string_view text) {
  for (char c : text) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and pass
    // the first test.
    if (static_cast<unsigned char>(c) < '-' && (c == ',' || c == '"' || c == '\r' || c == '\n')) {
      return true;
    }
  }
  return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    // An inner quote goes out twice: a"b becomes "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

inline void AppendField(std::string& out, std::string_view text) {
  if (NeedsQuotes(text)) {
    AppendQuoted(out, text);
  } else {
    out.append(text);
  }
  out.push_back(',');
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) { AppendField(out, text); }

void AppendCsvHeader(std::string& out, ColumnTable columns) {
  for (const ColumnSpec& column : columns) AppendCsvField(out, column.title);
  out.append(kCsvLineEnd);
}

void AppendCsvRow(std::string& out, const RowSource& rows, std::size_t row,
                  std::size_t columnCount) {
  std::string scratch;
  for (std::size_t column = 0; column < columnCount; ++column) {
    // The text may lie in scratch, so it is appended before the next Cell call reuses it.
    AppendField(out, rows.Cell(row, column, scratch));
  }
  out.append(kCsvLineEnd);
}

}  // namespace dz
