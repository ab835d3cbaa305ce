// Writes a CSV file of the live list's columns from cells given in hex, for
// the read-back check in Python: csv_sample_writer CELLS OUT.CSV, where
// CELLS holds one row per line, cells separated by blanks, each cell its
// bytes in hex ("-" for an empty cell). A row may hold fewer than four.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/table_rows.h"
#include "table/csv_file.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

constexpr std::array<dz::ColumnSpec, 4> kColumns{
    {{42, "No."}, {120, "Tension(N)"}, {120, "Freq(Hz)"}, {60, "Judge"}}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: csv_sample_writer CELLS OUT.CSV\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream cells(line);
    std::vector<std::string> row;
    for (std::string hex; cells >> hex;) row.push_back(FromHex(hex));
    rows.push_back(std::move(row));
  }
  const auto source = dz::test::TableRows::Of(std::move(rows));
  return dz::WriteCsvFile(argv[2], kColumns, source) == dz::FileWriteStatus::Written ? 0 : 1;
}
