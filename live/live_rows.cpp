#include "live/live_rows.h"

#include <algorithm>
#include <cstring>

#include "records/number_text.h"

namespace dz {
namespace {

std::string_view TextOf(const char (&field)[kLiveFieldSize]) {
  const char* end = std::find(field, field + kLiveFieldSize, '\0');
  return {field, static_cast<std::size_t>(end - field)};
}

void CopyField(char (&to)[kLiveFieldSize], std::string_view text) {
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
  std::string text;
  AppendCell(row, column, text);
  return text;
}

void LiveRowStore::AppendCell(std::size_t row, std::size_t column, std::string& out) const {
  if (row >= size_) return;
  const Row& r = At(row);
  switch (column) {
    case kNumber: AppendPaddedDecimal(out, static_cast<std::int64_t>(row) + 1, 0); break;
    case kTension: out += TextOf(r.tension); break;
    case kFrequency: out += TextOf(r.frequency); break;
    case kGrade: out += GradeText(r.grade); break;
    default: break;
  }
}

}  // namespace dz
