// The watch for the terminal's arrival and removal over the in-process host:
// each change told once and in order, a replug between two looks told as a
// removal and an arrival, nothing ever sent to the terminal, and a watch
// that ends promptly. (tests/link/libusb/ runs it on the emulated bus.)
#include "link/plug_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/sim_usb_host.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

// What a watch told, for the test's thread to wait on.
class Told {
 public:
  void Add(bool present) {
    std::lock_guard lock(mutex_);
    changes_.push_back(present);
    changed_.notify_all();
  }
  std::vector<bool> WaitFor(std::size_t count, std::chrono::milliseconds most = 10s) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, most, [&] { return changes_.size() >= count; });
    return changes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> changes_;
};

TEST(PlugWatch, TellsEachArrivalAndRemovalOnceAndInOrder) {
  SimUsbHost host;
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetPlugSteps({{100, true}, {300, false}, {500, true}, {700, false}});
  host.AddDevice(terminal);
  Told told;
  PlugWatch watch(host, kTerminalInterfaceClass, [&](bool present) { told.Add(present); });
  EXPECT_EQ(told.WaitFor(5), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_FALSE(watch.Present());
  EXPECT_TRUE(terminal->FrameLog().empty()) << "a look sends the terminal nothing";
  const auto events = host.Events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("open-file"); }),
            0);
}

TEST(PlugWatch, AFirstLookFindsATerminalAlreadyThere) {
  SimUsbHost host;
  host.AddDevice(std::make_shared<VirtualTerminal>());
  Told told;
  PlugWatch watch(host, kTerminalInterfaceClass, [&](bool present) { told.Add(present); });
  EXPECT_EQ(told.WaitFor(1), std::vector<bool>{true});
  EXPECT_EQ(told.WaitFor(2, 300ms).size(), 1u) << "nothing changed, nothing told";
}

TEST(PlugWatch, ADeviceAddedOrUnpluggedByHandIsToldAtOnce) {
  SimUsbHost host;
  Told told;
  PlugWatch watch(host, kTerminalInterfaceClass, [&](bool present) { told.Add(present); });
  EXPECT_EQ(told.WaitFor(1), std::vector<bool>{false});
  auto terminal = std::make_shared<VirtualTerminal>();
  host.AddDevice(terminal);
  EXPECT_EQ(told.WaitFor(2), (std::vector<bool>{false, true}));
  terminal->Unplug();
  host.PlugChanged();
  EXPECT_EQ(told.WaitFor(3), (std::vector<bool>{false, true, false}));
}

// A platform signal that can tell of a removal.
class RemovalSignal final : public PlugSignal {
 public:
  void Wait(std::chrono::milliseconds most) override { polling_.Wait(most); }
  void Wake() override { polling_.Wake(); }
  std::chrono::milliseconds Interval() const override { return 10s; }
  bool TakeRemovalTold() override { return removal_.exchange(false); }
  void TellRemoval() {
    removal_ = true;
    polling_.Wake();
  }

 private:
  PollingPlugSignal polling_{10s};
  std::atomic<bool> removal_{false};
};

// A host whose terminal comes back between two looks: under another path,
// as a device plugged in again gets a new address, or at the same place
// with the platform telling of the removal.
class ReplugHost final : public UsbHost {
 public:
  std::optional<std::string> FirstInterfacePath(const Guid&) override {
    std::lock_guard lock(mutex_);
    return path_;
  }
  std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string&) override { return nullptr; }
  std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile&) override { return nullptr; }
  std::unique_ptr<PlugSignal> MakePlugSignal() override {
    auto signal = std::make_unique<RemovalSignal>();
    signal_ = signal.get();
    return signal;
  }
  void TellRemoval() { signal_->TellRemoval(); }
  void Wake() { signal_->Wake(); }
  void SetPath(std::optional<std::string> path) {
    {
      std::lock_guard lock(mutex_);
      path_ = std::move(path);
    }
    signal_->Wake();
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> path_ = "1-1:1.0@5";
  RemovalSignal* signal_ = nullptr;
};

TEST(PlugWatch, ATerminalThatCameBackUnderANewPathBetweenTwoLooksLeftAndArrived) {
  ReplugHost host;
  Told told;
  PlugWatch watch(host, kTerminalInterfaceClass, [&](bool present) { told.Add(present); });
  EXPECT_EQ(told.WaitFor(1), std::vector<bool>{true});
  host.SetPath("1-1:1.0@6");
  EXPECT_EQ(told.WaitFor(3), (std::vector<bool>{true, false, true}));
  host.TellRemoval();  // gone and back at the same place before the look
  EXPECT_EQ(told.WaitFor(5), (std::vector<bool>{true, false, true, false, true}));
  host.Wake();  // a look with nothing told: nothing changes
  EXPECT_EQ(told.WaitFor(6, 300ms).size(), 5u);
}

TEST(PlugWatch, EndsPromptlyAndTellsNothingAfterwards) {
  SimUsbHost host;
  auto terminal = std::make_shared<VirtualTerminal>();
  terminal->SetPlugSteps({{0, true}, {60'000, false}});
  host.AddDevice(terminal);
  std::atomic<int> calls{0};
  const auto start = std::chrono::steady_clock::now();
  {
    PlugWatch watch(host, kTerminalInterfaceClass, [&](bool) { ++calls; });
    while (watch.Looks() == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the wait for the next step is cut short";
  const int after = calls.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(calls.load(), after);
}

}  // namespace
}  // namespace dz
