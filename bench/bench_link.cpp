// The software cost of one exchange: a download-shaped loop (one count,
// 500 records) through TerminalConnection on the in-process virtual
// terminal with no reply latency, so all time measured is our own.
#include <benchmark/benchmark.h>

#include "bench/download_loop.h"
#include "sim/sim_usb_host.h"

namespace dz {
namespace {

void BM_DownloadLoop501Exchanges(benchmark::State& state) {
  SimUsbHost host;
  host.SetEventLogging(false);
  host.AddDevice(bench::DemoTerminal(), {});
  bench::DownloadLoop(state, host);
}
BENCHMARK(BM_DownloadLoop501Exchanges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
