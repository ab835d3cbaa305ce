// The record archive at scale: a 500-record download added to SQLite and to
// PostgreSQL, a one-month search over 1,000,000 records, and the bytes a
// record takes in the SQLite file.
//
// The 1,000,000-record archive is made once (about three years of records
// from 2,000 downloads) and kept beside the benchmark as
// archive-1M.sqlite, so later runs reuse it. The PostgreSQL benchmark
// starts its own server (tests/support/postgres_test_server.py) with fsync
// on, as a real one runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "archive/record_pages.h"
#include "sim/demo_data.h"
#include "support/postgres_test_server.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDownload = 500;
constexpr std::size_t kMillion = 1'000'000;

// A folder of this run's own, removed when the benchmark ends.
fs::path Folder() {
  struct Scratch {
    fs::path path = fs::temp_directory_path() / ("dz-bench-archive-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const Scratch scratch;
  return scratch.path;
}

// Download `n` of a plant: 500 records of one terminal, the last one
// measured about 13 hours after the last one of download n - 1.
std::vector<StoredRecord> PlantDownload(std::size_t n) {
  const std::int64_t start = SecondsSince2000({2023, 1, 0, 1, 0, 0, 0, 0});
  const SystemTime last = FromSecondsSince2000(start + static_cast<std::int64_t>(n) * 47'000);
  return MakeDemoRecords(kDownload, last, DemoJudgeSettings(), static_cast<std::uint8_t>(n % 256),
                         static_cast<std::uint32_t>(n + 1));
}

std::unique_ptr<Archive> OpenOrDie(const ArchiveLocation& location, benchmark::State& state) {
  auto opened = OpenArchive(location);
  if (!opened.ok()) {
    state.SkipWithError(("cannot open the archive: " + opened.error().detail).c_str());
    return nullptr;
  }
  return std::move(opened.value());
}

// `next` numbers the downloads across repetitions, so each adds 500 new records.
void AddDownloads(benchmark::State& state, const ArchiveLocation& location, std::size_t& next) {
  auto archive = OpenOrDie(location, state);
  if (!archive) return;
  for (auto _ : state) {
    state.PauseTiming();
    const auto records = PlantDownload(next++);
    state.ResumeTiming();
    auto added = archive->AddDownload(records, {1773570645, "bench"});
    if (!added.ok() || added.value().added != kDownload) {
      state.SkipWithError("the download was not added whole");
      break;
    }
  }
  state.counters["records"] = static_cast<double>(kDownload);
}

// One download of 500 new records into a SQLite archive that holds a few
// thousand already: one transaction, synced to disk.
void BM_AddDownload500Sqlite(benchmark::State& state) {
  static std::size_t next = 0;
  AddDownloads(state, ArchiveLocation::SqliteFile((Folder() / "add.sqlite").string()), next);
}

// The same into PostgreSQL on a server of this machine (Unix socket).
void BM_AddDownload500Postgres(benchmark::State& state) {
  test::PostgresTestServer& server = test::PostgresTestServer::Shared(/*durable=*/true);
  if (!server.running()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  static std::size_t next = 0;
  static const std::string uri = server.NewArchiveUri();
  AddDownloads(state, ArchiveLocation::Postgres(uri), next);
}

// The archive of 1,000,000 records, made on first use.
const ArchiveLocation& MillionArchive() {
  static const ArchiveLocation location = [] {
    const fs::path file = fs::current_path() / "archive-1M.sqlite";
    const ArchiveLocation l = ArchiveLocation::SqliteFile(file.string());
    auto archive = OpenArchive(l);
    if (archive.ok() && archive.value()->Count({}).value() != kMillion) {
      archive.value().reset();
      fs::remove(file);
      fs::remove(file.string() + "-wal");
      fs::remove(file.string() + "-shm");
      archive = OpenArchive(l);
      for (std::size_t n = 0; archive.ok() && n < kMillion / kDownload; ++n) {
        archive.value()->AddDownload(PlantDownload(n), {1773570645, "bench"});
      }
    }
    return l;
  }();
  return location;
}

RecordQuery OneMonth() {
  RecordQuery month;
  month.from = *ParseDateBound("2024-06-01", RangeEnd::From);
  month.to = *ParseDateBound("2024-06-30", RangeEnd::To);
  return month;
}

// What the history window does for a one-month search: count the matches
// and read the first page of them.
void BM_MonthSearchFirstPage1M(benchmark::State& state) {
  auto archive = OpenOrDie(MillionArchive(), state);
  if (!archive) return;
  std::uint64_t found = 0;
  for (auto _ : state) {
    auto pages = RecordPages::Search(*archive, OneMonth());
    if (!pages.ok()) {
      state.SkipWithError("the search failed");
      break;
    }
    found = pages.value().size();
    benchmark::DoNotOptimize(pages.value().At(0));
  }
  state.counters["found"] = static_cast<double>(found);
}

// What the history window does when it opens on that archive: count all
// 1,000,000 records and read the first page.
void BM_OpenAllFirstPage1M(benchmark::State& state) {
  auto archive = OpenOrDie(MillionArchive(), state);
  if (!archive) return;
  std::uint64_t found = 0;
  for (auto _ : state) {
    auto pages = RecordPages::Search(*archive, {});
    if (!pages.ok()) {
      state.SkipWithError("the search failed");
      break;
    }
    found = pages.value().size();
    benchmark::DoNotOptimize(pages.value().At(0));
  }
  state.counters["found"] = static_cast<double>(found);
}

// Every record of that month, page after page (the export's and a
// statistic's read).
void BM_MonthReadAll1M(benchmark::State& state) {
  auto archive = OpenOrDie(MillionArchive(), state);
  if (!archive) return;
  std::size_t read = 0;
  for (auto _ : state) {
    read = 0;
    ForEachRecord(*archive, OneMonth(), [&read](const ArchivedRecord&) {
      ++read;
      return true;
    });
  }
  state.counters["records"] = static_cast<double>(read);
}

// Every one of the 1,000,000 records, page after page (`history` to a file),
// with the whole range of dates given and with none: a range must cost no
// more than a little over the reading itself, however many pages it spans.
void ReadAll1M(benchmark::State& state, const RecordQuery& query) {
  auto archive = OpenOrDie(MillionArchive(), state);
  if (!archive) return;
  std::size_t read = 0;
  for (auto _ : state) {
    read = 0;
    ForEachRecord(*archive, query, [&read](const ArchivedRecord&) {
      ++read;
      return true;
    });
  }
  state.counters["records"] = static_cast<double>(read);
}

void BM_ReadAllWholeRange1M(benchmark::State& state) {
  RecordQuery everything;
  everything.from = *ParseDateBound("2000-01-01", RangeEnd::From);
  everything.to = *ParseDateBound("2099-12-31", RangeEnd::To);
  ReadAll1M(state, everything);
}

void BM_ReadAllNoRange1M(benchmark::State& state) { ReadAll1M(state, {}); }

// The size of the 1,000,000-record file, per record.
void BM_SqliteBytesPerRecord1M(benchmark::State& state) {
  const ArchiveLocation& location = MillionArchive();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    // Closed, so that the journal has been folded into the file.
    { auto archive = OpenOrDie(location, state); }
    bytes = fs::file_size(location.target);
  }
  state.counters["bytes_per_record"] = static_cast<double>(bytes) / kMillion;
}

BENCHMARK(BM_AddDownload500Sqlite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5);
BENCHMARK(BM_AddDownload500Postgres)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5);
BENCHMARK(BM_MonthSearchFirstPage1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_OpenAllFirstPage1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_MonthReadAll1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ReadAllWholeRange1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ReadAllNoRange1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SqliteBytesPerRecord1M)->Iterations(1);

}  // namespace
}  // namespace dz

BENCHMARK_MAIN();
