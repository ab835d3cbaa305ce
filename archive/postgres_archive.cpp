/*
 * Keeps records in PostgreSQL through libpq, with parameters and results in binary form.
 * OpenPostgresArchive connects, and BringUp then sets the lock timeout and migrates the tables
 * before the archive is handed out. Statements other than ROLLBACK go through
 * PostgresArchive::Run, which executes a Parameters and turns a failure into an ArchiveError; Row
 * decodes what comes back. Writes sit in an explicit transaction that is rolled back at the first
 * failed statement, while reads run outside one. The methods share one connection, so a
 * transaction left open by one would take in the statements of the next.
 */
#include "archive/postgres_archive.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "archive/schema.h"

namespace dz {
namespace {

// Type oids of the parameters (pg_type).
constexpr Oid kInt8 = 20;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kBytea = 17;

// Rows per INSERT: 11 parameters each, far below the protocol's 65535.
constexpr std::size_t kRowsPerInsert = 1000;

// Any number that the two-process migrations lock on.
constexpr std::int64_t kMigrationLock = 0x447A417263680001;  // "DzArch" 1

// libpq allocates a PGresult, so it has to be released with PQclear and not delete; the unique_ptr
// does that on early returns too.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Parameters in binary form, kept until the statement has run.
class Parameters {
 public:
  // The cast keeps the two's complement bits, so -2 is sent as seven FF bytes and an FE, which the
  // server reads as -2 again.
  void Int8(std::int64_t value) { Add(kInt8, BigEndian(static_cast<std::uint64_t>(value), 8)); }
  // An empty optional becomes SQL NULL that still carries the int4 type, so the server need not
  // infer one.
  void Int4(const std::optional<std::int32_t>& value) {
    if (!value) return AddNull(kInt4);
    Add(kInt4, BigEndian(static_cast<std::uint32_t>(*value), 4));
  }
  // In binary form a text is its plain bytes with the length passed apart, so it needs neither
  // escaping nor a terminator.
  void Text(std::string_view text) { Add(kText, std::string(text)); }
  void Bytea(const StoredRecord& bytes) { Add(kBytea, std::string(bytes.begin(), bytes.end())); }

  std::size_t size() const { return types_.size(); }

  // Builds the parallel arrays that PQexecParams takes. Their pointers refer into values_, so this
  // object must stay unchanged until the call returns; it waits for the result, and nothing refers
  // to them afterwards.
  Result Run(PGconn* connection, const std::string& sql) {
    std::vector<const char*> values(values_.size());
    std::vector<int> lengths(values_.size());
    // Format 1 is binary, for each parameter alike.
    std::vector<int> formats(values_.size(), 1);
    for (std::size_t i = 0; i < values_.size(); ++i) {
      // The null pointer is what marks SQL NULL. An empty string has a non-null data() and
      // therefore stays an empty value.
      values[i] = null_[i] ? nullptr : values_[i].data();
      lengths[i] = static_cast<int>(values_[i].size());
    }
    // The result may be null when libpq could not make one, for example when out of memory;
    // PostgresArchive::Run checks for that.
    return Result(PQexecParams(connection, sql.c_str(), static_cast<int>(values_.size()), types_.data(),
                               values.data(), lengths.data(), formats.data(), /*resultFormat=*/1));
  }

 private:
  // Fills from the last byte backwards to give network order. With 4 bytes, 300 (0x012C) puts 2C
  // at index 3, 01 at index 2 and leaves zeros before them.
  static std::string BigEndian(std::uint64_t value, int bytes) {
    std::string out(static_cast<std::size_t>(bytes), '\0');
    for (int i = bytes - 1; i >= 0; --i) {
      out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
      value >>= 8;
    }
    return out;
  }
  void Add(Oid type, std::string value) {
    types_.push_back(type);
    values_.push_back(std::move(value));
    null_.push_back(false);
  }
  // The empty string only holds the place, so that the indexes of the three vectors stay aligned.
  void AddNull(Oid type) {
    types_.push_back(type);
    values_.emplace_back();
    null_.push_back(true);
  }

  // The three vectors grow together: entry i of each describes placeholder $(i + 1), so the order
  // of the calls is the numbering in the SQL.
  std::vector<Oid> types_;
  std::vector<std::string> values_;
  std::vector<bool> null_;
};

// A binary result's values, every length checked before it is read.
class Row {
 public:
  // Borrows the result, so a Row must not outlive the Result it was made from.
  Row(const PGresult* result, int row) : result_(result), row_(row) {}

  bool IsNull(int column) const { return PQgetisnull(result_, row_, column) != 0; }

  // Reads int2, int4 and int8 columns alike, so callers need not know a column's width. NULL and
  // any other length give nothing.
  std::optional<std::int64_t> Int(int column) const {
    if (IsNull(column)) return std::nullopt;
    const int length = PQgetlength(result_, row_, column);
    if (length != 2 && length != 4 && length != 8) return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result_, row_, column));
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) value = (value << 8) | bytes[i];
    // Sign-extend from the column's width.
    const int shift = 64 - 8 * length;
    // An int2 of FF FE is 65534 after the loop; shifting left by 48 puts its sign bit at the top,
    // and the arithmetic shift back gives -2. For 8 bytes the shift is 0.
    return static_cast<std::int64_t>(value << shift) >> shift;
  }

  // NULL and an empty text both come back as an empty string.
  std::string Text(int column) const {
    if (IsNull(column)) return {};
    return std::string(PQgetvalue(result_, row_, column), static_cast<std::size_t>(PQgetlength(result_, row_, column)));
  }

  // The length must match exactly, so the copy neither reads past the value nor leaves old bytes
  // at the end. On false, `out` is untouched.
  bool Bytes(int column, StoredRecord& out) const {
    if (IsNull(column) || PQgetlength(result_, row_, column) != static_cast<int>(out.size())) return false;
    std::memcpy(out.data(), PQgetvalue(result_, row_, column), out.size());
    return true;
  }

 private:
  const PGresult* result_;
  int row_;
};

// libpq ends its messages with a newline, which would otherwise end up in the error's detail. Null
// becomes an empty string.
std::string Trimmed(const char* text) {
  std::string out = text ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Owns the connection from construction on and closes it in the destructor. BringUp has to succeed
// before the other methods are called, since their statements expect the tables to exist.
class PostgresArchive final : public Archive {
 public:
  PostgresArchive(PGconn* connection, ArchiveOptions options)
      : connection_(connection), options_(std::move(options)) {}
  ~PostgresArchive() override { PQfinish(connection_); }

  // Nothing means success; a value says why the archive cannot be used.
  std::optional<ArchiveError> BringUp();

  ArchiveOutcome<AddedDownload> AddDownload(std::span<const StoredRecord> records,
                                            const DownloadStamp& stamp) override;
  ArchiveOutcome<std::uint64_t> Count(const RecordQuery& query) override;
  ArchiveOutcome<std::size_t> CountKept(std::span<const StoredRecord> records) override;
  ArchiveOutcome<std::int64_t> LastRecordId() override;
  ArchiveOutcome<std::vector<ArchivedRecord>> ReadPage(const RecordQuery& query, const std::optional<RecordKey>& after,
                                                       std::uint64_t skip, std::size_t limit) override;

 private:
  // The statement's result when it succeeded; otherwise nothing, and the
  // error is described in `error`.
  std::optional<Result> Run(const std::string& sql, Parameters parameters, ArchiveFailure otherwise,
                            ArchiveError& error) {
    Result result = parameters.Run(connection_, sql);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    // COMMAND_OK answers statements without rows, such as BEGIN; TUPLES_OK answers those that
    // return rows, even when there are none.
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    // Has to be read here, because the message and SQLSTATE belong to `result` and go when it is
    // freed on return.
    error = ErrorOf(result.get(), otherwise);
    return std::nullopt;
  }
  std::optional<Result> Run(const std::string& sql, ArchiveFailure otherwise, ArchiveError& error) {
    return Run(sql, Parameters{}, otherwise, error);
  }

  // `otherwise` is the kind of failure the caller expects for its statement; it stands unless the
  // SQLSTATE names a conflict with another session.
  ArchiveError ErrorOf(const PGresult* result, ArchiveFailure otherwise) const {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view code = state ? state : "";
    ArchiveFailure failure = otherwise;
    // Deadlock detected, lock not available (which lock_timeout raises) and serialization failure.
    // These may pass when the work is tried again, so they override the caller's kind.
    if (code == "40P01" || code == "55P03" || code == "40001") failure = ArchiveFailure::Busy;
    std::string detail = Trimmed(result ? PQresultErrorMessage(result) : nullptr);
    // Without a result, as when the connection is lost, only the connection itself holds a
    // message.
    if (detail.empty()) detail = Trimmed(PQerrorMessage(connection_));
    return {failure, detail};
  }

  // Goes straight to PQexec, so that a failing ROLLBACK does not replace the error that led here.
  void Rollback() { PQclear(PQexec(connection_, "ROLLBACK")); }

  // The version of the archive's tables, 0 when there are none.
  std::optional<int> ReadVersion(ArchiveError& error);

  PGconn* connection_;
  ArchiveOptions options_;
};

// Gives nothing, with `error` set, when a query fails; 0 also when the version table exists but is
// empty; otherwise the highest version it holds.
std::optional<int> PostgresArchive::ReadVersion(ArchiveError& error) {
  // The catalog is asked first because selecting from a missing table is an error, which inside
  // BringUp's transaction would abort everything after it.
  auto tables = Run(
      "SELECT count(*) FROM pg_catalog.pg_tables WHERE tablename = 'archive_version' AND schemaname = current_schema()",
      ArchiveFailure::CannotOpen, error);
  if (!tables) return std::nullopt;
  if (PQntuples(tables->get()) != 1 || Row(tables->get(), 0).Int(0).value_or(0) == 0) return 0;
  auto version = Run("SELECT coalesce(max(version), 0)::bigint FROM archive_version", ArchiveFailure::CannotOpen, error);
  if (!version) return std::nullopt;
  if (PQntuples(version->get()) != 1) return 0;
  return static_cast<int>(Row(version->get(), 0).Int(0).value_or(0));
}

// Reads the version twice: first without a lock, for the usual case where nothing is to be done,
// then again under the lock, since another process may have migrated the tables in between.
std::optional<ArchiveError> PostgresArchive::BringUp() {
  ArchiveError error;
  Parameters timeout;
  // set_config is used since SET takes no parameters. Its last argument, false, makes the value
  // last for the session instead of one transaction, so it also limits the waits in AddDownload. A
  // value of 250 is sent as "250ms".
  timeout.Text(std::to_string(options_.busyTimeoutMs) + "ms");
  if (!Run("SELECT set_config('lock_timeout', $1, false)", std::move(timeout), ArchiveFailure::CannotOpen, error)) {
    return error;
  }
  std::optional<int> version = ReadVersion(error);
  if (!version) return error;
  // Tables of a later version may have a layout this code does not know, so they are refused
  // before anything is written.
  if (*version > schema::kArchiveSchemaVersion) {
    return ArchiveError{ArchiveFailure::NewerSchema, "the archive is of version " + std::to_string(*version) +
                                                         "; this program knows up to version " +
                                                         std::to_string(schema::kArchiveSchemaVersion)};
  }
  if (*version == schema::kArchiveSchemaVersion) return std::nullopt;

  // One process at a time brings the tables up; the others then find them.
  if (!Run("BEGIN", ArchiveFailure::WriteFailed, error)) return error;
  // Returns `error` as it stands at the call, after ending the transaction; until then the server
  // would refuse further statements on this connection.
  const auto fail = [this, &error]() {
    Rollback();
    return error;
  };
  Parameters lock;
  lock.Int8(kMigrationLock);
  // The lock belongs to the transaction, so COMMIT or ROLLBACK releases it and no unlock is
  // needed. The wait for it is bounded by the lock_timeout set above.
  if (!Run("SELECT pg_advisory_xact_lock($1)", std::move(lock), ArchiveFailure::WriteFailed, error)) return fail();
  version = ReadVersion(error);
  if (!version) return fail();
  if (*version > schema::kArchiveSchemaVersion) {
    error = {ArchiveFailure::NewerSchema, "the archive was brought to a newer version meanwhile"};
    return fail();
  }
  for (const schema::Migration& migration : schema::kPostgresMigrations) {
    // At version 1, the step to 1 is skipped and the step to 2 runs. If another process has just
    // finished the work, every step up to its version is skipped. Steps run in the order listed.
    if (migration.to <= *version) continue;
    for (std::string_view sql : migration.statements) {
      // One command per call, since PQexecParams refuses a string that holds several.
      if (!Run(std::string(sql), ArchiveFailure::WriteFailed, error)) return fail();
    }
  }
  Parameters set;
  set.Int8(schema::kArchiveSchemaVersion);
  // Deleting first leaves exactly one row. The version changes in the same transaction as the
  // tables, so the two cannot disagree after a failure. The || stops at the first error, which
  // matters for COMMIT: in an aborted transaction it rolls back and still reports no error.
  if (!Run("DELETE FROM archive_version", ArchiveFailure::WriteFailed, error) ||
      !Run("INSERT INTO archive_version (version) VALUES ($1)", std::move(set), ArchiveFailure::WriteFailed, error) ||
      !Run("COMMIT", ArchiveFailure::WriteFailed, error)) {
    return fail();
  }
  return std::nullopt;
}

// Writes the download's row and its records in one transaction, so either all of it is kept or
// none. A record already in the archive keeps the download it first came with. An empty span still
// adds a download row, with 0 records read.
ArchiveOutcome<AddedDownload> PostgresArchive::AddDownload(std::span<const StoredRecord> records,
                                                           const DownloadStamp& stamp) {
  // Every writer inserts in the order of the bytes, so two that add the
  // same records wait for each other in one order and never deadlock.
  std::vector<const StoredRecord*> sorted;
  sorted.reserve(records.size());
  // Sorting pointers leaves the caller's records in place; they must stay alive until the last
  // INSERT is built.
  for (const StoredRecord& record : records) sorted.push_back(&record);
  std::sort(sorted.begin(), sorted.end(), [](const StoredRecord* a, const StoredRecord* b) { return *a < *b; });

  ArchiveError error;
  if (!Run("BEGIN", ArchiveFailure::WriteFailed, error)) return error;
  const auto fail = [this, &error]() {
    Rollback();
    return error;
  };

  Parameters download;
  download.Int8(stamp.downloadedAt);
  download.Text(stamp.computer);
  // The number read, duplicates included, not the number that turns out to be new.
  download.Int8(static_cast<std::int64_t>(records.size()));
  // RETURNING hands back the new id at once; the record rows below need it as their download_id.
  auto inserted = Run("INSERT INTO archive_downloads (downloaded_at, computer, records_read) VALUES ($1, $2, $3)"
                      " RETURNING id",
                      std::move(download), ArchiveFailure::WriteFailed, error);
  if (!inserted) return fail();
  const std::optional<std::int64_t> downloadId =
      PQntuples(inserted->get()) == 1 ? Row(inserted->get(), 0).Int(0) : std::nullopt;
  if (!downloadId) {
    error = {ArchiveFailure::WriteFailed, "the download's row was not returned"};
    return fail();
  }

  AddedDownload result;
  // 2500 records go as 1000, 1000 and 500. Without records the loop does not run.
  for (std::size_t first = 0; first < sorted.size(); first += kRowsPerInsert) {
    const std::size_t count = std::min(kRowsPerInsert, sorted.size() - first);
    std::string sql =
        "INSERT INTO archive_records (raw, measured_at, unit_number, selection_number, tension_tenths,"
        " frequency_tenths, lower_tenths, upper_tenths, judge_mode, judge_result, download_id) VALUES ";
    Parameters values;
    for (std::size_t i = 0; i < count; ++i) {
      const StoredRecord& record = *sorted[first + i];
      const RecordFields fields = DecodeRecordFields(record);
      // Placeholders count on across the rows: the first row has base 0 and takes $1 to $11, the
      // second has base 11 and takes $12 to $22. The base must be read before this row's values
      // are added.
      const std::size_t base = values.size();
      sql += i ? ", (" : "(";
      for (std::size_t column = 1; column <= 11; ++column) {
        if (column > 1) sql += ", ";
        sql += "$" + std::to_string(base + column);
        // Small numbers go as int8 and are cast by the column's type.
      }
      sql += ")";
      // The order must match the column list above, from raw to download_id. A new column means
      // changing that list, the 11 in the loop and these calls together.
      values.Bytea(record);
      values.Int8(fields.measuredKey);
      values.Int8(fields.unitNumber);
      values.Int8(fields.selectionNumber);
      values.Int4(fields.tensionTenths);
      values.Int4(fields.frequencyTenths);
      values.Int4(fields.lowerTenths);
      values.Int4(fields.upperTenths);
      values.Int8(fields.judgeMode);
      values.Int8(fields.judgeResult);
      values.Int8(*downloadId);
    }
    // Skips a duplicate instead of failing the statement, whether it is in the table already or
    // earlier in the same list. It relies on a unique index on raw.
    sql += " ON CONFLICT (raw) DO NOTHING";
    auto rows = Run(sql, std::move(values), ArchiveFailure::WriteFailed, error);
    if (!rows) return fail();
    // The count of inserted rows arrives as text. For 1000 rows sent and "997" returned, 997 are
    // added and 3 were already kept.
    const std::size_t added = static_cast<std::size_t>(std::strtoull(PQcmdTuples(rows->get()), nullptr, 10));
    result.added += std::min(added, count);
    // The min keeps the unsigned subtraction from wrapping.
    result.alreadyKept += count - std::min(added, count);
    // Called with the number of records handled so far, skipped ones included (1000, 2000, 2500).
    // The transaction is still open, so a later failure undoes them.
    if (options_.afterRecordWritten) options_.afterRecordWritten(first + count);
  }
  if (!Run("COMMIT", ArchiveFailure::WriteFailed, error)) return fail();
  return result;
}

ArchiveOutcome<std::uint64_t> PostgresArchive::Count(const RecordQuery& query) {
  // Passing no key counts the whole search and not just what follows some page.
  const WhereClause where = BuildWhere(query, std::nullopt, PlaceholderStyle::Dollar);
  Parameters parameters;
  for (std::int64_t value : where.parameters) parameters.Int8(value);
  ArchiveError error;
  auto count = Run("SELECT count(*) FROM archive_records r" + where.sql, std::move(parameters),
                   ArchiveFailure::ReadFailed, error);
  if (!count) return error;
  const auto value = PQntuples(count->get()) == 1 ? Row(count->get(), 0).Int(0) : std::nullopt;
  // A negative value would turn into a huge one in the unsigned result.
  if (!value || *value < 0) return ArchiveError{ArchiveFailure::ReadFailed, "no count was returned"};
  return static_cast<std::uint64_t>(*value);
}

// Asks for one record at a time and compares the bytes that come back. A record that occurs twice
// in the span counts twice, and a failed query discards the count so far.
ArchiveOutcome<std::size_t> PostgresArchive::CountKept(std::span<const StoredRecord> records) {
  ArchiveError error;
  std::size_t kept = 0;
  for (const StoredRecord& record : records) {
    Parameters parameters;
    parameters.Bytea(record);
    auto found = Run("SELECT raw FROM archive_records WHERE raw = $1", std::move(parameters),
                     ArchiveFailure::ReadFailed, error);
    if (!found) return error;
    StoredRecord back{};
    if (PQntuples(found->get()) == 1 && Row(found->get(), 0).Bytes(0, back) && back == record) ++kept;
  }
  return kept;
}

// An empty archive gives 0, as coalesce replaces the NULL of max over no rows. RecordPages::Search
// uses the id as its upper bound.
ArchiveOutcome<std::int64_t> PostgresArchive::LastRecordId() {
  ArchiveError error;
  auto last = Run("SELECT coalesce(max(id), 0)::bigint FROM archive_records", ArchiveFailure::ReadFailed, error);
  if (!last) return error;
  const auto value = PQntuples(last->get()) == 1 ? Row(last->get(), 0).Int(0) : std::nullopt;
  if (!value) return ArchiveError{ArchiveFailure::ReadFailed, "no id was returned"};
  return *value;
}

// `after` narrows the WHERE clause to start behind a known record, and `skip` then passes over
// rows counted from there. The id in the ordering decides between records of the same second;
// without it, pages could repeat or miss rows.
ArchiveOutcome<std::vector<ArchivedRecord>> PostgresArchive::ReadPage(const RecordQuery& query,
                                                                      const std::optional<RecordKey>& after,
                                                                      std::uint64_t skip, std::size_t limit) {
  const WhereClause where = BuildWhere(query, after, PlaceholderStyle::Dollar);
  Parameters parameters;
  for (std::int64_t value : where.parameters) parameters.Int8(value);
  // With three filter parameters, LIMIT is $4 and OFFSET is $5, so the limit has to be bound
  // first.
  const std::size_t next = where.parameters.size() + 1;
  // Both are signed in SQL; without the clamp a larger value would turn negative, which the server
  // refuses.
  parameters.Int8(static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
  parameters.Int8(static_cast<std::int64_t>(std::min<std::uint64_t>(skip, INT64_MAX)));
  // The values are read by position below, from 0 for r.id to 12 for d.computer, so the order here
  // and the indexes there change together.
  const std::string sql =
      "SELECT r.id, r.raw, r.measured_at, r.unit_number, r.selection_number, r.tension_tenths,"
      " r.frequency_tenths, r.lower_tenths, r.upper_tenths, r.judge_mode, r.judge_result,"
      " d.downloaded_at, d.computer"
      " FROM archive_records r JOIN archive_downloads d ON d.id = r.download_id" +
      where.sql + " ORDER BY r.measured_at, r.id LIMIT $" + std::to_string(next) + " OFFSET $" +
      std::to_string(next + 1);
  ArchiveError error;
  auto page = Run(sql, std::move(parameters), ArchiveFailure::ReadFailed, error);
  if (!page) return error;
  if (PQnfields(page->get()) != 13) return ArchiveError{ArchiveFailure::ReadFailed, "unexpected columns"};

  const int rows = PQntuples(page->get());
  std::vector<ArchivedRecord> records;
  records.reserve(static_cast<std::size_t>(rows));
  const ArchiveError bad{ArchiveFailure::ReadFailed, "a record's values are not as kept"};
  for (int i = 0; i < rows; ++i) {
    const Row row(page->get(), i);
    ArchivedRecord& record = records.emplace_back();
    const auto id = row.Int(0);
    const auto measured = row.Int(2);
    const auto unit = row.Int(3);
    const auto selection = row.Int(4);
    const auto mode = row.Int(9);
    const auto result = row.Int(10);
    const auto downloaded = row.Int(11);
    // These columns must hold a value, while the tenths may be NULL. One bad row fails the whole
    // page, because leaving it out would shift the rows after it.
    if (!id || !measured || !unit || !selection || !mode || !result || !downloaded || !row.Bytes(1, record.bytes)) {
      return bad;
    }
    const auto tenths = [&row](int column) -> std::optional<std::int32_t> {
      const auto value = row.Int(column);
      if (!value) return std::nullopt;
      return static_cast<std::int32_t>(*value);
    };
    record.id = *id;
    record.fields.measuredKey = *measured;
    record.fields.unitNumber = static_cast<std::int16_t>(*unit);
    record.fields.selectionNumber = static_cast<std::int16_t>(*selection);
    record.fields.tensionTenths = tenths(5);
    record.fields.frequencyTenths = tenths(6);
    record.fields.lowerTenths = tenths(7);
    record.fields.upperTenths = tenths(8);
    record.fields.judgeMode = static_cast<std::int16_t>(*mode);
    record.fields.judgeResult = static_cast<std::int16_t>(*result);
    record.download.downloadedAt = *downloaded;
    record.download.computer = row.Text(12);
  }
  return records;
}

}  // namespace

ArchiveOutcome<std::unique_ptr<Archive>> OpenPostgresArchive(const std::string& connection,
                                                             const ArchiveOptions& options) {
  if (ConnectionHasPassword(connection)) {
    return ArchiveError{ArchiveFailure::PasswordInLocation,
                        "the connection holds a password; keep it in libpq's password file instead"};
  }
  // Ours first, so that the connection text may override them.
  const std::string timeout = std::to_string(options.connectTimeoutS);
  const std::array<const char*, 5> keywords{"connect_timeout", "application_name", "client_encoding", "dbname",
                                            nullptr};
  const std::array<const char*, 5> values{timeout.c_str(), "dazozeda", "UTF8", connection.c_str(), nullptr};
  // expand_dbname lets the dbname entry hold a whole URI or key=value text instead of a bare name.
  PGconn* raw = PQconnectdbParams(keywords.data(), values.data(), /*expand_dbname=*/1);
  if (raw == nullptr) return ArchiveError{ArchiveFailure::CannotOpen, "out of memory"};
  if (PQstatus(raw) != CONNECTION_OK) {
    // A failed connection is still an object to free, and its message must be copied before that.
    ArchiveError error{ArchiveFailure::CannotOpen, Trimmed(PQerrorMessage(raw))};
    PQfinish(raw);
    return error;
  }
  // From here the archive owns the connection, so a failing BringUp closes it through the
  // destructor.
  auto archive = std::make_unique<PostgresArchive>(raw, options);
  if (auto error = archive->BringUp()) return *error;
  return std::unique_ptr<Archive>(std::move(archive));
}

}  // namespace dz
