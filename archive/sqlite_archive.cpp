/*
 * Keeps the record archive in one SQLite file: a handle is opened, the tables are brought to the
 * known schema version, and only then is the archive handed out for adding, counting and paging
 * records. Every query goes through a small statement wrapper that remembers its first failure, so
 * callers bind freely and test only the result of the step. Writes run inside an immediate
 * transaction and either commit whole or roll back. SQLite result codes become archive failures in
 * one place, with the message taken from the connection, which is why an error is built before the
 * rollback that follows it.
 */
#include "archive/sqlite_archive.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "archive/schema.h"

namespace dz {
namespace {

// The low byte of an extended result code is its primary code, so the mask lets one case cover all
// variants: 517, a busy snapshot, gives 517 & 0xFF = 5, which is SQLITE_BUSY. Codes without a case
// of their own become `otherwise`, the caller's name for what it was doing.
ArchiveFailure FailureOf(int code, ArchiveFailure otherwise) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ArchiveFailure::Busy;
    case SQLITE_NOTADB:
      return ArchiveFailure::NotAnArchive;
    case SQLITE_CANTOPEN:
      return ArchiveFailure::CannotOpen;
    default:
      return otherwise;
  }
}

// One prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) : db_(db) {
    prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    // SQLite reports success for blank or comment-only text but gives no statement; counting that
    // as an error keeps a null statement from passing as prepared.
    if (prepareCode_ == SQLITE_OK && statement_ == nullptr) prepareCode_ = SQLITE_MISUSE;  // no statement in the text
    code_ = prepareCode_;
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return prepareCode_ == SQLITE_OK; }
  int code() const { return code_; }

  void Bind(int index, std::int64_t value) { Keep(sqlite3_bind_int64(statement_, index, value)); }
  // An absent value is bound as NULL, so a missing reading stays distinct from a reading of 0;
  // OptionalInt is the way back.
  void Bind(int index, const std::optional<std::int32_t>& value) {
    Keep(value ? sqlite3_bind_int64(statement_, index, *value) : sqlite3_bind_null(statement_, index));
  }
  void Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the text may go away right after the
    // call.
    Keep(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  void Bind(int index, const StoredRecord& bytes) {
    // SQLITE_STATIC makes no copy: the record must stay alive and unchanged until it has been
    // stepped and the binding replaced or cleared. Callers here bind records of the span they were
    // given, not temporaries.
    Keep(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC));
  }

  // SQLITE_ROW, SQLITE_DONE, or an error (also one from binding).
  int Step() {
    // A failed prepare or bind is returned here without running anything, so a statement never
    // executes with a parameter missing.
    if (code_ != SQLITE_OK) return code_;
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) code_ = result;
    return result;
  }

  // Readies the statement for another run. Bindings go back to NULL and step or bind errors are
  // forgotten, but a failed prepare stays, since resetting cannot cure it.
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    code_ = prepareCode_;
  }

  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::optional<std::int32_t> OptionalInt(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return static_cast<std::int32_t>(sqlite3_column_int64(statement_, column));
  }
  std::string Text(int column) const {
    // The text is fetched before its length, as the length then refers to the converted text. The
    // pointer lasts only until the next step or reset, hence the copy. NULL and empty text both
    // come back as an empty string.
    const auto* text = sqlite3_column_text(statement_, column);
    const int length = sqlite3_column_bytes(statement_, column);
    if (text == nullptr || length <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  }
  // The 32 bytes of a blob column; false for any other length.
  bool Bytes(int column, StoredRecord& out) const {
    const void* blob = sqlite3_column_blob(statement_, column);
    const int length = sqlite3_column_bytes(statement_, column);
    if (blob == nullptr || length != static_cast<int>(out.size())) return false;
    std::copy_n(static_cast<const std::uint8_t*>(blob), out.size(), out.begin());
    return true;
  }

  std::string Error() const { return sqlite3_errmsg(db_); }

 private:
  // The first failure wins; a later successful bind must not hide it.
  void Keep(int result) {
    if (code_ == SQLITE_OK && result != SQLITE_OK) code_ = result;
  }

  // Borrowed from the archive, which must outlive the statement.
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  // Kept apart from `code_` so that Reset can restore the state just after preparing.
  int prepareCode_ = SQLITE_OK;
  int code_ = SQLITE_OK;
};

// Owns the connection and closes it when destroyed. Statements are locals of the methods, so they
// are finalized before that.
class SqliteArchive final : public Archive {
 public:
  SqliteArchive(sqlite3* db, ArchiveOptions options) : db_(db), options_(std::move(options)) {}
  ~SqliteArchive() override { sqlite3_close_v2(db_); }

  std::optional<ArchiveError> BringUp();

  ArchiveOutcome<AddedDownload> AddDownload(std::span<const StoredRecord> records,
                                            const DownloadStamp& stamp) override;
  ArchiveOutcome<std::uint64_t> Count(const RecordQuery& query) override;
  ArchiveOutcome<std::size_t> CountKept(std::span<const StoredRecord> records) override;
  ArchiveOutcome<std::int64_t> LastRecordId() override;
  ArchiveOutcome<std::vector<ArchivedRecord>> ReadPage(const RecordQuery& query, const std::optional<RecordKey>& after,
                                                       std::uint64_t skip, std::size_t limit) override;

 private:
  // The message belongs to the latest call on the connection, so this has to run before Rollback
  // or any other statement replaces it.
  ArchiveError Error(int code, ArchiveFailure otherwise) const {
    return {FailureOf(code, otherwise), sqlite3_errmsg(db_)};
  }
  int Execute(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  }
  void Rollback() { Execute("ROLLBACK"); }
  // The version of the archive's tables: 0 for an empty database; nothing
  // (and `error` set) for one that holds other tables or cannot be read.
  std::optional<int> ReadVersion(ArchiveError& error);

  sqlite3* db_;
  ArchiveOptions options_;
};

std::optional<int> SqliteArchive::ReadVersion(ArchiveError& error) {
  // Views count as foreign content too, while SQLite's internal tables are left out, so a database
  // holding only those still passes as empty.
  Statement tables(db_, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'");
  if (!tables.prepared()) {
    error = Error(tables.code(), ArchiveFailure::CannotOpen);
    return std::nullopt;
  }
  bool hasVersion = false;
  bool hasOthers = false;
  int step = 0;
  while ((step = tables.Step()) == SQLITE_ROW) {
    (tables.Text(0) == "archive_version" ? hasVersion : hasOthers) = true;
  }
  if (step != SQLITE_DONE) {
    error = Error(step, ArchiveFailure::CannotOpen);
    return std::nullopt;
  }
  // Other tables matter only when archive_version is absent: with neither the file is a new
  // archive, with others alone it belongs to something else and is refused.
  if (!hasVersion) {
    if (!hasOthers) return 0;
    error = {ArchiveFailure::NotAnArchive, "the database holds no record archive"};
    return std::nullopt;
  }
  // An aggregate gives one row even over an empty table; its NULL then reads as 0.
  Statement version(db_, "SELECT max(version) FROM archive_version");
  if (!version.prepared() || version.Step() != SQLITE_ROW) {
    error = Error(version.code(), ArchiveFailure::CannotOpen);
    return std::nullopt;
  }
  return static_cast<int>(version.Int(0));
}

// Must succeed before any other method is used. Running it on a current archive changes no tables,
// and on failure the transaction is rolled back, leaving the old version in place.
std::optional<ArchiveError> SqliteArchive::BringUp() {
  sqlite3_extended_result_codes(db_, 1);
  // Set before the first read, so that this read already waits for a lock instead of failing at
  // once.
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  ArchiveError error;
  // Read before anything is written: a newer archive is left exactly as it is.
  std::optional<int> version = ReadVersion(error);
  if (!version) return error;
  if (*version > schema::kArchiveSchemaVersion) {
    return ArchiveError{ArchiveFailure::NewerSchema, "the archive is of version " + std::to_string(*version) +
                                                         "; this program knows up to version " +
                                                         std::to_string(schema::kArchiveSchemaVersion)};
  }
  // Readers and one writer side by side; a commit is on disk when it returns.
  if (int code = Execute("PRAGMA journal_mode = WAL"); code != SQLITE_OK) return Error(code, ArchiveFailure::CannotOpen);
  if (int code = Execute("PRAGMA synchronous = FULL"); code != SQLITE_OK) return Error(code, ArchiveFailure::CannotOpen);
  // SQLite ignores this setting inside a transaction, so it comes before BEGIN. Like the
  // synchronous setting it belongs to the connection, not the file, so it is also needed when the
  // tables are already current and the next line returns.
  if (int code = Execute("PRAGMA foreign_keys = ON"); code != SQLITE_OK) return Error(code, ArchiveFailure::CannotOpen);
  if (*version == schema::kArchiveSchemaVersion) return std::nullopt;

  // Another process may be doing the same: the version is read again under
  // the write lock.
  if (int code = Execute("BEGIN IMMEDIATE"); code != SQLITE_OK) return Error(code, ArchiveFailure::WriteFailed);
  // If another process finished first, this reads the current version and the loop below skips
  // every step.
  version = ReadVersion(error);
  if (!version) {
    Rollback();
    return error;
  }
  if (*version > schema::kArchiveSchemaVersion) {
    Rollback();
    return ArchiveError{ArchiveFailure::NewerSchema, "the archive was brought to a newer version meanwhile"};
  }
  for (const schema::Migration& migration : schema::kSqliteMigrations) {
    // Only steps above the stored version run: version 0 takes the step to 1, version 1 skips it.
    if (migration.to <= *version) continue;
    for (std::string_view sql : migration.statements) {
      if (int code = Execute(sql); code != SQLITE_OK) {
        ArchiveError failed = Error(code, ArchiveFailure::WriteFailed);
        Rollback();
        return failed;
      }
    }
  }
  // Both statements are prepared after the steps, because in a new archive archive_version does
  // not exist until the first step has made it. Deleting before inserting keeps the table at one
  // row.
  Statement clear(db_, "DELETE FROM archive_version");
  Statement set(db_, "INSERT INTO archive_version (version) VALUES (?)");
  set.Bind(1, static_cast<std::int64_t>(schema::kArchiveSchemaVersion));
  if (clear.Step() != SQLITE_DONE || set.Step() != SQLITE_DONE) {
    // A failed delete means the insert was not stepped, so unless the insert failed to prepare or
    // bind, its code is still OK and the delete's code is the one to report.
    ArchiveError failed = Error(set.code() != SQLITE_OK ? set.code() : clear.code(), ArchiveFailure::WriteFailed);
    Rollback();
    return failed;
  }
  if (int code = Execute("COMMIT"); code != SQLITE_OK) {
    ArchiveError failed = Error(code, ArchiveFailure::WriteFailed);
    // A commit refused as busy leaves the transaction open; the rollback ends it and frees the
    // write lock.
    Rollback();
    return failed;
  }
  return std::nullopt;
}

// Stores the download and its new records in one transaction. Identity is the raw bytes, so a
// record already in the archive, or repeated within this download, counts as already kept: of
// three new records with two equal, two are added and one is already kept. The download row stays
// even when nothing was added.
ArchiveOutcome<AddedDownload> SqliteArchive::AddDownload(std::span<const StoredRecord> records,
                                                         const DownloadStamp& stamp) {
  // Every writer adds in the order of the bytes, so equal downloads get
  // their ids in the same order on every engine.
  std::vector<const StoredRecord*> sorted;
  sorted.reserve(records.size());
  // Pointers are sorted because the caller's records are const; they also stay valid for the
  // static bindings below.
  for (const StoredRecord& record : records) sorted.push_back(&record);
  std::sort(sorted.begin(), sorted.end(), [](const StoredRecord* a, const StoredRecord* b) { return *a < *b; });

  // Takes the write lock at once, so waiting for another writer happens here and not midway
  // through the inserts.
  if (int code = Execute("BEGIN IMMEDIATE"); code != SQLITE_OK) return Error(code, ArchiveFailure::WriteFailed);
  const auto fail = [this](int code) {
    ArchiveError error = Error(code, ArchiveFailure::WriteFailed);
    Rollback();
    return error;
  };

  Statement download(db_, "INSERT INTO archive_downloads (downloaded_at, computer, records_read) VALUES (?, ?, ?)");
  download.Bind(1, stamp.downloadedAt);
  download.Bind(2, stamp.computer);
  download.Bind(3, static_cast<std::int64_t>(records.size()));
  if (download.Step() != SQLITE_DONE) return fail(download.code());
  // Read before the record inserts, which would replace it. Each new record refers to this id, so
  // the download row has to come first.
  const std::int64_t downloadId = sqlite3_last_insert_rowid(db_);

  Statement insert(db_,
                   "INSERT INTO archive_records (raw, measured_at, unit_number, selection_number, tension_tenths,"
                   " frequency_tenths, lower_tenths, upper_tenths, judge_mode, judge_result, download_id)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (raw) DO NOTHING");
  // Checked here so that a bad statement is reported even when there are no records to step it
  // with.
  if (!insert.prepared()) return fail(insert.code());
  AddedDownload result;
  std::size_t written = 0;
  for (const StoredRecord* record : sorted) {
    const RecordFields fields = DecodeRecordFields(*record);
    insert.Bind(1, *record);
    insert.Bind(2, fields.measuredKey);
    insert.Bind(3, std::int64_t{fields.unitNumber});
    insert.Bind(4, std::int64_t{fields.selectionNumber});
    insert.Bind(5, fields.tensionTenths);
    insert.Bind(6, fields.frequencyTenths);
    insert.Bind(7, fields.lowerTenths);
    insert.Bind(8, fields.upperTenths);
    insert.Bind(9, std::int64_t{fields.judgeMode});
    insert.Bind(10, std::int64_t{fields.judgeResult});
    insert.Bind(11, downloadId);
    // A conflict also ends in SQLITE_DONE, so only the count of changed rows tells an added record
    // from a kept one; the next line must read it before another insert runs.
    if (insert.Step() != SQLITE_DONE) return fail(insert.code());
    (sqlite3_changes(db_) > 0 ? result.added : result.alreadyKept) += 1;
    insert.Reset();
    ++written;
    // Called while the transaction is still open: records reported here are not yet committed, and
    // the number includes those already kept.
    if (options_.afterRecordWritten) options_.afterRecordWritten(written);
  }
  if (int code = Execute("COMMIT"); code != SQLITE_OK) return fail(code);
  return result;
}

// SQLite numbers parameters from 1 while the vector starts at 0, hence i + 1. The alias r is
// required by the clause's column names.
ArchiveOutcome<std::uint64_t> SqliteArchive::Count(const RecordQuery& query) {
  const WhereClause where = BuildWhere(query, std::nullopt, PlaceholderStyle::Question);
  Statement count(db_, "SELECT count(*) FROM archive_records r" + where.sql);
  for (std::size_t i = 0; i < where.parameters.size(); ++i) count.Bind(static_cast<int>(i + 1), where.parameters[i]);
  if (count.Step() != SQLITE_ROW) return Error(count.code(), ArchiveFailure::ReadFailed);
  return static_cast<std::uint64_t>(count.Int(0));
}

// Looks up one record at a time through the unique index on raw. A record given twice is counted
// twice.
ArchiveOutcome<std::size_t> SqliteArchive::CountKept(std::span<const StoredRecord> records) {
  Statement find(db_, "SELECT raw FROM archive_records WHERE raw = ?");
  std::size_t kept = 0;
  for (const StoredRecord& record : records) {
    // A statement that stopped on a row refuses new bindings until it is reset, so this comes
    // before the bind.
    find.Reset();
    find.Bind(1, record);
    const int step = find.Step();
    if (step == SQLITE_ROW) {
      StoredRecord back{};
      if (find.Bytes(0, back) && back == record) ++kept;
    } else if (step != SQLITE_DONE) {
      return Error(find.code(), ArchiveFailure::ReadFailed);
    }
  }
  return kept;
}

ArchiveOutcome<std::int64_t> SqliteArchive::LastRecordId() {
  // max over no rows is NULL; coalesce turns it into 0, which is below the ids SQLite assigns.
  Statement last(db_, "SELECT coalesce(max(id), 0) FROM archive_records");
  if (last.Step() != SQLITE_ROW) return Error(last.code(), ArchiveFailure::ReadFailed);
  return last.Int(0);
}

// `skip` counts from the first match after `after` when a key is given, otherwise from the first
// match of the search. The id breaks ties between equal times, so pages neither repeat nor drop
// records.
ArchiveOutcome<std::vector<ArchivedRecord>> SqliteArchive::ReadPage(const RecordQuery& query,
                                                                    const std::optional<RecordKey>& after,
                                                                    std::uint64_t skip, std::size_t limit) {
  const WhereClause where = BuildWhere(query, after, PlaceholderStyle::Question);
  // CROSS JOIN keeps the records outermost, read along the time index.
  Statement page(db_,
                 "SELECT r.id, r.raw, r.measured_at, r.unit_number, r.selection_number, r.tension_tenths,"
                 " r.frequency_tenths, r.lower_tenths, r.upper_tenths, r.judge_mode, r.judge_result,"
                 " d.downloaded_at, d.computer"
                 " FROM archive_records r CROSS JOIN archive_downloads d ON d.id = r.download_id" +
                     where.sql + " ORDER BY r.measured_at, r.id LIMIT ? OFFSET ?");
  // Limit and offset follow the clause's parameters in the text, so the index simply runs on: with
  // a date range and a unit, 1 to 3 are the filter, 4 the limit and 5 the offset.
  int index = 1;
  for (std::int64_t value : where.parameters) page.Bind(index++, value);
  // Without the cap a huge value would turn negative in the cast, and SQLite takes a negative
  // LIMIT as no limit at all.
  page.Bind(index++, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
  page.Bind(index++, static_cast<std::int64_t>(std::min<std::uint64_t>(skip, INT64_MAX)));

  std::vector<ArchivedRecord> records;
  // The cap stops a very large limit from reserving memory for records that may not exist; the
  // vector grows past 4096 if needed.
  records.reserve(std::min<std::size_t>(limit, 4096));
  int step = 0;
  while ((step = page.Step()) == SQLITE_ROW) {
    ArchivedRecord& record = records.emplace_back();
    record.id = page.Int(0);
    if (!page.Bytes(1, record.bytes)) return ArchiveError{ArchiveFailure::ReadFailed, "a record is not 32 bytes"};
    record.fields.measuredKey = page.Int(2);
    record.fields.unitNumber = static_cast<std::int16_t>(page.Int(3));
    record.fields.selectionNumber = static_cast<std::int16_t>(page.Int(4));
    record.fields.tensionTenths = page.OptionalInt(5);
    record.fields.frequencyTenths = page.OptionalInt(6);
    record.fields.lowerTenths = page.OptionalInt(7);
    record.fields.upperTenths = page.OptionalInt(8);
    record.fields.judgeMode = static_cast<std::int16_t>(page.Int(9));
    record.fields.judgeResult = static_cast<std::int16_t>(page.Int(10));
    record.download.downloadedAt = page.Int(11);
    record.download.computer = page.Text(12);
  }
  // The loop also ends on an error; a page cut short that way is discarded, not returned as if
  // complete.
  if (step != SQLITE_DONE) return Error(page.code(), ArchiveFailure::ReadFailed);
  return records;
}

}  // namespace

ArchiveOutcome<std::unique_ptr<Archive>> OpenSqliteArchive(const std::string& path, const ArchiveOptions& options) {
  if (path.empty()) return ArchiveError{ArchiveFailure::CannotOpen, "no archive file given"};
  std::error_code ignored;
  // Going through char8_t makes the path read as UTF-8 whatever the platform's narrow encoding,
  // matching what sqlite3_open_v2 expects.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  // A failure to create the folder is not reported here; opening the file then fails and gives the
  // error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    // Even a failed open usually leaves a handle that holds the message and has to be closed, so
    // the text is taken first. With no handle, the code's general text serves.
    ArchiveError error{ArchiveFailure::CannotOpen, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
    sqlite3_close_v2(db);
    return error;
  }
  auto archive = std::make_unique<SqliteArchive>(db, options);
  // Opening does not read the file, so one that is not a database is first noticed here. On
  // failure the archive object goes out of scope and closes the connection.
  if (auto error = archive->BringUp()) return *error;
  return std::unique_ptr<Archive>(std::move(archive));
}

}  // namespace dz
