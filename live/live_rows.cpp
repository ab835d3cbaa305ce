/*
 * Stores rows in fixed blocks and gives their cells out as text, for single lookups and for whole
 * CSV rows. Tension and frequency come back as views into the blocks: they survive Append, which
 * moves only block pointers, but not Clear. A row past the end reads as empty text or
 * LiveGrade::None.
 */
#include "live/live_rows.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "table/csv_file.h"

namespace dz {
namespace {

// A text of five characters leaves no zero byte, so the field size bounds the search.
std::string_view TextOf(const char (&field)[kLiveFieldSize]) {
  const char* end = std::find(field, field + kLiveFieldSize, '\0');
  return {field, static_cast<std::size_t>(end - field)};
}

void CopyField(char (&to)[kLiveFieldSize], std::string_view text) {
  // The block was not initialised, so the rest of a short text must be zeroed for TextOf to find
  // its end.
  std::memset(to, 0, kLiveFieldSize);
  std::memcpy(to, text.data(), std::min(text.size(), kLiveFieldSize));
}

}  // namespace

void LiveRowStore::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
}

void LiveRowStore::Append(const LivePacket& packet, LiveGrade grade) {
  // True when all blocks are full, and for an empty list: with one block and 16384 rows a second
  // is added, and row 16384 becomes its entry 0.
  if (size_ == blocks_.size() * kRowsPerBlock) {
    // Not zeroed: a block's pages are touched only as rows fill them.
    auto block = std::make_unique_for_overwrite<Row[]>(kRowsPerBlock);
    blocks_.push_back(std::move(block));
  }
  Row& row = blocks_[size_ / kRowsPerBlock][size_ % kRowsPerBlock];
  CopyField(row.tension, packet.TensionText());
  CopyField(row.frequency, packet.FrequencyText());
  row.grade = grade;
  ++size_;
}

std::string_view LiveRowStore::TensionText(std::size_t row) const {
  return row < size_ ? TextOf(At(row).tension) : std::string_view();
}

std::string_view LiveRowStore::FrequencyText(std::size_t row) const {
  return row < size_ ? TextOf(At(row).frequency) : std::string_view();
}

LiveGrade LiveRowStore::Grade(std::size_t row) const {
  return row < size_ ? At(row).grade : LiveGrade::None;
}

std::string LiveRowStore::CellText(std::size_t row, std::size_t column) const {
  std::string scratch;
  // Copied, because the number's view points into scratch, which ends with this call.
  return std::string(Cell(row, column, scratch));
}

void LiveRowStore::WriteCsvRow(CsvRowWriter& out, std::size_t row, std::size_t columnCount) const {
  if (row >= size_ || columnCount != kColumnCount) {
    RowSource::WriteCsvRow(out, row, columnCount);
    return;
  }
  const Row& r = At(row);
  char digits[24];
  // A 64-bit row number has at most 20 digits, so the buffer cannot run out.
  const auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
  out.PlainField(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  out.Field(TextOf(r.tension));  // the terminal's bytes: any of them
  out.Field(TextOf(r.frequency));
  out.PlainField(GradeText(r.grade));
}

std::string_view LiveRowStore::Cell(std::size_t row, std::size_t column, std::string& scratch) const {
  if (row >= size_) return {};
  const Row& r = At(row);
  switch (column) {
    case kNumber: {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
      scratch.assign(digits, end);
      return scratch;
    }
    case kTension: return TextOf(r.tension);
    case kFrequency: return TextOf(r.frequency);
    case kGrade: return GradeText(r.grade);
    default: return {};
  }
}

}  // namespace dz
