// dazozeda-probe BUSNUM DEVNUM: run by the udev rule for a USB device with
// a vendor-specific interface; exits 0 when the device is the terminal,
// 1 when it is not (or did not answer in time), 64 on a usage error.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "probe/terminal_probe.h"

namespace {

extern "C" void WatchdogExpired(int) { _exit(dz::probe::kExitNotTerminal); }

// The hard cap on the whole run: whatever the probe is waiting for then,
// the process ends with "not the terminal".
bool ArmWatchdog(std::chrono::milliseconds cap) {
  struct sigaction action {};
  action.sa_handler = &WatchdogExpired;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGALRM, &action, nullptr) != 0) return false;
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(cap.count() / 1000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(cap.count() % 1000 * 1000);
  return setitimer(ITIMER_REAL, &timer, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dz::probe;
  const auto start = std::chrono::steady_clock::now();
  if (!ArmWatchdog(kWholeRunCap)) return kExitNotTerminal;

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::optional<DeviceNumber> device = ParseDeviceNumber(arguments);
  if (!device) {
    std::fputs("usage: dazozeda-probe BUSNUM DEVNUM\n"
               "Exits 0 when the USB device is the Dazozeda terminal, 1 when it is not.\n",
               stderr);
    return kExitUsage;
  }
  const ProbeAnswer answer = ProbeDevice(*device, kRequestTimeoutMs, start + kAskingTime);
  return answer == ProbeAnswer::Terminal ? kExitTerminal : kExitNotTerminal;
}
