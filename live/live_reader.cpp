#include "live/live_reader.h"

#include <array>
#include <atomic>
#include <memory>

#include "link/plug_watch.h"
#include "link/terminal_connection.h"

namespace dz {
namespace {

// How often the wait for a terminal looks at what the watch found.
constexpr std::chrono::milliseconds kReturnCheck{50};

// After the terminal went: waits until one arrives and opens it. Nothing
// when the stop flag was set first.
std::unique_ptr<TerminalConnection> WaitForReturn(UsbHost& host, const StopFlag& stop) {
  std::atomic<bool> present{false};
  PlugWatch watch(host, kTerminalInterfaceClass, [&present](bool now) { present.store(now); });
  while (!stop.IsSet()) {
    if (!present.load()) {
      stop.WaitFor(kReturnCheck);
      continue;
    }
    auto connection = std::make_unique<TerminalConnection>(host);
    if (connection->Open()) return connection;
    // There but not to be opened yet (another program holds it): again a
    // little later, as long as it stays.
    connection.reset();
    stop.WaitFor(kPlugPollInterval);
  }
  return nullptr;
}

}  // namespace

void LiveReaderThread(UsbHost& host, const StopFlag& stop, const LiveReaderSinks& sinks) {
  auto connection = std::make_unique<TerminalConnection>(host);
  if (!connection->Open()) {
    if (sinks.openFailed) sinks.openFailed();
    return;  // the connection releases what Open left behind
  }
  std::array<std::uint8_t, kLivePacketMaxSize> buffer;
  int quickEmptyReads = 0;  // in a row
  while (!stop.IsSet()) {
    buffer.fill(0);
    std::uint32_t received = 0;
    const auto started = std::chrono::steady_clock::now();
    connection->TimedRead(buffer, kLiveReadLength,
                          static_cast<std::uint32_t>(kLiveReadTimeout.count()), received);
    if (received != 0) {
      quickEmptyReads = 0;
      if (!sinks.packet(LivePacket(std::span(buffer).first(received)))) break;
      continue;
    }
    if (connection->LastReadEnd() == PipeReadEnd::DeviceGone) {
      connection->Close();
      connection.reset();
      if (sinks.presence) sinks.presence(false);
      connection = WaitForReturn(host, stop);
      if (!connection) return;  // stopped while it waited
      quickEmptyReads = 0;
      if (sinks.presence) sinks.presence(true);
      continue;
    }
    const auto rest = kLiveReadTimeout - (std::chrono::steady_clock::now() - started);
    if (rest <= rest.zero()) {
      quickEmptyReads = 0;  // it waited its whole time-out: no spinning here
      continue;
    }
    // Ended early without data: an empty transfer, a stall, a failure.
    if (++quickEmptyReads < kQuickEmptyReadsBeforePause) continue;
    stop.WaitFor(rest);
  }
  connection->Close();
}

}  // namespace dz
