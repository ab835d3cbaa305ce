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

constexpr std::array<dz::ColumnSpec, 4> kColumns{
    {{42, "No."}, {120, "Tension(N)"}, {120, "Freq(Hz)"}, {60, "Judge"}}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: csv_sample_writer CELLS OUT.CSV\n");
    return 2;
  }
  const auto source = dz::test::ReadHexCells(argv[1]);
  return dz::WriteCsvFile(argv[2], kColumns, source) == dz::FileWriteStatus::Written ? 0 : 1;
}
