/*
 * Gives access by row number to a search's results while holding only a few pages. Search fixes
 * the upper id, counts and loads page 0; At then maps a row to a page, which Page takes from held_
 * or reads from the archive. The remaining functions format records as texts.
 */
#include "archive/record_pages.h"

#include <iterator>

namespace dz {

ArchiveOutcome<RecordPages> RecordPages::Search(Archive& archive, RecordQuery query, std::size_t pageSize,
                                                std::size_t keptPages) {
  auto last = archive.LastRecordId();
  if (!last.ok()) return last.error();
  query.upToId = last.value();
  auto count = archive.Count(query);
  if (!count.ok()) return count.error();
  // A page size of 0 would divide by zero in At, and with 0 kept pages Page would drop the one it
  // just read.
  RecordPages pages(archive, std::move(query), count.value(), std::max<std::size_t>(pageSize, 1),
                    std::max<std::size_t>(keptPages, 1));
  if (pages.count_ > 0 && pages.Page(0) == nullptr) return *pages.lastError_;
  return pages;
}

// The pointer holds only until later calls push its page out of held_.
const ArchivedRecord* RecordPages::At(std::uint64_t row) {
  if (row >= count_) return nullptr;
  const std::vector<ArchivedRecord>* page = Page(row / pageSize_);
  const std::size_t offset = static_cast<std::size_t>(row % pageSize_);
  if (page == nullptr || offset >= page->size()) return nullptr;
  return &(*page)[offset];
}

const std::vector<ArchivedRecord>* RecordPages::Page(std::uint64_t page) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->first != page) continue;
    held_.splice(held_.begin(), held_, it);  // now the most recently used
    return &held_.front().second;
  }
  // From the end of the nearest page before it that was ever read.
  std::optional<RecordKey> after;
  std::uint64_t skip = page * pageSize_;
  if (auto end = pageEnds_.lower_bound(page); end != pageEnds_.begin()) {
    --end;
    after = end->second;
    // For page 7 with page 4's end known and 500 rows a page, this skips 1000 rows instead of
    // 3500.
    skip = (page - end->first - 1) * pageSize_;
  }
  auto read = archive_->ReadPage(query_, after, skip, pageSize_);
  ++pagesRead_;
  if (!read.ok()) {
    lastError_ = read.error();
    return nullptr;
  }
  lastError_.reset();
  // The key stays after its page is dropped.
  if (!read.value().empty()) pageEnds_[page] = read.value().back().key();
  held_.emplace_front(page, std::move(read.value()));
  while (held_.size() > keptPages_) held_.pop_back();
  return &held_.front().second;
}

std::vector<std::string> HistoryRowTexts(const ArchivedRecord& record) {
  const RecordRow texts = FormatRecordRow(record.bytes);
  std::vector<std::string> row(std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
  row.push_back(LocalTimeText(record.download.downloadedAt));
  return row;
}

std::string_view StoredRecordRows::Cell(std::size_t row, std::size_t column, std::string&) const {
  if (row >= records_.size() || column >= formatted_.size()) return {};
  // Returned views point into formatted_, so asking for another row invalidates them.
  if (formattedRow_ != row) {
    formatted_ = FormatRecordRow(records_[row]);
    formattedRow_ = row;
  }
  return formatted_[column];
}

}  // namespace dz
