/*
 * Opens the archive engine a location asks for, stamps downloads with time and computer, and reads
 * whole searches through the Archive interface. ReadAllRecords collects what ForEachRecord visits,
 * which in turn calls ReadPage until a page comes back short.
 */
#include "archive/archive.h"

#include <array>
#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "archive/postgres_archive.h"
#include "archive/sqlite_archive.h"

namespace dz {
namespace {

// Empty when the system gives no name; the download is then stamped without one.
std::string ComputerName() {
#ifdef _WIN32
  std::array<char, MAX_COMPUTERNAME_LENGTH + 1> name{};
  DWORD size = static_cast<DWORD>(name.size());
  if (!GetComputerNameA(name.data(), &size)) return {};
  // On success the call has set size to the length without the terminator.
  return std::string(name.data(), size);
#else
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return std::string(name.data());  // terminated: the last byte stays 0
#endif
}

}  // namespace

DownloadStamp ThisDownload() {
  const auto now = std::chrono::system_clock::now();
  return {std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count(), ComputerName()};
}

ArchiveOutcome<std::unique_ptr<Archive>> OpenArchive(const ArchiveLocation& location, const ArchiveOptions& options) {
  switch (location.kind) {
    case ArchiveLocation::Kind::Sqlite:
      return OpenSqliteArchive(location.target, options);
    case ArchiveLocation::Kind::Postgres:
      return OpenPostgresArchive(location.target, options);
    case ArchiveLocation::Kind::Off:
      break;
  }
  // Reached for Off: the caller gets an error, never a null archive.
  return ArchiveError{ArchiveFailure::CannotOpen, "the archive is off"};
}

std::optional<ArchiveError> ForEachRecord(Archive& archive, const RecordQuery& query,
                                          const std::function<bool(const ArchivedRecord&)>& visit,
                                          std::size_t pageSize) {
  // With a page size of 0 an empty page would not count as short, and back() below would be called
  // on it.
  pageSize = std::max<std::size_t>(pageSize, 1);
  std::optional<RecordKey> after;
  for (;;) {
    auto page = archive.ReadPage(query, after, 0, pageSize);
    if (!page.ok()) return page.error();
    for (const ArchivedRecord& record : page.value()) {
      if (!visit(record)) return std::nullopt;
    }
    // A short page is the last. With 1000 a page, 2500 records take three reads; 2000 also take
    // three, the last one empty.
    if (page.value().size() < pageSize) return std::nullopt;
    // Continues from the last record's key, not from a count, so records added between two reads
    // cannot shift the next page.
    after = page.value().back().key();
  }
}

ArchiveOutcome<std::vector<StoredRecord>> ReadAllRecords(Archive& archive, const RecordQuery& query) {
  std::vector<StoredRecord> records;
  const auto error = ForEachRecord(archive, query, [&records](const ArchivedRecord& record) {
    records.push_back(record.bytes);
    return true;
  });
  // An error on a later page discards the records already read.
  if (error) return *error;
  return records;
}

}  // namespace dz
