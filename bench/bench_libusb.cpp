// The download-shaped loop (one GetRecordCount, 500 ReadRecord) through
// TerminalConnection over the libusb backend on umockdev's emulated USB
// bus, next to the same loop on the in-process virtual terminal. Neither
// terminal adds latency, so the difference is what the way through libusb
// and the emulated usbfs costs. Run it under umockdev-wrapper.
#include <benchmark/benchmark.h>

#include "bed/emulated_usb_bus.h"
#include "link/libusb/libusb_host.h"
#include "link/terminal_connection.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"

namespace dz {
namespace {

std::shared_ptr<VirtualTerminal> DemoTerminal() {
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetRecords(MakeDemoRecords(600, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 3));
  return terminal;
}

void DownloadLoop(benchmark::State& state, UsbHost& host) {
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

void BM_DownloadLoopInProcess(benchmark::State& state) {
  SimUsbHost host;
  host.SetEventLogging(false);
  host.AddDevice(DemoTerminal(), {});
  DownloadLoop(state, host);
}
BENCHMARK(BM_DownloadLoopInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DownloadLoopLibusbEmulatedBus(benchmark::State& state) {
  usbbed::EmulatedUsbBus bus;  // before the libusb context, which lists the devices
  if (!usbbed::EmulatedUsbBus::InMockEnvironment()) {
    state.SkipWithError("run under umockdev-wrapper");
    return;
  }
  bus.Plug(DemoTerminal());
  LibusbHost host;
  DownloadLoop(state, host);
}
BENCHMARK(BM_DownloadLoopLibusbEmulatedBus)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dz
