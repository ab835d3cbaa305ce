// The live list: its four columns and its rows.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_grading.h"
#include "live/live_packet.h"
#include "table/list_table.h"

namespace dz {

// The live list's four columns, in the order the rows fill them; also the
// header of its CSV file.
inline constexpr std::array<ColumnSpec, 4> LiveColumns{{
    {42, "No."},
    {120, "Tension(N)"},
    {120, "Freq(Hz)"},
    {60, "Judge"},
}};

// The rows of the live list, kept compact because the list has no row limit:
// each row is its two texts as the bytes received (five bytes each, zero
// padded) and its grade as a one-byte code, 11 bytes in all; its number is
// its position plus 1. Rows live in fixed blocks, so the list grows without
// ever copying what it holds. Used on the window thread only.
class LiveRowStore final : public RowSource {
 public:
  // Columns in the order of LiveColumns.
  enum Column : std::size_t { kNumber, kTension, kFrequency, kGrade, kColumnCount };

  // START empties the list; numbering starts at 1 again.
  void Clear();
  // One row for a packet: its two texts and its grade. Throws
  // std::bad_alloc when no memory is left, and then holds what it held.
  void Append(const LivePacket& packet, LiveGrade grade);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view TensionText(std::size_t row) const;
  std::string_view FrequencyText(std::size_t row) const;
  LiveGrade Grade(std::size_t row) const;
  // The text of a cell, for a table model ("" past the last row or column).
  std::string CellText(std::size_t row, std::size_t column) const;

  // RowSource, for the CSV writer and a table model.
  std::size_t RowCount() const override { return size_; }
  std::string_view Cell(std::size_t row, std::size_t column, std::string& scratch) const override;
  // The same cells for the CSV writer without a call for each: a million
  // rows are written in about the time the file takes to reach the disk.
  void WriteCsvRow(CsvRowWriter& out, std::size_t row, std::size_t columnCount) const override;

  // Bytes allocated for rows (not counting the block table).
  std::size_t BytesAllocated() const { return blocks_.size() * kRowsPerBlock * sizeof(Row); }

 private:
  struct Row {
    char tension[kLiveFieldSize];
    char frequency[kLiveFieldSize];
    LiveGrade grade;
  };
  static_assert(sizeof(Row) == 11);
  static constexpr std::size_t kRowsPerBlock = 16384;  // 176 KiB

  const Row& At(std::size_t row) const { return blocks_[row / kRowsPerBlock][row % kRowsPerBlock]; }

  std::vector<std::unique_ptr<Row[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace dz
