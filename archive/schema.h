// The archive's tables, per engine, and the steps that bring an archive
// from one version of them to the next.
//
// archive_version holds one row: the version the archive's tables have.
// An archive is brought up by running, in one transaction, every step
// above its version; a program meets an archive of a version above
// kArchiveSchemaVersion only when a newer program wrote it, and then
// leaves it alone. A new version appends one step to both lists.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace dz::schema {

inline constexpr int kArchiveSchemaVersion = 1;

// The statements that take an archive from version `to - 1` to `to`.
struct Migration {
  int to;
  std::span<const std::string_view> statements;
};

// Version 1. A record's identity is its 32 bytes (raw, unique); its
// measurement time is a sortable number (archive/record_fields.h) on which
// the time index lies; the download that first brought it is a row of
// archive_downloads.
inline constexpr std::array<std::string_view, 4> kSqliteVersion1{
    "CREATE TABLE archive_version (version INTEGER NOT NULL)",
    "CREATE TABLE archive_downloads ("
    " id INTEGER PRIMARY KEY,"
    " downloaded_at INTEGER NOT NULL,"
    " computer TEXT NOT NULL,"
    " records_read INTEGER NOT NULL)",
    "CREATE TABLE archive_records ("
    " id INTEGER PRIMARY KEY,"
    " raw BLOB NOT NULL UNIQUE CHECK (length(raw) = 32),"
    " measured_at INTEGER NOT NULL,"
    " unit_number INTEGER NOT NULL,"
    " selection_number INTEGER NOT NULL,"
    " tension_tenths INTEGER,"
    " frequency_tenths INTEGER,"
    " lower_tenths INTEGER,"
    " upper_tenths INTEGER,"
    " judge_mode INTEGER NOT NULL,"
    " judge_result INTEGER NOT NULL,"
    " download_id INTEGER NOT NULL REFERENCES archive_downloads (id))",
    // SQLite adds the row id to every index entry: this orders by (time, id).
    "CREATE INDEX archive_records_by_time ON archive_records (measured_at)",
};

inline constexpr std::array<std::string_view, 4> kPostgresVersion1{
    "CREATE TABLE archive_version (version INTEGER NOT NULL)",
    "CREATE TABLE archive_downloads ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " downloaded_at BIGINT NOT NULL,"
    " computer TEXT NOT NULL,"
    " records_read INTEGER NOT NULL)",
    "CREATE TABLE archive_records ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " raw BYTEA NOT NULL UNIQUE CHECK (length(raw) = 32),"
    " measured_at BIGINT NOT NULL,"
    " unit_number SMALLINT NOT NULL,"
    " selection_number SMALLINT NOT NULL,"
    " tension_tenths INTEGER,"
    " frequency_tenths INTEGER,"
    " lower_tenths INTEGER,"
    " upper_tenths INTEGER,"
    " judge_mode SMALLINT NOT NULL,"
    " judge_result SMALLINT NOT NULL,"
    " download_id BIGINT NOT NULL REFERENCES archive_downloads (id))",
    "CREATE INDEX archive_records_by_time ON archive_records (measured_at, id)",
};

inline constexpr std::array<Migration, 1> kSqliteMigrations{{{1, kSqliteVersion1}}};
inline constexpr std::array<Migration, 1> kPostgresMigrations{{{1, kPostgresVersion1}}};

}  // namespace dz::schema
