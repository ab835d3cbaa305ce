// Formatting the thirteen texts of a download's worth of records.
#include <benchmark/benchmark.h>

#include "records/stored_record.h"
#include "sim/demo_data.h"

namespace dz {
namespace {

void BM_FormatRecordRow500(benchmark::State& state) {
  const auto records = MakeDemoRecords(500, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3);
  for (auto _ : state) {
    for (const StoredRecord& r : records) {
      RecordRow row = FormatRecordRow(r);
      benchmark::DoNotOptimize(row);
    }
  }
  // Seconds per record (printed with an SI prefix: "290n" is 290 ns).
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(records.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormatRecordRow500)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
