// The download-shaped loop shared by the link benchmarks: one
// GetRecordCount and 500 ReadRecord on one open connection, whatever host
// the connection runs on.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "link/terminal_connection.h"
#include "sim/demo_data.h"
#include "sim/virtual_terminal.h"

namespace dz::bench {

inline std::shared_ptr<VirtualTerminal> DemoTerminal() {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(600, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3));
  return terminal;
}

inline void DownloadLoop(benchmark::State& state, UsbHost& host) {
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
  // Wall-clock seconds per exchange (printed with an SI prefix: "1.0u" is
  // 1.0 us); on the emulated bus much of the time is spent waiting on
  // umockdev's handler thread, which CPU time of this thread would not show.
  state.counters["per_exchange"] = benchmark::Counter(
      501, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace dz::bench
