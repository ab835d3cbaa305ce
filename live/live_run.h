// One live run: the reader thread that START begins, and what it shares
// with the window: the hand-off to the window thread, the stop flag, and
// the flag the reader sets as its last act (the thread's exit status that
// the window's timer asks for).
//
// START makes a new run each time, with a hand-off and a stop flag of its
// own, so a reader of an earlier run can never deliver into a later one.
// Ending a run (STOP, the timer, the window's destruction) sets the stop
// flag and lets the window thread run the reader's deliveries while it
// waits, so a packet whose delivery has begun is still listed; then the
// hand-off is closed: anything the reader hands over later is dropped and
// freed, and never reaches the window. A reader that has not ended by then
// goes to a LiveReaderPark.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "link/usb_host.h"
#include "live/live_packet.h"
#include "live/live_reader_park.h"
#include "sync/stop_flag.h"
#include "sync/window_handoff.h"

namespace dz {

class LiveRun {
 public:
  // Starts the reader thread at once. `onPacket` and `onOpenFailed` run on
  // the window thread, from the hand-off's deliveries only. `host` must
  // outlive the reader thread, also when it is parked.
  LiveRun(UsbHost& host, std::shared_ptr<WindowHandoff> handoff,
          std::function<void(const LivePacket&)> onPacket, std::function<void()> onOpenFailed);
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;
  // A run that was never stopped is stopped here, waiting as long as it takes.
  ~LiveRun();

  // Whether the reader thread has ended (on its own, or after a stop).
  bool ReaderEnded() const { return shared_->ended.load(); }

  // Window thread: sets the stop flag and runs the window's deliveries while
  // it waits up to `wait` for the reader's end, then closes the hand-off.
  // An ended reader is joined, one still running goes to `park`. True when
  // the reader ended in time. Call once.
  bool Stop(std::chrono::milliseconds wait, LiveReaderPark& park);

 private:
  struct Shared {
    explicit Shared(std::shared_ptr<WindowHandoff> h) : handoff(std::move(h)) {}
    std::shared_ptr<WindowHandoff> handoff;
    StopFlag stop;
    std::atomic<bool> ended{false};
  };

  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

}  // namespace dz
