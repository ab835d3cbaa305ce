#include "live/live_reader.h"

#include <array>

#include "link/terminal_connection.h"

namespace dz {

void LiveReaderThread(UsbHost& host, const StopFlag& stop, const LiveReaderSinks& sinks) {
  TerminalConnection connection(host);
  if (!connection.Open()) {
    if (sinks.openFailed) sinks.openFailed();
    return;  // the connection releases what Open left behind
  }
  std::array<std::uint8_t, kLivePacketMaxSize> buffer;
  int quickEmptyReads = 0;  // in a row
  while (!stop.IsSet()) {
    buffer.fill(0);
    std::uint32_t received = 0;
    const auto started = std::chrono::steady_clock::now();
    connection.TimedRead(buffer, kLiveReadLength,
                         static_cast<std::uint32_t>(kLiveReadTimeout.count()), received);
    if (received != 0) {
      quickEmptyReads = 0;
      if (!sinks.packet(LivePacket(std::span(buffer).first(received)))) break;
      continue;
    }
    const auto rest = kLiveReadTimeout - (std::chrono::steady_clock::now() - started);
    if (rest <= rest.zero()) {
      quickEmptyReads = 0;  // it waited its whole time-out: no spinning here
      continue;
    }
    // Ended early without data: an empty transfer, a stall, a failure.
    const bool gone = connection.LastReadEnd() == PipeReadEnd::DeviceGone;
    if (!gone && ++quickEmptyReads < kQuickEmptyReadsBeforePause) continue;
    stop.WaitFor(rest);
  }
  connection.Close();
}

}  // namespace dz
