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
//
// The reader's loop itself is in live_reader.h.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "link/usb_host.h"
#include "live/live_packet.h"
#include "live/live_reader.h"
#include "sync/stop_flag.h"
#include "sync/window_handoff.h"

namespace dz {

// Reader threads that outlived their run.
//
// When STOP's or the window's wait for the reader runs out (the reader is
// still in a read), the run is given up: its hand-off is closed and its stop
// flag set, so the reader never reaches a window again and ends within one
// read time-out. It still uses the UsbHost until then, so it is kept here
// and joined before the host goes, rather than detached.
class LiveReaderPark {
 public:
  LiveReaderPark() = default;
  LiveReaderPark(const LiveReaderPark&) = delete;
  LiveReaderPark& operator=(const LiveReaderPark&) = delete;
  ~LiveReaderPark() { JoinAll(); }

  // Keeps `reader` until it has ended (`ended` is its last act). Readers
  // parked earlier that have ended meanwhile are joined now.
  void Park(std::thread reader, std::shared_ptr<const std::atomic<bool>> ended);

  // Joins the parked readers that have ended; returns how many still run.
  std::size_t JoinEnded();

  // Waits for every parked reader.
  void JoinAll();

  std::size_t size() const;

 private:
  struct Parked {
    std::thread thread;
    std::shared_ptr<const std::atomic<bool>> ended;
  };

  mutable std::mutex mutex_;
  std::vector<Parked> parked_;
};

// The reader's sinks that hand its packets (and its C1) to the window
// thread through a WindowHandoff, as synchronous window messages would.
//
// Each packet travels in a job of its own; the reader waits until the
// window thread has run it, until the stop flag is set (the job stays
// queued and is still listed by the window's next delivery), or until the
// window has closed the hand-off (the job is dropped and freed, and the
// reader ends). Each run has its own hand-off and stop flag, so a reader
// whose wait ran out can never deliver into a later run.
//
// `onPacket`, `onOpenFailed` and `onPresence` (the terminal went, false, or
// came back, true; may be empty) run on the window thread. `stop` must
// outlive the sinks: keep both in the run's shared state.
LiveReaderSinks HandoffSinks(std::shared_ptr<WindowHandoff> handoff, const StopFlag& stop,
                             std::function<void(const LivePacket&)> onPacket,
                             std::function<void()> onOpenFailed,
                             std::function<void(bool present)> onPresence = {});

// One run, as told at the top of this file.
class LiveRun {
 public:
  // Starts the reader thread at once. `onPacket`, `onOpenFailed` and
  // `onPresence` run on the window thread, from the hand-off's deliveries
  // only. `host` must outlive the reader thread, also when it is parked.
  LiveRun(UsbHost& host, std::shared_ptr<WindowHandoff> handoff,
          std::function<void(const LivePacket&)> onPacket, std::function<void()> onOpenFailed,
          std::function<void(bool present)> onPresence = {});
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;
  // A run that was never stopped is stopped here, waiting as long as it takes.
  ~LiveRun();

  // Whether the reader thread has ended (on its own, or after a stop).
  bool ReaderEnded() const { return shared_->ended.load(); }

  // Window thread, for a caller without an event loop of its own (the
  // command-line tool): runs the reader's deliveries for up to `wait`, or
  // until the reader has ended. True when it has ended.
  bool DeliverFor(std::chrono::milliseconds wait);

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
