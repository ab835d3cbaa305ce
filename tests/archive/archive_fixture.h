// The archive tests' engines: each test of the table runs once on a SQLite
// file in a temporary folder and once on a schema of its own on the
// process's PostgreSQL test server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "sim/demo_data.h"
#include "support/postgres_test_server.h"
#include "support/temp_folder.h"

namespace dz::test {

enum class Engine { Sqlite, Postgres };

inline void PrintTo(Engine engine, std::ostream* out) {
  *out << (engine == Engine::Sqlite ? "SQLite" : "PostgreSQL");
}

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// A new, empty archive location on `engine`; empty target when the
// server could not be started (the test then fails with its reason).
inline ArchiveLocation NewLocation(Engine engine, const TempFolder& folder, std::string& failure) {
  if (engine == Engine::Sqlite) return ArchiveLocation::SqliteFile(folder.File("archive.sqlite"));
  PostgresTestServer& server = PostgresTestServer::Shared();
  if (!server.running()) {
    failure = "no PostgreSQL test server: " + server.error();
    return ArchiveLocation::Postgres("");
  }
  return ArchiveLocation::Postgres(server.NewArchiveUri());
}

// Two digits as the terminal's BCD byte.
inline std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10)); }

struct RecordValues {
  int number = 1;
  std::array<int, 6> date{24, 3, 15, 10, 30, 45};  // yy, mm, dd, hh, mi, ss
  int unit = 7;
  int selection = 5;
  const char* tension = "123.4";
  const char* frequency = "56.7";
  const char* lower = "100.0";
  const char* upper = "150";
  std::uint8_t judgement = 0x11;  // by tension, GOOD
};

inline StoredRecord MakeRecord(const RecordValues& values) {
  StoredRecord record{};
  record[0] = static_cast<std::uint8_t>(values.number >> 8);
  record[1] = static_cast<std::uint8_t>(values.number);
  record[2] = static_cast<std::uint8_t>(values.selection);
  record[3] = static_cast<std::uint8_t>(values.unit);
  for (std::size_t i = 0; i < 6; ++i) record[12 + i] = Bcd(values.date[i]);
  const auto put = [&record](std::size_t at, const char* text) {
    const auto nibbles = EncodeNibbleText(text);
    std::copy(nibbles.begin(), nibbles.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put(18, values.tension);
  put(21, values.frequency);
  put(24, values.lower);
  put(27, values.upper);
  record[30] = values.judgement;
  return record;
}

inline std::vector<StoredRecord> Demo(std::size_t count, std::uint32_t seed, std::uint8_t unit = 3) {
  return MakeDemoRecords(count, {2026, 5, 20, 17, 0, 0, 0, 0}, DemoJudgeSettings(), unit, seed);
}

// Every record of `query`, read page by page.
inline std::vector<ArchivedRecord> All(Archive& archive, const RecordQuery& query = {}) {
  std::vector<ArchivedRecord> records;
  const auto error = ForEachRecord(archive, query, [&records](const ArchivedRecord& record) {
    records.push_back(record);
    return true;
  });
  EXPECT_FALSE(error) << error->detail;
  return records;
}

class ArchiveTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    location = NewLocation(GetParam(), folder, failure);
    if (!failure.empty()) GTEST_FAIL() << failure;
  }

  std::unique_ptr<Archive> Open(const ArchiveOptions& options = {}) {
    auto opened = OpenArchive(location, options);
    if (!opened.ok()) {
      ADD_FAILURE() << "cannot open the archive: " << opened.error().detail;
      return nullptr;
    }
    return std::move(opened.value());
  }

  TempFolder folder;
  ArchiveLocation location;
  std::string failure;
};

}  // namespace dz::test
