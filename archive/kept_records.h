// The records of a search with the time of the download that brought each:
// what the history window's export and dazozeda-cli's `history` write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/archive.h"
#include "records/record_columns.h"
#include "table/list_table.h"

namespace dz {

// The history list's columns: the record table's, then when the record was
// downloaded. The CSV keeps the record table's thirteen; a workbook has all.
inline constexpr std::array<ColumnSpec, 14> HistoryColumns{{
    RecordColumns[0], RecordColumns[1], RecordColumns[2], RecordColumns[3], RecordColumns[4],
    RecordColumns[5], RecordColumns[6], RecordColumns[7], RecordColumns[8], RecordColumns[9],
    RecordColumns[10], RecordColumns[11], RecordColumns[12], {128, "取得日時"},
}};

struct KeptRecord {
  StoredRecord bytes{};
  std::int64_t downloadedAt = 0;  // seconds since 1970-01-01 00:00:00 UTC
};

// Every matching record, in order (40 bytes a record).
ArchiveOutcome<std::vector<KeptRecord>> ReadKeptRecords(Archive& archive, const RecordQuery& query);

// Kept records offered to the writers with the fourteen texts of
// HistoryColumns (the record table's thirteen, then the download's local
// time, as the history list shows them), made one row at a time.
class KeptRecordRows final : public RowSource {
 public:
  explicit KeptRecordRows(std::span<const KeptRecord> records) : records_(records) {}
  std::size_t RowCount() const override { return records_.size(); }
  std::string_view Cell(std::size_t row, std::size_t column, std::string& scratch) const override;

 private:
  std::span<const KeptRecord> records_;
  mutable std::optional<std::size_t> formattedRow_;
  mutable RecordRow formatted_;
  mutable std::string downloaded_;
};

}  // namespace dz
