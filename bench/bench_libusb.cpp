// The download-shaped loop (one GetRecordCount, 500 ReadRecord) through
// TerminalConnection over the libusb backend on umockdev's emulated USB
// bus, next to the same loop on the in-process virtual terminal. Neither
// terminal adds latency, so the difference is what the way through libusb
// and the emulated usbfs costs. Run it under umockdev-wrapper.
#include <benchmark/benchmark.h>

#include "bench/download_loop.h"

#include "bed/emulated_usb_bus.h"
#include "link/libusb/libusb_host.h"
#include "link/terminal_connection.h"
#include "sim/demo_data.h"
#include "sim/sim_usb_host.h"

namespace dz {
namespace {

using bench::DemoTerminal;
using bench::DownloadLoop;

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
