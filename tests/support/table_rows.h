// A list held as plain texts, for the CSV tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "table/list_table.h"

namespace dz::test {

class TableRows final : public RowSource {
 public:
  TableRows() = default;
  TableRows(std::initializer_list<std::vector<std::string>> rows) : rows_(rows) {}
  static TableRows Of(std::vector<std::vector<std::string>> rows) {
    TableRows table;
    table.rows_ = std::move(rows);
    return table;
  }
  std::size_t RowCount() const override { return rows_.size(); }
  std::string_view Cell(std::size_t row, std::size_t column, std::string&) const override {
    if (row < rows_.size() && column < rows_[row].size()) return rows_[row][column];
    return {};
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace dz::test
