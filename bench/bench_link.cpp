// The software cost of one exchange: a download-shaped loop (one count,
// 500 records) through TerminalConnection on the in-process virtual
// terminal with no reply latency, so all time measured is our own.
#include <benchmark/benchmark.h>

#include "link/terminal_connection.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"

namespace dz {
namespace {

void BM_DownloadLoop501Exchanges(benchmark::State& state) {
  SimUsbHost host;
  host.SetEventLogging(false);
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(600, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3));
  host.AddDevice(terminal, {});
  TerminalConnection connection(host);
  if (!connection.Open()) {
    state.SkipWithError("open failed");
    return;
  }
  StoredRecord record{};
  for (auto _ : state) {
    std::uint16_t first = 0, second = 0;
    if (connection.GetRecordCount(first, second) != kResultOk) state.SkipWithError("count failed");
    for (std::uint16_t i = 0; i < 500; ++i) {
      if (connection.ReadRecord(i, record) != kResultOk) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(record);
  }
  // Seconds per exchange (printed with an SI prefix: "1.0u" is 1.0 us).
  state.counters["per_exchange"] = benchmark::Counter(
      501, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownloadLoop501Exchanges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
