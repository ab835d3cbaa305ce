// The rows of a list as the CSV writer and a table model read them: the
// record table and the live list both offer their cells through this, so
// neither is copied to be written.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "records/stored_record.h"

namespace dz {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual std::size_t RowCount() const = 0;
  // The bytes of one cell as the list holds them: a view of the list's own
  // bytes, or of `scratch` where the text is made on demand (and valid
  // until `scratch` changes). Empty for a cell the row has no text for, or
  // a row or column past the last.
  virtual std::string_view Cell(std::size_t row, std::size_t column, std::string& scratch) const = 0;
};

// The record table's rows held as their thirteen texts.
class RecordRowSource final : public RowSource {
 public:
  explicit RecordRowSource(std::span<const RecordRow> rows) : rows_(rows) {}
  std::size_t RowCount() const override { return rows_.size(); }
  std::string_view Cell(std::size_t row, std::size_t column, std::string&) const override {
    if (row < rows_.size() && column < rows_[row].size()) return rows_[row][column];
    return {};
  }

 private:
  std::span<const RecordRow> rows_;
};

}  // namespace dz
