// The records of one search as a list shows them: counted once, then read
// a page at a time as rows are asked for, so a search over a million
// records shows its first rows at once and holds only a few pages.
//
// A search takes in only the records kept when it began (RecordQuery's
// upToId), so its count and rows stay put while other PCs add downloads.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "table/list_table.h"

namespace dz {

class RecordPages {
 public:
  static constexpr std::size_t kDefaultPageSize = 500;
  static constexpr std::size_t kDefaultKeptPages = 8;

  // Counts the matching records and reads the first page.
  static ArchiveOutcome<RecordPages> Search(Archive& archive, RecordQuery query,
                                            std::size_t pageSize = kDefaultPageSize,
                                            std::size_t keptPages = kDefaultKeptPages);

  std::uint64_t size() const { return count_; }
  const RecordQuery& query() const { return query_; }

  // The record of a row (from 0), read when its page is not held; nullptr
  // for a row past the end or one that could not be read (see lastError).
  const ArchivedRecord* At(std::uint64_t row);
  const std::optional<ArchiveError>& lastError() const { return lastError_; }

  // Pages read from the archive so far (for tests).
  std::size_t pagesRead() const { return pagesRead_; }

 private:
  RecordPages(Archive& archive, RecordQuery query, std::uint64_t count, std::size_t pageSize, std::size_t keptPages)
      : archive_(&archive), query_(std::move(query)), count_(count), pageSize_(pageSize), keptPages_(keptPages) {}

  const std::vector<ArchivedRecord>* Page(std::uint64_t page);

  Archive* archive_;
  RecordQuery query_;
  std::uint64_t count_ = 0;
  std::size_t pageSize_;
  std::size_t keptPages_;
  // The pages held, the most recently used first.
  std::list<std::pair<std::uint64_t, std::vector<ArchivedRecord>>> held_;
  // The key of each read page's last record: a later page is read from
  // the nearest one before it instead of counting from the start.
  std::map<std::uint64_t, RecordKey> pageEnds_;
  std::optional<ArchiveError> lastError_;
  std::size_t pagesRead_ = 0;
};

// The fourteen texts of a row of the history list: the record table's
// thirteen, then the local time of the download that brought it.
std::vector<std::string> HistoryRowTexts(const ArchivedRecord& record);

// Records held as their bytes, offered to the CSV writer with the record
// table's thirteen texts, made one row at a time.
class StoredRecordRows final : public RowSource {
 public:
  explicit StoredRecordRows(std::span<const StoredRecord> records) : records_(records) {}
  std::size_t RowCount() const override { return records_.size(); }
  std::string_view Cell(std::size_t row, std::size_t column, std::string& scratch) const override;

 private:
  std::span<const StoredRecord> records_;
  mutable std::optional<std::size_t> formattedRow_;
  mutable RecordRow formatted_;
};

}  // namespace dz
