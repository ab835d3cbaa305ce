// The archive's behaviour, one table of tests run on both engines: a real
// SQLite file and a real PostgreSQL server started by the test run.
#include "archive/archive.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "archive/record_pages.h"
#include "archive/schema.h"
#include "archive_fixture.h"

namespace dz::test {
namespace {

const DownloadStamp kStamp{1773570645, "line-pc-3"};  // 2026-03-15 10:30:45 UTC

std::vector<StoredRecord> BytesOf(const std::vector<ArchivedRecord>& records) {
  std::vector<StoredRecord> bytes;
  for (const ArchivedRecord& record : records) bytes.push_back(record.bytes);
  return bytes;
}

std::vector<int> NumbersOf(const std::vector<ArchivedRecord>& records) {
  std::vector<int> numbers;
  for (const ArchivedRecord& record : records) numbers.push_back(record.bytes[0] << 8 | record.bytes[1]);
  return numbers;
}

// Runs one SQL text of the test's own on the archive, beside the program.
class RawConnection {
 public:
  explicit RawConnection(const ArchiveLocation& location) : location_(location) {
    if (location.kind == ArchiveLocation::Kind::Sqlite) {
      sqlite3_open(location.target.c_str(), &sqlite_);
    } else {
      postgres_ = PQconnectdb(location.target.c_str());
    }
  }
  ~RawConnection() {
    sqlite3_close_v2(sqlite_);
    PQfinish(postgres_);
  }
  bool Execute(const std::string& sql) {
    if (sqlite_) return sqlite3_exec(sqlite_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    PGresult* result = PQexec(postgres_, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    return ok;
  }

 private:
  ArchiveLocation location_;
  sqlite3* sqlite_ = nullptr;
  PGconn* postgres_ = nullptr;
};

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_P(ArchiveTest, ADownloadIsKeptWithItsBytesValuesAndStamp) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  const auto records = Demo(10, 1);
  auto added = archive->AddDownload(records, kStamp);
  ASSERT_TRUE(added.ok()) << added.error().detail;
  EXPECT_EQ(added.value(), (AddedDownload{10, 0}));

  EXPECT_EQ(archive->Count({}).value(), 10u);
  const auto kept = All(*archive);
  ASSERT_EQ(kept.size(), 10u);
  // Demo records run forward in time with their numbers: oldest first.
  EXPECT_EQ(BytesOf(kept), records);
  for (const ArchivedRecord& record : kept) {
    EXPECT_EQ(record.fields, DecodeRecordFields(record.bytes));
    EXPECT_EQ(record.download, kStamp);
  }
  EXPECT_EQ(kept.back().fields.measuredKey, 20260517000000) << "the newest demo record is measured at the clock";
}

TEST_P(ArchiveTest, ARecordIsKeptOnceHoweverOftenItIsDownloaded) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  const auto first = Demo(10, 1);
  ASSERT_EQ(archive->AddDownload(first, kStamp).value(), (AddedDownload{10, 0}));
  EXPECT_EQ(archive->AddDownload(first, {kStamp.downloadedAt + 60, "line-pc-4"}).value(), (AddedDownload{0, 10}));

  // Five of the first and five new; one record twice in the same download.
  std::vector<StoredRecord> overlapping(first.begin() + 5, first.end());
  const auto more = Demo(5, 2, 9);
  overlapping.insert(overlapping.end(), more.begin(), more.end());
  overlapping.push_back(more.front());
  EXPECT_EQ(archive->AddDownload(overlapping, kStamp).value(), (AddedDownload{5, 6}));

  const auto kept = All(*archive);
  EXPECT_EQ(kept.size(), 15u);
  for (const ArchivedRecord& record : kept) {
    EXPECT_EQ(record.download.computer, "line-pc-3") << "the download that first brought it";
  }
}

// What watch reads back before it erases a terminal: each record by its
// 32 bytes, one byte off is another record.
TEST_P(ArchiveTest, CountKeptReadsEachRecordBackByItsBytes) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  const auto kept = Demo(6, 1);
  EXPECT_EQ(archive->CountKept(kept).value(), 0u) << "an empty archive";
  ASSERT_TRUE(archive->AddDownload(kept, kStamp).ok());
  EXPECT_EQ(archive->CountKept(kept).value(), 6u);
  EXPECT_EQ(archive->CountKept({}).value(), 0u);

  std::vector<StoredRecord> asked(kept.begin(), kept.end());
  asked.back()[31] ^= 0x01;     // the same record but its last byte
  asked.push_back(kept.front());  // asked twice, counted twice
  EXPECT_EQ(archive->CountKept(asked).value(), 6u);
}

TEST_P(ArchiveTest, ARecordThatCannotBeDecodedIsKeptByItsBytesAndListedLast) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  StoredRecord garbled = MakeRecord({.number = 1});
  garbled[12] = 0xAB;  // no BCD year
  garbled[18] = 0xAA;  // tension text: ends at once
  StoredRecord february30 = MakeRecord({.number = 2, .date = {24, 2, 30, 0, 0, 0}});
  const StoredRecord dated = MakeRecord({.number = 3});
  ASSERT_TRUE(archive->AddDownload(std::vector{garbled, february30, dated}, kStamp).ok());

  const auto kept = All(*archive);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].bytes, dated);
  EXPECT_EQ(kept[1].bytes, garbled) << "undated records follow in the order they were added";
  EXPECT_EQ(kept[2].bytes, february30);
  EXPECT_EQ(kept[1].fields.measuredKey, kNoMeasurementKey);
  EXPECT_EQ(kept[2].fields.measuredKey, kNoMeasurementKey);
  EXPECT_EQ(kept[1].fields.tensionTenths, std::nullopt);
  EXPECT_EQ(kept[0].fields.tensionTenths, 1234);

  RecordQuery any_date;
  any_date.from = kEarliestMeasurementKey;
  EXPECT_EQ(archive->Count(any_date).value(), 1u) << "no date range holds an undated record";
}

// The filters, as the history window and `history` give them.
struct FilterCase {
  const char* name;
  RecordQuery query;
  std::vector<int> numbers;  // the matching records' numbers, oldest first
};

std::vector<StoredRecord> FilterRecords() {
  return {
      MakeRecord({.number = 1, .date = {24, 2, 29, 23, 59, 59}, .unit = 1, .selection = 5, .judgement = 0x11}),
      MakeRecord({.number = 2, .date = {24, 3, 1, 0, 0, 0}, .unit = 1, .selection = 5, .judgement = 0x12}),
      MakeRecord({.number = 3, .date = {24, 3, 15, 10, 30, 0}, .unit = 2, .selection = -1, .judgement = 0x13}),
      MakeRecord({.number = 4, .date = {24, 3, 15, 10, 30, 59}, .unit = 2, .selection = 5, .judgement = 0x21}),
      MakeRecord({.number = 5, .date = {24, 3, 15, 10, 31, 0}, .unit = 255, .selection = 5, .judgement = 0x00}),
      MakeRecord({.number = 6, .date = {24, 3, 31, 23, 59, 59}, .unit = 1, .selection = 127, .judgement = 0x11}),
      MakeRecord({.number = 7, .date = {24, 4, 1, 0, 0, 0}, .unit = 1, .selection = 5, .judgement = 0x11}),
      MakeRecord({.number = 8, .date = {24, 13, 1, 0, 0, 0}, .unit = 1, .selection = 5, .judgement = 0x11}),
  };
}

std::int64_t From(const char* text) { return *ParseDateBound(text, RangeEnd::From); }
std::int64_t To(const char* text) { return *ParseDateBound(text, RangeEnd::To); }

const std::vector<FilterCase>& FilterCases() {
  static const std::vector<FilterCase> cases{
      {"nothing", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"a month, both ends inclusive", {.from = From("2024-03-01"), .to = To("2024-03-31")}, {2, 3, 4, 5, 6}},
      {"from only", {.from = From("2024-03-31")}, {6, 7}},
      {"to only", {.to = To("2024-02-29")}, {1}},
      {"to a minute takes the whole minute", {.to = To("2024-03-15T10:30")}, {1, 2, 3, 4}},
      {"to a second", {.to = To("2024-03-15T10:30:00")}, {1, 2, 3}},
      {"from after to", {.from = From("2024-04-01"), .to = To("2024-03-01")}, {}},
      {"terminal number", {.unitNumber = 2}, {3, 4}},
      {"terminal number 255", {.unitNumber = 255}, {5}},
      {"SelNo.", {.selectionNumber = 5}, {1, 2, 4, 5, 7, 8}},
      {"a negative SelNo.", {.selectionNumber = -1}, {3}},
      {"GOOD", {.grade = JudgeResult::Good}, {1, 4, 6, 7, 8}},
      {"HIGH", {.grade = JudgeResult::High}, {2}},
      {"LOW", {.grade = JudgeResult::Low}, {3}},
      {"all together",
       {.from = From("2024-03-01"), .to = To("2024-04-01"), .unitNumber = 1, .selectionNumber = 5,
        .grade = JudgeResult::Good},
       {7}},
  };
  return cases;
}

TEST_P(ArchiveTest, TheFiltersFindTheirRecords) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  ASSERT_TRUE(archive->AddDownload(FilterRecords(), kStamp).ok());
  for (const FilterCase& c : FilterCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumbersOf(All(*archive, c.query)), c.numbers);
    EXPECT_EQ(archive->Count(c.query).value(), c.numbers.size());
  }
}

TEST_P(ArchiveTest, PagesReadOnWhereTheLastOneEndedAndASearchKeepsItsRecords) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  // Two downloads of the same minutes: equal times, told apart by id.
  const auto a = Demo(700, 3);
  const auto b = Demo(600, 4, 8);
  ASSERT_TRUE(archive->AddDownload(a, kStamp).ok());
  ASSERT_TRUE(archive->AddDownload(b, kStamp).ok());
  const auto everything = All(*archive);
  ASSERT_EQ(everything.size(), 1300u);
  for (std::size_t i = 1; i < everything.size(); ++i) {
    const RecordKey before = everything[i - 1].key();
    const RecordKey after = everything[i].key();
    ASSERT_TRUE(before.measuredKey < after.measuredKey ||
                (before.measuredKey == after.measuredKey && before.id < after.id))
        << i;
  }

  // The same rows by skipping, and through the pages a list reads.
  auto skipped = archive->ReadPage({}, std::nullopt, 1000, 500);
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(skipped.value(), std::vector(everything.begin() + 1000, everything.end()));

  auto search = RecordPages::Search(*archive, {}, 100, 3);
  ASSERT_TRUE(search.ok());
  RecordPages& pages = search.value();
  EXPECT_EQ(pages.size(), 1300u);
  EXPECT_EQ(pages.pagesRead(), 1u) << "the first page only";
  // Other PCs add meanwhile: the search keeps to what it found.
  ASSERT_TRUE(archive->AddDownload(Demo(50, 5, 1), kStamp).ok());
  for (std::uint64_t row : {0u, 1299u, 650u, 651u, 99u, 100u, 1200u, 0u}) {
    const ArchivedRecord* record = pages.At(row);
    ASSERT_NE(record, nullptr) << row;
    EXPECT_EQ(*record, everything[row]) << row;
  }
  EXPECT_EQ(pages.At(1300), nullptr);
  EXPECT_EQ(archive->Count({}).value(), 1350u);
}

TEST_P(ArchiveTest, AnArchiveOfANewerSchemaIsRefusedAndLeftAsItIs) {
  {
    auto archive = Open();
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->AddDownload(Demo(5, 1), kStamp).ok());
  }
  {
    RawConnection raw(location);
    ASSERT_TRUE(raw.Execute("UPDATE archive_version SET version = " +
                            std::to_string(schema::kArchiveSchemaVersion + 1)));
    ASSERT_TRUE(raw.Execute("CREATE TABLE archive_future (x INTEGER)"));
  }
  const std::string before = location.kind == ArchiveLocation::Kind::Sqlite ? FileBytes(location.target) : "";

  auto opened = OpenArchive(location);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().failure, ArchiveFailure::NewerSchema);
  if (location.kind == ArchiveLocation::Kind::Sqlite) {
    EXPECT_EQ(FileBytes(location.target), before) << "not a byte changed";
  }
  RawConnection raw(location);
  EXPECT_TRUE(raw.Execute("SELECT x FROM archive_future")) << "the newer program's table stays";
  EXPECT_TRUE(raw.Execute("UPDATE archive_version SET version = " + std::to_string(schema::kArchiveSchemaVersion)));
  auto again = Open();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Count({}).value(), 5u);
}

TEST_P(ArchiveTest, AWriterThatFindsTheArchiveHeldAddsNothingOfItsDownload) {
  {
    auto archive = Open();
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->AddDownload(Demo(5, 1), kStamp).ok());
  }
  RawConnection holder(location);
  ASSERT_TRUE(holder.Execute(location.kind == ArchiveLocation::Kind::Sqlite
                                 ? "BEGIN IMMEDIATE"
                                 : "BEGIN; LOCK TABLE archive_downloads IN EXCLUSIVE MODE"));
  ArchiveOptions impatient;
  impatient.busyTimeoutMs = 100;
  auto archive = Open(impatient);
  ASSERT_TRUE(archive);
  auto added = archive->AddDownload(Demo(10, 2, 9), kStamp);
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error().failure, ArchiveFailure::Busy) << added.error().detail;
  ASSERT_TRUE(holder.Execute("ROLLBACK"));
  EXPECT_EQ(archive->Count({}).value(), 5u);
  EXPECT_TRUE(archive->AddDownload(Demo(10, 2, 9), kStamp).ok()) << "and it writes once the other has let go";
  EXPECT_EQ(archive->Count({}).value(), 15u);
}

TEST_P(ArchiveTest, AnArchiveThatCannotBeReachedIsReportedAsSuch) {
  const ArchiveLocation nowhere =
      location.kind == ArchiveLocation::Kind::Sqlite
          ? ArchiveLocation::SqliteFile(folder.File("archive.sqlite") + "/inside-a-file.sqlite")
          : ArchiveLocation::Postgres("postgresql:///postgres?host=" + folder.File("no-server") + "&user=dazozeda");
  if (location.kind == ArchiveLocation::Kind::Sqlite) std::ofstream(folder.File("archive.sqlite")) << "";
  auto opened = OpenArchive(nowhere);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().failure, ArchiveFailure::CannotOpen) << opened.error().detail;
  EXPECT_FALSE(opened.error().detail.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// The same calls on both engines give the same answers (the archive's own
// ids aside: PostgreSQL's may leave gaps).
TEST(SqliteAndPostgres, GiveTheSameAnswersToTheSameCalls) {
  TempFolder folder;
  std::string failure;
  std::vector<std::string> transcripts;
  for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
    const ArchiveLocation location = NewLocation(engine, folder, failure);
    ASSERT_TRUE(failure.empty()) << failure;
    auto opened = OpenArchive(location);
    ASSERT_TRUE(opened.ok()) << opened.error().detail;
    Archive& archive = *opened.value();
    std::ostringstream out;
    const auto add = [&](const std::vector<StoredRecord>& records) {
      auto added = archive.AddDownload(records, kStamp);
      out << "add " << (added.ok() ? std::to_string(added.value().added) + "/" +
                                         std::to_string(added.value().alreadyKept)
                                   : "failed")
          << '\n';
    };
    add(FilterRecords());
    add(FilterRecords());
    add(Demo(120, 9));
    add(Demo(130, 9));
    for (const FilterCase& c : FilterCases()) {
      out << c.name << ": " << archive.Count(c.query).value() << " records\n";
      for (const ArchivedRecord& record : All(archive, c.query)) {
        for (std::uint8_t byte : record.bytes) out << static_cast<int>(byte) << ' ';
        const RecordFields& f = record.fields;
        out << "| " << f.measuredKey << ' ' << f.unitNumber << ' ' << f.selectionNumber << ' '
            << f.tensionTenths.value_or(-99) << ' ' << f.frequencyTenths.value_or(-99) << ' '
            << f.lowerTenths.value_or(-99) << ' ' << f.upperTenths.value_or(-99) << ' ' << f.judgeMode << ' '
            << f.judgeResult << " | " << record.download.downloadedAt << ' ' << record.download.computer << '\n';
      }
    }
    auto page = archive.ReadPage({}, std::nullopt, 100, 7);
    out << "page of " << page.value().size() << ", first " << page.value().front().fields.measuredKey << '\n';
    transcripts.push_back(out.str());
  }
  EXPECT_EQ(transcripts[0], transcripts[1]);
  EXPECT_EQ(transcripts[0].rfind("add 8/0\nadd 0/8\nadd 120/0\nadd 130/0\n", 0), 0u) << transcripts[0].substr(0, 200);
}

}  // namespace
}  // namespace dz::test
