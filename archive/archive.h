// The record archive: every download kept, searchable, in pages.
//
//   auto opened = OpenArchive(location);
//   if (!opened.ok()) { ... opened.error() ... }
//   Archive& archive = *opened.value();
//   archive.AddDownload(records, ThisDownload());
//   archive.ReadPage(query, after, 0, 500);
//
// Errors are values: no call throws. An Archive is used by one thread at
// a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "archive/archive_location.h"
#include "archive/record_fields.h"
#include "archive/record_query.h"
#include "records/stored_record.h"

namespace dz {

enum class ArchiveFailure {
  CannotOpen,        // the file cannot be created or opened, the server not reached or refused the login
  NotAnArchive,      // a database that holds other things and no record archive
  NewerSchema,       // written by a newer program: left as it is
  PasswordInLocation,  // the connection text holds a password (the program keeps none)
  Busy,              // another writer held the archive longer than the wait
  WriteFailed,       // nothing of the download was kept (disk full, I/O error, connection lost)
  ReadFailed,
  EngineMissing,     // this build of the program has no engine for this kind of archive
};

struct ArchiveError {
  ArchiveFailure failure = ArchiveFailure::CannotOpen;
  std::string detail;  // the engine's own words, for the command-line tool
};

// A value or the error that stood in its way.
template <class T>
class ArchiveOutcome {
 public:
  ArchiveOutcome(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
  ArchiveOutcome(ArchiveError error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const ArchiveError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, ArchiveError> state_;
};

// When and where a download was made.
struct DownloadStamp {
  std::int64_t downloadedAt = 0;  // seconds since 1970-01-01 00:00:00 UTC
  std::string computer;

  friend bool operator==(const DownloadStamp&, const DownloadStamp&) = default;
};

// Now, on this computer (its host name).
DownloadStamp ThisDownload();

struct AddedDownload {
  std::size_t added = 0;        // records new to the archive
  std::size_t alreadyKept = 0;  // records it held before (or twice in this download)

  friend bool operator==(const AddedDownload&, const AddedDownload&) = default;
};

// One record as kept: its bytes, the values searched by, and the download
// that first brought it.
struct ArchivedRecord {
  std::int64_t id = 0;  // the archive's own number; later additions get larger ones
  StoredRecord bytes{};
  RecordFields fields;
  DownloadStamp download;

  RecordKey key() const { return {fields.measuredKey, id}; }
  friend bool operator==(const ArchivedRecord&, const ArchivedRecord&) = default;
};

class Archive {
 public:
  virtual ~Archive() = default;

  // Adds the records of one download in one transaction: either all that
  // are new are kept, or none (and nothing of the download is). A record
  // whose 32 bytes are already kept is not added again.
  virtual ArchiveOutcome<AddedDownload> AddDownload(std::span<const StoredRecord> records,
                                                    const DownloadStamp& stamp) = 0;

  // How many records match.
  virtual ArchiveOutcome<std::uint64_t> Count(const RecordQuery& query) = 0;

  // How many of `records` the archive holds, each read back by its 32
  // bytes (a record given twice counts twice).
  virtual ArchiveOutcome<std::size_t> CountKept(std::span<const StoredRecord> records) = 0;

  // The largest id kept so far (0 when empty): a search's upToId.
  virtual ArchiveOutcome<std::int64_t> LastRecordId() = 0;

  // Up to `limit` matching records in the order of measurement time (then
  // id; records without a date last): those after `after` when given, the
  // first `skip` of them passed over.
  virtual ArchiveOutcome<std::vector<ArchivedRecord>> ReadPage(const RecordQuery& query,
                                                               const std::optional<RecordKey>& after,
                                                               std::uint64_t skip, std::size_t limit) = 0;
};

struct ArchiveOptions {
  // How long a writer waits for another one (SQLite's lock), in ms.
  int busyTimeoutMs = 5000;
  // How long to wait for a server to answer a connection, in s.
  int connectTimeoutS = 10;
  // For tests that stop a writer part-way: called inside AddDownload's
  // transaction after each record written, with the number written.
  std::function<void(std::size_t)> afterRecordWritten;
};

// Opens (and creates or brings up to date) the archive at `location`,
// which must not be Off. An archive of a newer schema is refused as it is;
// a location whose engine this build lacks (ArchiveKindBuiltIn) is refused
// with EngineMissing, nothing touched.
ArchiveOutcome<std::unique_ptr<Archive>> OpenArchive(const ArchiveLocation& location,
                                                     const ArchiveOptions& options = {});

// Calls `visit` for every matching record in order, reading `pageSize`
// records at a time; stops early when `visit` returns false. Only one
// page is held at a time.
std::optional<ArchiveError> ForEachRecord(Archive& archive, const RecordQuery& query,
                                          const std::function<bool(const ArchivedRecord&)>& visit,
                                          std::size_t pageSize = 1000);

// The bytes of every matching record, in order (32 bytes a record).
ArchiveOutcome<std::vector<StoredRecord>> ReadAllRecords(Archive& archive, const RecordQuery& query);

}  // namespace dz
