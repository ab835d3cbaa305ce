// The synchronous hand-off from a worker thread to the window thread.
//
// A worker (the download worker, the live reader) hands the window thread a
// job and waits until the window thread has run it, as a synchronous window
// message would. The window thread runs queued jobs from its event loop
// (Deliver), and also while it waits for the worker itself, so neither side
// can block the other for good:
//
// - the worker stops waiting when its stop flag is set; a job it handed
//   over stays queued and is still run by the next Deliver, so a delivery
//   under way while the window exists is not lost;
// - the window calls Close when it goes: queued jobs are dropped (with what
//   they own) and never run, a waiting worker is released, and later Sends
//   are refused, so a worker never touches a window that is gone.
//
// Shared by the window and the worker through a shared_ptr; no Qt here.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace dz {

class WindowHandoff {
 public:
  using Job = std::function<void()>;

  // `wake` is called on the worker thread after a job was queued; it asks
  // the window thread to call Deliver soon (a queued call in its event
  // loop). It must not block.
  explicit WindowHandoff(std::function<void()> wake);
  WindowHandoff(const WindowHandoff&) = delete;
  WindowHandoff& operator=(const WindowHandoff&) = delete;

  enum class SendResult { Handled, Stopped, Closed };

  // Worker thread: queue `job` and wait until it has run (Handled), the
  // stop flag is set first (Stopped: the job stays queued), or the window
  // closed (Closed: the job was dropped or refused).
  SendResult Send(Job job, const std::atomic<bool>* stop = nullptr);

  // Window thread: runs every job queued so far. Returns how many ran.
  int Deliver();

  // Window thread: runs queued jobs while waiting up to `timeout` for
  // `finished` to become true. True if it did.
  bool DeliverWhileWaiting(const std::atomic<bool>& finished, std::chrono::milliseconds timeout);

  // Window thread: drops queued jobs, refuses new ones, releases a waiter.
  void Close();
  bool IsClosed() const;

 private:
  std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::uint64_t, Job>> queue_;
  std::uint64_t nextTicket_ = 1;
  std::uint64_t lastHandled_ = 0;  // tickets run so far, in order
  bool closed_ = false;
};

}  // namespace dz
