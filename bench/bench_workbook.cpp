// The workbook at scale: 1,000,000 live rows as an Excel workbook beside the
// same rows as CSV, and the memory writing it takes for 100,000 rows and
// for 1,000,000 (constant-memory mode: the same).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/live_rows_fixture.h"
#include "live/live_grading.h"
#include "live/live_rows.h"
#include "sim/demo_data.h"
#include "table/csv_file.h"
#include "workbook/workbook_file.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

fs::path Target(const char* name) { return bench::ScratchFile("workbook", name); }

void BM_WorkbookLiveRows1M(benchmark::State& state) {
  const LiveRowStore& rows = bench::MillionLiveRows();
  const fs::path target = Target("live.xlsx");
  for (auto _ : state) {
    if (WriteWorkbookFile(target, {LiveColumns, &rows, false}) != FileWriteStatus::Written) {
      state.SkipWithError("workbook failed");
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(target));
  fs::remove_all(target.parent_path());
}
BENCHMARK(BM_WorkbookLiveRows1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The workbook and the CSV of the same rows in turns, so that a busy
// machine weighs on both alike: the ratio of their wall times.
void BM_WorkbookBesideCsv1M(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const LiveRowStore& rows = bench::MillionLiveRows();
  const fs::path book = Target("live.xlsx");
  const fs::path csv = Target("live.csv");
  Clock::duration bookTime{}, csvTime{};
  for (auto _ : state) {
    auto start = Clock::now();
    WriteWorkbookFile(book, {LiveColumns, &rows, false});
    bookTime += Clock::now() - start;
    start = Clock::now();
    WriteCsvFile(csv, LiveColumns, rows);
    csvTime += Clock::now() - start;
  }
  state.counters["workbook_to_csv"] = static_cast<double>(bookTime.count()) / static_cast<double>(csvTime.count());
  state.counters["workbook_ms"] =
      std::chrono::duration<double, std::milli>(bookTime).count() / static_cast<double>(state.iterations());
  state.counters["csv_ms"] =
      std::chrono::duration<double, std::milli>(csvTime).count() / static_cast<double>(state.iterations());
  fs::remove_all(book.parent_path());
}
BENCHMARK(BM_WorkbookBesideCsv1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// In a child process of its own: the rows are made, then the workbook is
// written; what the peak resident memory grew by while writing.
double WritingPeakGrowthKiB(std::size_t count) {
  // Named here, in the parent: the child's own pid would name another folder.
  const fs::path target = Target("memory.xlsx");
  const fs::path growthFile = Target("growth.txt");
  const pid_t child = ::fork();
  if (child == 0) {
    LiveRowStore rows;
    bench::FillLiveRows(rows, count);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const bool written = WriteWorkbookFile(target, {LiveColumns, &rows, false}) == FileWriteStatus::Written;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    if (FILE* out = std::fopen(growthFile.c_str(), "w")) {
      std::fprintf(out, "%ld", written ? after.ru_maxrss - before.ru_maxrss : -1L);
      std::fclose(out);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  long growth = -1;
  if (FILE* in = std::fopen(growthFile.c_str(), "r")) {
    if (std::fscanf(in, "%ld", &growth) != 1) growth = -1;
    std::fclose(in);
  }
  fs::remove_all(target.parent_path());
  return static_cast<double>(growth);
}

void BM_WorkbookWritingPeakMemory(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = WritingPeakGrowthKiB(100'000);
    large = WritingPeakGrowthKiB(1'000'000);
  }
  state.counters["growth_KiB_100k_rows"] = small;
  state.counters["growth_KiB_1M_rows"] = large;
}
BENCHMARK(BM_WorkbookWritingPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
