// Arrival and removal of the terminal, as events, for every backend.
//
// A PlugWatch runs a thread of its own that looks whether the terminal (the
// first present device interface of its class) is there: at once, and then
// each time the host's PlugSignal wakes it (a platform notification, or the
// backend's interval). Each change is told once, on the watch's thread; the
// first look is always told. A look only lists the devices: the libusb
// backend asks a device for its descriptors once while it stays plugged in,
// and no look ever sends the terminal a command.
//
// Whoever takes the events hands them on to its own thread (the windows
// through their WindowHandoff); nothing here touches a window.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "link/guid.h"
#include "link/usb_host.h"

namespace dz {

// How long a backend without notifications waits between two looks.
inline constexpr std::chrono::milliseconds kPlugPollInterval{1000};

// The signal of a backend without notifications: it waits its interval, or
// until woken. Backends whose platform callbacks only wake the watch use it
// too, with an interval of their own.
class PollingPlugSignal final : public PlugSignal {
 public:
  explicit PollingPlugSignal(std::chrono::milliseconds interval = kPlugPollInterval);
  ~PollingPlugSignal() override;
  void Wait(std::chrono::milliseconds most) override;
  void Wake() override;
  std::chrono::milliseconds Interval() const override { return interval_; }

 private:
  struct State;
  std::chrono::milliseconds interval_;
  std::unique_ptr<State> state_;
};

class PlugWatch {
 public:
  // Starts the watch's thread. `onChange(present)` runs on that thread, once
  // for the first look and once for every change after it. `host` must
  // outlive the watch.
  PlugWatch(UsbHost& host, const Guid& interfaceClass, std::function<void(bool present)> onChange);
  PlugWatch(const PlugWatch&) = delete;
  PlugWatch& operator=(const PlugWatch&) = delete;
  // Stops the thread; once it returns, onChange is not called again.
  ~PlugWatch();

  // What the last look found (false before the first).
  bool Present() const { return present_.load(); }

  // How many looks were made so far (for tests and soak runs).
  std::uint64_t Looks() const { return looks_.load(); }

 private:
  void Run(UsbHost& host, Guid interfaceClass, std::function<void(bool)> onChange);

  std::unique_ptr<PlugSignal> signal_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> present_{false};
  std::atomic<std::uint64_t> looks_{0};
  std::thread thread_;
};

}  // namespace dz
