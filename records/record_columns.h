// The record table's thirteen columns, in the order FormatRecordRow fills
// them, and its rows as the CSV writer and the table model read them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "records/stored_record.h"
#include "table/list_table.h"

namespace dz {

inline constexpr std::array<ColumnSpec, 13> RecordColumns{{
    {48, "RecNo."},
    {52, "UnitNo."},
    {48, "Mass"},
    {48, "Width"},
    {48, "Span"},
    {56, "SelNo."},
    {105, "DateTime"},
    {72, "Tension(N)"},
    {64, "Freq(Hz)"},
    {48, "Lower"},
    {48, "Upper"},
    {56, "JdgType"},
    {56, "JdgRslt"},
}};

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
