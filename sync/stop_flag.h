// A worker's stop flag that the worker can also sleep on: written by the
// window thread, read by the worker before each step, and waking a worker
// that waits out a pause so that stopping never waits for the pause to end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dz {

class StopFlag {
 public:
  StopFlag() = default;
  StopFlag(const StopFlag&) = delete;
  StopFlag& operator=(const StopFlag&) = delete;

  // Any thread.
  void Set() {
    set_.store(true);
    // Taking the lock orders the store before a waiter's test, so no wake-up is lost.
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
  }

  bool IsSet() const { return set_.load(); }

  // Sleeps until the flag is set or `timeout` has passed; true when set.
  bool WaitFor(std::chrono::steady_clock::duration timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return set_.load(); });
  }

  // The flag itself, for WindowHandoff::Send to watch while it waits.
  const std::atomic<bool>& flag() const { return set_; }

 private:
  std::atomic<bool> set_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

}  // namespace dz
