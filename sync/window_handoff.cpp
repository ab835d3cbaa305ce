#include "sync/window_handoff.h"

#include <utility>

namespace dz {
namespace {
// How often a waiting worker looks at its stop flag.
constexpr auto kStopPoll = std::chrono::milliseconds(5);
}  // namespace

WindowHandoff::WindowHandoff(std::function<void()> wake) : wake_(std::move(wake)) {}

WindowHandoff::SendResult WindowHandoff::Send(Job job, const std::atomic<bool>* stop) {
  std::unique_lock lock(mutex_);
  if (closed_) return SendResult::Closed;
  const std::uint64_t ticket = nextTicket_++;
  queue_.emplace_back(ticket, std::move(job));
  changed_.notify_all();  // a window thread waiting in DeliverWhileWaiting
  lock.unlock();
  if (wake_) wake_();
  lock.lock();
  for (;;) {
    if (lastHandled_ >= ticket) return SendResult::Handled;
    if (closed_) return SendResult::Closed;
    if (stop && stop->load()) return SendResult::Stopped;
    changed_.wait_for(lock, kStopPoll);
  }
}

int WindowHandoff::Deliver() {
  int ran = 0;
  std::unique_lock lock(mutex_);
  while (!closed_ && !queue_.empty()) {
    auto [ticket, job] = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // release what the job owns before the worker goes on
    lock.lock();
    lastHandled_ = ticket;
    ++ran;
    changed_.notify_all();
  }
  return ran;
}

bool WindowHandoff::DeliverWhileWaiting(const std::atomic<bool>& finished,
                                        std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Deliver();
    if (finished.load()) return true;
    std::unique_lock lock(mutex_);
    if (std::chrono::steady_clock::now() >= deadline) return finished.load();
    if (queue_.empty()) changed_.wait_for(lock, std::chrono::milliseconds(1));
  }
}

void WindowHandoff::Close() {
  std::deque<std::pair<std::uint64_t, Job>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    changed_.notify_all();
  }
  // `dropped` goes here, outside the lock: the jobs' buffers are freed.
}

bool WindowHandoff::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace dz
