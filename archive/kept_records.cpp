/*
 * Collects a search's records with their download times and formats them as table rows on demand.
 * The rows only view the records, so the caller must keep those alive.
 */
#include "archive/kept_records.h"

#include "archive/record_fields.h"

namespace dz {

ArchiveOutcome<std::vector<KeptRecord>> ReadKeptRecords(Archive& archive, const RecordQuery& query) {
  std::vector<KeptRecord> records;
  const auto error = ForEachRecord(archive, query, [&records](const ArchivedRecord& record) {
    records.push_back({record.bytes, record.download.downloadedAt});
    return true;
  });
  if (error) return *error;
  return records;
}

std::string_view KeptRecordRows::Cell(std::size_t row, std::size_t column, std::string&) const {
  if (row >= records_.size() || column >= HistoryColumns.size()) return {};
  // Cells of one row share one formatting. Returned views point into it and last until another row
  // is asked for.
  if (formattedRow_ != row) {
    formatted_ = FormatRecordRow(records_[row].bytes);
    downloaded_ = LocalTimeText(records_[row].downloadedAt);
    formattedRow_ = row;
  }
  return column < formatted_.size() ? std::string_view(formatted_[column]) : std::string_view(downloaded_);
}

}  // namespace dz
