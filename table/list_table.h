// A list as the windows show it and the CSV writer reads it: its column
// table (the columns and the header line of its CSV file) and its rows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace dz {

class CsvRowWriter;  // table/csv_file.h

// A column table: an ordered list of columns, each a width and a title.
struct ColumnSpec {
  int width;  // pixels
  std::string_view title;
};

using ColumnTable = std::span<const ColumnSpec>;

// The rows of a list as the CSV writer and a table model read them: the
// record table and the live list both offer their cells through this, so
// neither is copied to be written.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual std::size_t RowCount() const = 0;
  // The bytes of one cell as the list holds them: a view of the list's own
  // bytes, or of `scratch` where the text is made on demand (and valid
  // until `scratch` changes). Empty for a cell the row has no text for, or
  // a row or column past the last.
  virtual std::string_view Cell(std::size_t row, std::size_t column, std::string& scratch) const = 0;

  // Gives the CSV writer the first `columnCount` cells of a row, one field
  // each, exactly as Cell has them. This one asks Cell for each; a list of
  // a million rows may give its cells more cheaply.
  virtual void WriteCsvRow(CsvRowWriter& out, std::size_t row, std::size_t columnCount) const;
};

}  // namespace dz
