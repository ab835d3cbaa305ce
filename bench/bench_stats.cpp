// The record statistics at archive scale: 1,000,000 records through
// RecordStatistics, from their texts, from their stored bytes (only the
// fields the figures need, decoded in place: how the command-line tool's
// history --stats reads an archive), and from their stored bytes by way of
// all thirteen texts (the former way, kept for comparison), in runs of one
// SelNo. at a time over eight selections; and the live trend's cost per
// packet.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/stored_record.h"
#include "sim/demo_data.h"
#include "stats/live_trend.h"
#include "stats/record_stats.h"
#include "stats/stats_table.h"

namespace dz {
namespace {

constexpr std::size_t kRecords = 1'000'000;
constexpr std::size_t kRun = 100;  // records of one selection in a row

// Demo records whose SelNo. changes every kRun records, over eight values.
const std::vector<StoredRecord>& MillionRecords() {
  static const std::vector<StoredRecord> records = [] {
    std::vector<StoredRecord> r = MakeDemoRecords(kRecords, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 5);
    for (std::size_t i = 0; i < r.size(); ++i) r[i][2] = static_cast<std::uint8_t>(1 + (i / kRun) % 8);
    return r;
  }();
  return records;
}

// The texts the statistics read, kept in one block as an archive's rows
// would hand them over.
struct TextRecords {
  std::string arena;
  std::vector<std::array<std::size_t, 9>> bounds;  // eight fields: start offsets and the end

  RecordFigures At(std::size_t i) const {
    const auto& b = bounds[i];
    auto field = [&](int f) { return std::string_view(arena).substr(b[f], b[f + 1] - b[f]); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7)};
  }
};

const TextRecords& MillionTexts() {
  static const TextRecords texts = [] {
    TextRecords t;
    t.arena.reserve(kRecords * 48);
    for (const StoredRecord& record : MillionRecords()) {
      const RecordRow row = FormatRecordRow(record);
      const RecordFigures f = FiguresOfRow(row);
      std::array<std::size_t, 9> b{};
      int i = 0;
      for (std::string_view field : {f.selectionNumber, f.dateTime, f.tension, f.frequency, f.lower, f.upper,
                                     f.judgementType, f.judgementResult}) {
        b[static_cast<std::size_t>(i++)] = t.arena.size();
        t.arena.append(field);
      }
      b[8] = t.arena.size();
      t.bounds.push_back(b);
    }
    return t;
  }();
  return texts;
}

void BM_RecordStatistics1MFromTexts(benchmark::State& state) {
  const TextRecords& texts = MillionTexts();
  for (auto _ : state) {
    RecordStatistics stats;
    for (std::size_t i = 0; i < kRecords; ++i) stats.Add(texts.At(i));
    std::string csv;
    AppendStatsCsv(csv, stats.groups());
    benchmark::DoNotOptimize(csv);
    if (stats.groups().size() != 8) state.SkipWithError("expected eight groups");
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordStatistics1MFromTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RecordStatistics1MFromStoredRecords(benchmark::State& state) {
  const std::vector<StoredRecord>& records = MillionRecords();
  for (auto _ : state) {
    RecordStatistics stats;
    for (const StoredRecord& record : records) stats.Add(record);
    benchmark::DoNotOptimize(stats.groups().data());
    if (stats.groups().size() != 8) state.SkipWithError("expected eight groups");
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordStatistics1MFromStoredRecords)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RecordStatistics1MFromStoredRecordsViaTexts(benchmark::State& state) {
  const std::vector<StoredRecord>& records = MillionRecords();
  for (auto _ : state) {
    RecordStatistics stats;
    for (const StoredRecord& record : records) {
      const RecordRow row = FormatRecordRow(record);
      stats.Add(FiguresOfRow(row));
    }
    benchmark::DoNotOptimize(stats.groups().data());
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordStatistics1MFromStoredRecordsViaTexts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What every packet of a live run costs the window thread for the chart,
// whether the chart is open or not.
void BM_LiveTrendAdd(benchmark::State& state) {
  LiveTrend trend;
  trend.Restart({.upper = 150, .lower = 100});
  std::int32_t value = 0;
  for (auto _ : state) {
    value = (value + 7) % 300;
    trend.Add(value, 500 + value, value < 100 ? LiveGrade::Low : value > 150 ? LiveGrade::High : LiveGrade::Good);
  }
  benchmark::DoNotOptimize(trend.count());
}
BENCHMARK(BM_LiveTrendAdd)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
