/*
 * Turns repeated device listings into arrival and removal calls, and supplies the default signal
 * that paces them. The watch's thread lists the devices, compares the path with the one last told,
 * calls back on a difference, then sleeps in the signal. The destructor sets the stop flag before
 * it wakes the signal and joins last, so a sleeping loop returns early and sees the flag.
 */
#include "link/plug_watch.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace dz {

struct PollingPlugSignal::State {
  std::mutex mutex;
  std::condition_variable woken;
  bool wakeAsked = false;
};

PollingPlugSignal::PollingPlugSignal(std::chrono::milliseconds interval)
    : interval_(interval), state_(std::make_unique<State>()) {}

PollingPlugSignal::~PollingPlugSignal() = default;

void PollingPlugSignal::Wait(std::chrono::milliseconds most) {
  std::unique_lock lock(state_->mutex);
  // The predicate lets a Wake() made before this call end it at once and hides spurious wakeups.
  state_->woken.wait_for(lock, most, [this] { return state_->wakeAsked; });
  state_->wakeAsked = false;
}

void PollingPlugSignal::Wake() {
  {
    std::lock_guard lock(state_->mutex);
    state_->wakeAsked = true;
  }
  state_->woken.notify_all();
}

std::unique_ptr<PlugSignal> UsbHost::MakePlugSignal() { return std::make_unique<PollingPlugSignal>(); }

PlugWatch::PlugWatch(UsbHost& host, const Guid& interfaceClass, std::function<void(bool present)> onChange)
    : signal_(host.MakePlugSignal()) {
  thread_ = std::thread([this, &host, interfaceClass, onChange = std::move(onChange)]() mutable {
    Run(host, interfaceClass, std::move(onChange));
  });
}

PlugWatch::~PlugWatch() {
  stop_.store(true);
  signal_->Wake();
  thread_.join();
}

void PlugWatch::Run(UsbHost& host, Guid interfaceClass, std::function<void(bool)> onChange) {
  std::optional<std::optional<std::string>> told;  // the path the last change told
  while (!stop_.load()) {
    std::optional<std::string> path = host.FirstInterfacePath(interfaceClass);
    looks_.fetch_add(1);
    present_.store(path.has_value());
    if (stop_.load()) break;
    const bool removalTold = signal_->TakeRemovalTold();
    // The outer optional is empty until the first look is told, so a first look that finds nothing
    // still calls onChange(false).
    if (!told || told->has_value() != path.has_value()) {
      onChange(path.has_value());
    } else if (path && (**told != *path || removalTold)) {
      // Another device, or the same one plugged in again (a new address,
      // or a removal the platform told), between two looks: it left and
      // one came.
      onChange(false);
      if (stop_.load()) break;
      onChange(true);
    }
    told = std::move(path);
    signal_->Wait(signal_->Interval());
  }
}

}  // namespace dz
