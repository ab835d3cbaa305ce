// The body of the live run's reader thread (`LiveReaderThread`).
//
// It opens its own TerminalConnection; if that fails it reports so (the
// window shows C1) and ends. Otherwise, as long as the stop flag is not
// set, it reads one transfer of up to 64 bytes with a time-out of 1000 ms
// into a zeroed buffer, and hands each read that brought bytes to the sink
// as a LivePacket; the sink returns when the window has listed it (or the
// wait was given up). A read that ends early without data (a terminal that
// was unplugged fails every read at once) is followed by a pause for the
// rest of the read time-out, which the stop flag cuts short, so a failing
// terminal costs no CPU. The connection is closed before it returns.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "link/usb_host.h"
#include "live/live_packet.h"
#include "sync/stop_flag.h"

namespace dz {

inline constexpr std::uint32_t kLiveReadLength = 64;
inline constexpr std::chrono::milliseconds kLiveReadTimeout{1000};

struct LiveReaderSinks {
  // Open failed. The reader ends when this returns.
  std::function<void()> openFailed;
  // A read brought bytes. False when the window is gone: the reader ends.
  std::function<bool(LivePacket&& packet)> packet;
};

// `host` must outlive the call. Runs on the reader thread.
void LiveReaderThread(UsbHost& host, const StopFlag& stop, const LiveReaderSinks& sinks);

}  // namespace dz
