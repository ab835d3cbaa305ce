// The body of the live run's reader thread (`LiveReaderThread`).
//
// It opens its own TerminalConnection; if that fails it reports so (the
// window shows C1) and ends. Otherwise, as long as the stop flag is not
// set, it reads one transfer of up to 64 bytes with a time-out of 1000 ms
// into a zeroed buffer, and hands each read that brought bytes to the sink
// as a LivePacket; the sink returns when the window has listed it (or the
// wait was given up). A read that ends without data is followed at once by
// the next read: after a time-out, after a zero-length transfer (which a
// terminal sends after a report that fills a whole packet) and after a
// stall (the read's pipe reset clears it), so no report waits behind it.
// Only a terminal that is gone (unplugged: every read fails at once), or
// kQuickEmptyReadsBeforePause reads in a row that ended early without data,
// make it pause for the rest of the read time-out, which the stop flag cuts
// short, so a failing terminal costs no CPU. The connection is closed
// before it returns.
//
// A terminal that goes during the run (unplugged, or its cable knocked
// out) does not end it: the reader closes the connection, tells the sink,
// and waits for a terminal to arrive (link/plug_watch.h). When one does it
// opens a new connection, tells the sink, and reads on into the same run.
// The stop flag ends the wait at any time. Only the first Open of the run
// is reported as a failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/usb_host.h"
#include "live/live_packet.h"
#include "sync/stop_flag.h"

namespace dz {

inline constexpr std::uint32_t kLiveReadLength = 64;
inline constexpr std::chrono::milliseconds kLiveReadTimeout{1000};
// Reads in a row that may end early without data before the reader pauses:
// enough for an empty transfer or a stall between two reports, few enough
// that a terminal that fails every read costs nothing.
inline constexpr int kQuickEmptyReadsBeforePause = 5;

struct LiveReaderSinks {
  // Open failed. The reader ends when this returns.
  std::function<void()> openFailed;
  // A read brought bytes. False when the window is gone: the reader ends.
  std::function<bool(LivePacket&& packet)> packet;
  // The terminal went (false) or came back and is open again (true). May
  // be empty.
  std::function<void(bool present)> presence;
};

// `host` must outlive the call. Runs on the reader thread.
void LiveReaderThread(UsbHost& host, const StopFlag& stop, const LiveReaderSinks& sinks);

}  // namespace dz
