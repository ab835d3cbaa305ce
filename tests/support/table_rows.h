// A list held as plain texts, for the CSV and workbook tests.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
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

// Rows from a file of the sample writers: one row a line, each cell its
// bytes in hexadecimal, "-" for an empty cell, cells apart by blanks.
inline TableRows ReadHexCells(const std::string& path) {
  const auto bytesOf = [](const std::string& hex) {
    std::string bytes;
    if (hex == "-") return bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
  };
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream cells(line);
    std::vector<std::string> row;
    for (std::string hex; cells >> hex;) row.push_back(bytesOf(hex));
    rows.push_back(std::move(row));
  }
  return TableRows::Of(std::move(rows));
}

}  // namespace dz::test
