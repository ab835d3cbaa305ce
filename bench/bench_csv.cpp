// The live list at scale: exporting 1,000,000 rows to CSV beside writing
// the same bytes with one plain buffered write, the memory a row takes, and
// the cost of parsing and grading one packet.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/live_rows_fixture.h"
#include "live/live_grading.h"
#include "live/live_rows.h"
#include "sim/demo_data.h"
#include "table/csv_file.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kRows = 1'000'000;

fs::path Target(const char* name) { return bench::ScratchFile("csv", name); }

void BM_ExportLiveRows1M(benchmark::State& state) {
  const LiveRowStore& rows = bench::MillionLiveRows();
  const fs::path target = Target("export.csv");
  for (auto _ : state) {
    if (WriteCsvFile(target, LiveColumns, rows) != FileWriteStatus::Written) {
      state.SkipWithError("export failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(target)));
  fs::remove_all(target.parent_path());
}

// The same bytes, made beforehand, written with one fwrite.
void PlainWrite(benchmark::State& state, bool sync) {
  const LiveRowStore& rows = bench::MillionLiveRows();
  std::string bytes;
  AppendCsvHeader(bytes, LiveColumns);
  for (std::size_t i = 0; i < rows.RowCount(); ++i) AppendCsvRow(bytes, rows, i, LiveColumns.size());
  const fs::path target = Target("plain.csv");
  for (auto _ : state) {
    std::FILE* file = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    if (sync) {
      std::fflush(file);
      ::fsync(::fileno(file));
    }
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  fs::remove_all(target.parent_path());
}

void BM_PlainBufferedWrite1M(benchmark::State& state) { PlainWrite(state, false); }

// The three, taking turns within each iteration, so that a busy machine
// weighs on all alike: the ratios of the export to the plain write.
void BM_ExportBesidePlainWrite1M(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const LiveRowStore& rows = bench::MillionLiveRows();
  std::string bytes;
  AppendCsvHeader(bytes, LiveColumns);
  for (std::size_t i = 0; i < rows.RowCount(); ++i) AppendCsvRow(bytes, rows, i, LiveColumns.size());
  const fs::path exported = Target("export.csv");
  const fs::path plain = Target("plain.csv");
  Clock::duration exportTime{}, plainTime{}, plainSyncTime{};
  for (auto _ : state) {
    auto start = Clock::now();
    WriteCsvFile(exported, LiveColumns, rows);
    exportTime += Clock::now() - start;
    for (bool sync : {false, true}) {
      start = Clock::now();
      std::FILE* file = std::fopen(plain.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      if (sync) {
        std::fflush(file);
        ::fsync(::fileno(file));
      }
      std::fclose(file);
      (sync ? plainSyncTime : plainTime) += Clock::now() - start;
    }
  }
  state.counters["export_to_plain"] = static_cast<double>(exportTime.count()) / static_cast<double>(plainTime.count());
  state.counters["export_to_plain_synced"] =
      static_cast<double>(exportTime.count()) / static_cast<double>(plainSyncTime.count());
  fs::remove_all(exported.parent_path());
}
void BM_PlainBufferedWriteAndSync1M(benchmark::State& state) { PlainWrite(state, true); }

BENCHMARK(BM_ExportLiveRows1M)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainBufferedWrite1M)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainBufferedWriteAndSync1M)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportBesidePlainWrite1M)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// Resident memory that 1,000,000 rows add, per row.
void BM_LiveRowStoreResidentPerRow1M(benchmark::State& state) {
  double perRow = 0;
  double allocatedPerRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ::malloc_trim(0);  // what earlier runs freed goes back, so it is not reused unseen
    const long before = ResidentBytes();
    state.ResumeTiming();
    LiveRowStore rows;
    bench::FillLiveRows(rows, kRows);
    state.PauseTiming();
    perRow = static_cast<double>(ResidentBytes() - before) / kRows;
    allocatedPerRow = static_cast<double>(rows.BytesAllocated()) / kRows;
    state.ResumeTiming();
  }
  state.counters["resident_bytes_per_row"] = perRow;
  state.counters["allocated_bytes_per_row"] = allocatedPerRow;
}
BENCHMARK(BM_LiveRowStoreResidentPerRow1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// ParseTenths of both fields and JudgeLive: the window's work per packet.
void BM_ParseTenthsAndJudgeLive(benchmark::State& state) {
  const std::vector<LivePacket> packets = bench::DemoLivePackets(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    LiveGrade grade = GradeLivePacket(packets[i++ & 4095], GradingBasis::Tension, 150, 100);
    benchmark::DoNotOptimize(grade);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseTenthsAndJudgeLive)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
