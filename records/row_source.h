// The rows of a list as the CSV writer and a table model read them: the
// record table and the live list both offer their cells through this, so
// neither is copied to be written.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "records/stored_record.h"

namespace dz {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual std::size_t RowCount() const = 0;
  // Appends the bytes of one cell as the list holds them; a cell the row
  // has no text for (or a column past its last) appends nothing.
  virtual void AppendCell(std::size_t row, std::size_t column, std::string& out) const = 0;
};

// The record table's rows held as their thirteen texts.
class RecordRowSource final : public RowSource {
 public:
  explicit RecordRowSource(std::span<const RecordRow> rows) : rows_(rows) {}
  std::size_t RowCount() const override { return rows_.size(); }
  void AppendCell(std::size_t row, std::size_t column, std::string& out) const override {
    if (row < rows_.size() && column < rows_[row].size()) out += rows_[row][column];
  }

 private:
  std::span<const RecordRow> rows_;
};

}  // namespace dz
