// The in-process platform layer: presents virtual terminals as the present
// devices of the terminal's interface class (none, one, or several), each
// with a pipe layout and failures of its own.
//
// Transfers the terminal sends wait in a queue per device. A read blocks on
// a condition variable until a transfer is due or its time-out passes; with
// the virtual clock, waits pass at once and the elapsed time is counted
// instead, so time-out tests need not sleep. The host must outlive every
// file and interface it hands out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/usb_host.h"
#include "sim/virtual_terminal.h"

namespace dz {

struct SimDeviceOptions {
  std::string path;  // empty: a path made from the device's position
  std::vector<PipeInformation> pipes{{PipeType::Bulk, 0x81, 64, 0}, {PipeType::Bulk, 0x02, 64, 0}};
  bool failOpenFile = false;
  bool failInitialize = false;
  bool failSpeedQuery = false;
  bool failInterfaceQuery = false;
  std::optional<std::uint8_t> failPipeQueryAt;
  std::uint32_t writeError = 0;  // non-zero: every write fails with this code
};

class SimUsbHost final : public UsbHost {
 public:
  // Error codes of the platform that the virtual devices give.
  static constexpr std::uint32_t kErrorInvalidParameter = 87;
  static constexpr std::uint32_t kErrorDeviceNotConnected = 1167;

  SimUsbHost();
  ~SimUsbHost() override;

  // Devices in the order the platform lists them. Returns the index.
  std::size_t AddDevice(std::shared_ptr<VirtualTerminal> terminal, SimDeviceOptions options = {});

  // A transfer the terminal sends on its own (before Open, or during a read).
  void QueueTransfer(std::size_t device, Bytes transfer);
  // The terminal stalls its IN pipe in that place: the read that meets it
  // ends Stalled, with nothing received.
  void QueueStall(std::size_t device);

  // Time-outs and latencies pass at once; VirtualElapsed() counts them.
  void UseVirtualClock();
  std::chrono::milliseconds VirtualElapsed() const;

  // Calls the connection made, in order ("open-file PATH", "initialize",
  // "read 0x81 64 100", "reset 0x81", "abort 0x81", "write 0x02 5",
  // "free", "close-file"). On by default.
  void SetEventLogging(bool on);
  std::vector<std::string> Events() const;
  void ClearEvents();
  // When each live report the devices sent was due by the terminal's
  // interval (the steady clock, or the virtual one), in order; kept while
  // event logging is on, so a test can tell how late a report was listed.
  // ClearEvents forgets them too.
  std::vector<std::chrono::steady_clock::time_point> LiveReportsDue() const;
  // Files currently open (a leak shows here).
  int OpenFiles() const;

  // Tells the watches (MakePlugSignal) to look again, after a test plugged a
  // terminal out by hand (VirtualTerminal::Unplug).
  void PlugChanged();

  // UsbHost
  std::unique_ptr<PlugSignal> MakePlugSignal() override;
  std::optional<std::string> FirstInterfacePath(const Guid& interfaceClass) override;
  std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string& path) override;
  std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile& file) override;

 private:
  class File;
  class Interface;
  class Signal;
  using Clock = std::chrono::steady_clock;

  struct Pending {
    Bytes data;
    Clock::time_point readyAt;
    bool stall = false;
  };

  struct Device {
    std::shared_ptr<VirtualTerminal> terminal;
    SimDeviceOptions options;
    std::deque<Pending> inQueue;
    bool commandSentThisSession = false;
    // Live reports start once the connection is set up (the end of Open
    // aborts the IN pipe), so the drain read never eats a scripted one.
    bool liveStarted = false;
    Clock::time_point nextLiveAt{};
    int readsPending = 0;
    bool abortRequested = false;
    std::uint32_t generation = 0;  // the terminal's plugging-in the last file was opened in
  };

  Clock::time_point Now() const;
  void WaitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point until);
  void Log(std::string event);
  std::string PathOf(std::size_t index) const;

  // Whether a file opened during plugging-in `generation` still reaches the terminal.
  bool StillThere(const Device& device, std::uint32_t generation) const;
  PipeReadResult Read(Device& device, std::uint32_t generation, std::uint8_t pipeId,
                      std::span<std::uint8_t> buffer, std::uint32_t timeoutMs);
  std::uint32_t Write(Device& device, std::uint32_t generation, std::uint8_t pipeId,
                      std::span<const std::uint8_t> data);
  void TellWatches();  // with mutex_ held
  bool QueryPipe(Device& device, std::uint8_t index, PipeInformation& out);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Device>> devices_;
  bool virtualClock_ = false;
  Clock::time_point virtualNow_{};
  Clock::time_point virtualStart_{};
  bool logging_ = true;
  std::vector<std::string> events_;
  std::vector<Clock::time_point> liveReportsDue_;
  int openFiles_ = 0;
  std::vector<Signal*> signals_;
};

}  // namespace dz
