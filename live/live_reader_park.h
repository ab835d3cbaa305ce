// Reader threads that outlived their run.
//
// When STOP's or the window's wait for the reader runs out (the reader is
// still in a read), the run is given up: its hand-off is closed and its stop
// flag set, so the reader never reaches a window again and ends within one
// read time-out. It still uses the UsbHost until then, so it is kept here
// and joined before the host goes, rather than detached.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dz {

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

}  // namespace dz
