/*
 * Builds CSV text at the end of the caller's string, quoting a field only when it holds a comma, a
 * quote, CR or LF. Header and rows alike put a comma after each field, the last included, so both
 * keep the same number of separators.
 */
#include "records/csv_format.h"

namespace dz {
namespace {

constexpr std::string_view kNeedsQuotes = ",\"\r\n";

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    // A quote inside the text is doubled: a"b comes out as "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(kNeedsQuotes) == std::string_view::npos) {
    out += text;
  } else {
    AppendQuoted(out, text);
  }
  out.push_back(',');
}

void AppendCsvHeader(std::string& out, ColumnTable columns) {
  for (const ColumnSpec& column : columns) AppendCsvField(out, column.title);
  out += kCsvLineEnd;
}

void AppendCsvRow(std::string& out, const RowSource& rows, std::size_t row,
                  std::size_t columnCount) {
  for (std::size_t column = 0; column < columnCount; ++column) {
    // The cell goes straight into the output; the rare one that needs
    // quotes is taken out again and written quoted.
    const std::size_t start = out.size();
    rows.AppendCell(row, column, out);
    if (std::string_view(out).substr(start).find_first_of(kNeedsQuotes) != std::string_view::npos) {
      // Copied first, because resize cuts these bytes off the string that AppendQuoted then writes
      // to.
      const std::string cell = out.substr(start);
      out.resize(start);
      AppendQuoted(out, cell);
    }
    out.push_back(',');
  }
  out += kCsvLineEnd;
}

}  // namespace dz
