/*
 * Holds unfinished reader threads and joins each once its flag is set, or all of them on demand. A
 * mutex guards the list, but joins work on a local list after the lock is released, so a slow one
 * blocks no other caller.
 */
#include "live/live_reader_park.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dz {

void LiveReaderPark::Park(std::thread reader, std::shared_ptr<const std::atomic<bool>> ended) {
  // Called before locking, because it takes the same non-recursive mutex.
  JoinEnded();
  std::lock_guard lock(mutex_);
  parked_.push_back({std::move(reader), std::move(ended)});
}

std::size_t LiveReaderPark::JoinEnded() {
  std::vector<Parked> done;
  std::size_t running = 0;
  {
    std::lock_guard lock(mutex_);
    const auto firstDone = std::partition(parked_.begin(), parked_.end(),
                                          [](const Parked& p) { return !p.ended->load(); });
    std::move(firstDone, parked_.end(), std::back_inserter(done));
    // The erased entries were moved from; destroying a thread that is still joinable would
    // terminate the process.
    parked_.erase(firstDone, parked_.end());
    running = parked_.size();
  }
  // Their last act is done: these joins return at once.
  for (Parked& p : done) p.thread.join();
  return running;
}

void LiveReaderPark::JoinAll() {
  std::vector<Parked> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(parked_);
  }
  for (Parked& p : all) p.thread.join();
}

std::size_t LiveReaderPark::size() const {
  std::lock_guard lock(mutex_);
  return parked_.size();
}

}  // namespace dz
