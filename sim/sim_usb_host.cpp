/*
 * Simulates a USB host whose devices are VirtualTerminal objects in memory. A caller asks for a
 * path, opens it as a File, gets an Interface from that, and the Interface passes its pipe calls
 * to the host's Write and Read. Write hands a frame to the terminal and queues the reply with the
 * time it becomes ready; Read takes transfers from that queue or waits for one. One mutex guards
 * the devices, queues, clock and log. File, Interface and Signal lock it through a reference to
 * the host, so the host must outlive them.
 */
#include "sim/sim_usb_host.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>

#include "link/plug_watch.h"

namespace dz {
namespace {

std::string PipeName(std::uint8_t pipe) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", pipe);
  return buf;
}

// Bit 0x80 of a pipe id is the USB direction bit, set for transfers towards the host. So 0x81
// serves a read, and a write to it finds no pipe.
bool HasPipe(const SimDeviceOptions& options, std::uint8_t pipeId, bool in) {
  return std::any_of(options.pipes.begin(), options.pipes.end(), [&](const PipeInformation& p) {
    return p.type == PipeType::Bulk && p.pipeId == pipeId && ((p.pipeId & 0x80) != 0) == in;
  });
}

}  // namespace

// Remembers the plugging-in it was opened for. The destructor takes the host's mutex, which is not
// recursive, so a File must not be destroyed while that mutex is held.
class SimUsbHost::File final : public UsbDeviceFile {
 public:
  File(SimUsbHost& host, Device& device, std::uint32_t generation)
      : host_(host), device_(device), generation_(generation) {}
  ~File() override {
    std::lock_guard lock(host_.mutex_);
    --host_.openFiles_;
    host_.Log("close-file");
  }
  Device& device() { return device_; }
  std::uint32_t generation() const { return generation_; }

 private:
  SimUsbHost& host_;
  Device& device_;
  std::uint32_t generation_;
};

class SimUsbHost::Interface final : public UsbInterface {
 public:
  Interface(SimUsbHost& host, Device& device, std::uint32_t generation)
      : host_(host), device_(device), generation_(generation) {}
  ~Interface() override {
    std::lock_guard lock(host_.mutex_);
    host_.Log("free");
  }

  bool QueryDeviceSpeed(std::uint8_t& speed) override {
    std::lock_guard lock(host_.mutex_);
    host_.Log("query-speed");
    if (device_.options.failSpeedQuery) return false;
    speed = 3;  // high speed
    return true;
  }

  bool QueryInterfaceSettings(std::uint8_t alternateSetting, InterfaceDescriptor& out) override {
    std::lock_guard lock(host_.mutex_);
    host_.Log("query-interface");
    if (device_.options.failInterfaceQuery || alternateSetting != 0) return false;
    out = InterfaceDescriptor{};
    out.interfaceClass = 0xFF;
    // Matches QueryPipe, which answers for the indexes below this number.
    out.numEndpoints = static_cast<std::uint8_t>(device_.options.pipes.size());
    return true;
  }

  bool QueryPipe(std::uint8_t alternateSetting, std::uint8_t index, PipeInformation& out) override {
    std::lock_guard lock(host_.mutex_);
    host_.Log("query-pipe " + std::to_string(index));
    if (alternateSetting != 0) return false;
    return host_.QueryPipe(device_, index, out);
  }

  std::uint32_t WritePipe(std::uint8_t pipeId, std::span<const std::uint8_t> data) override {
    // No lock here, nor in ReadPipe: the host's own method takes the mutex, and locking it twice
    // would deadlock.
    return host_.Write(device_, generation_, pipeId, data);
  }

  PipeReadResult ReadPipe(std::uint8_t pipeId, std::span<std::uint8_t> buffer,
                          std::uint32_t timeoutMs) override {
    return host_.Read(device_, generation_, pipeId, buffer, timeoutMs);
  }

  void AbortPipe(std::uint8_t pipeId) override {
    std::lock_guard lock(host_.mutex_);
    host_.Log("abort " + PipeName(pipeId));
    // The first abort of an IN pipe after opening is what starts the live reports, the first one
    // due a full interval later. Further aborts do not move that time.
    if ((pipeId & 0x80) && !device_.liveStarted) {
      device_.liveStarted = true;
      device_.nextLiveAt =
          host_.Now() + std::chrono::milliseconds(device_.terminal->LiveIntervalMs());
    }
    // An abort with no read waiting is not kept, or it would end the next read before it began.
    if (device_.readsPending > 0) {
      device_.abortRequested = true;
      host_.changed_.notify_all();
    }
  }

  void ResetPipe(std::uint8_t pipeId) override {
    std::lock_guard lock(host_.mutex_);
    host_.Log("reset " + PipeName(pipeId));
  }

 private:
  SimUsbHost& host_;
  Device& device_;
  std::uint32_t generation_;
};

// Wakes its watch when the timetable of a terminal plugs it in or out, when
// a device is added, and when the host sees a terminal go.
class SimUsbHost::Signal final : public PlugSignal {
 public:
  // The host keeps a plain pointer to the signal, so the destructor must take it off the list
  // before the object goes.
  explicit Signal(SimUsbHost& host) : host_(host) {
    std::lock_guard lock(host_.mutex_);
    host_.signals_.push_back(this);
  }
  ~Signal() override {
    std::lock_guard lock(host_.mutex_);
    host_.signals_.erase(std::find(host_.signals_.begin(), host_.signals_.end(), this));
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Returns after `most`, at the next plug step or when told, whichever is first: with 1000 ms
  // allowed and a step in 300 ms it ends after about 301 ms. A Tell that came before the wait is
  // held in told_ and ends it at once. This runs on the real clock, even when the host uses its
  // virtual one.
  void Wait(std::chrono::milliseconds most) override {
    auto until = Clock::now() + most;
    std::unique_lock lock(host_.mutex_);
    for (const auto& device : host_.devices_) {
      // Just after the step, so that the look sees it taken.
      if (const auto next = device->terminal->NextPlugChange()) {
        until = std::min(until, *next + std::chrono::milliseconds(1));
      }
    }
    woken_.wait_until(lock, until, [this] { return told_; });
    told_ = false;
  }

  void Wake() override {
    std::lock_guard lock(host_.mutex_);
    Tell();
  }

  std::chrono::milliseconds Interval() const override { return kPlugPollInterval; }

  // With the host's mutex held.
  void Tell() {
    told_ = true;
    woken_.notify_all();
  }

 private:
  SimUsbHost& host_;
  std::condition_variable woken_;
  bool told_ = false;
};

std::unique_ptr<PlugSignal> SimUsbHost::MakePlugSignal() { return std::make_unique<Signal>(*this); }

// The mutex must be held, as Tell demands. PlugChanged is the entry for callers that do not hold
// it.
void SimUsbHost::TellWatches() {
  for (Signal* signal : signals_) signal->Tell();
}

void SimUsbHost::PlugChanged() {
  std::lock_guard lock(mutex_);
  TellWatches();
}

SimUsbHost::SimUsbHost() = default;
SimUsbHost::~SimUsbHost() = default;

std::size_t SimUsbHost::AddDevice(std::shared_ptr<VirtualTerminal> terminal,
                                  SimDeviceOptions options) {
  std::lock_guard lock(mutex_);
  // Each device has its own allocation, so the references held by File and Interface stay good
  // when the vector grows.
  auto device = std::make_unique<Device>();
  device->terminal = std::move(terminal);
  device->options = std::move(options);
  devices_.push_back(std::move(device));
  TellWatches();
  return devices_.size() - 1;
}

void SimUsbHost::QueueTransfer(std::size_t device, Bytes transfer) {
  std::lock_guard lock(mutex_);
  devices_.at(device)->inQueue.push_back({std::move(transfer), Now()});
  changed_.notify_all();
}

// Read knows a stall by the flag alone; without it, an entry with no data is a transfer of zero
// length.
void SimUsbHost::QueueStall(std::size_t device) {
  std::lock_guard lock(mutex_);
  devices_.at(device)->inQueue.push_back({{}, Now(), true});
  changed_.notify_all();
}

void SimUsbHost::UseVirtualClock() {
  std::lock_guard lock(mutex_);
  // From here on, time moves only in WaitUntil, so simulated waits cost no real time.
  virtualClock_ = true;
  virtualStart_ = virtualNow_ = Clock::now();
}

std::chrono::milliseconds SimUsbHost::VirtualElapsed() const {
  std::lock_guard lock(mutex_);
  return std::chrono::duration_cast<std::chrono::milliseconds>(virtualNow_ - virtualStart_);
}

void SimUsbHost::SetEventLogging(bool on) {
  std::lock_guard lock(mutex_);
  logging_ = on;
}

std::vector<std::string> SimUsbHost::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void SimUsbHost::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
  liveReportsDue_.clear();
}

std::vector<SimUsbHost::Clock::time_point> SimUsbHost::LiveReportsDue() const {
  std::lock_guard lock(mutex_);
  return liveReportsDue_;
}

int SimUsbHost::OpenFiles() const {
  std::lock_guard lock(mutex_);
  return openFiles_;
}

SimUsbHost::Clock::time_point SimUsbHost::Now() const {
  return virtualClock_ ? virtualNow_ : Clock::now();
}

// The virtual clock jumps forward to `until` with the lock still held, and stays put if `until` is
// past. The real wait gives the lock up and may end early, so the caller must look at everything
// again afterwards.
void SimUsbHost::WaitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point until) {
  if (virtualClock_) {
    virtualNow_ = std::max(virtualNow_, until);
    return;
  }
  changed_.wait_until(lock, until);
}

void SimUsbHost::Log(std::string event) {
  if (logging_) events_.push_back(std::move(event));
}

std::string SimUsbHost::PathOf(std::size_t index) const {
  const Device& device = *devices_[index];
  if (!device.options.path.empty()) return device.options.path;
  return "virtual-terminal-" + std::to_string(index);
}

// Gives the first plugged device in the order of adding; a later one shows up only while those
// before it are unplugged.
std::optional<std::string> SimUsbHost::FirstInterfacePath(const Guid& interfaceClass) {
  std::lock_guard lock(mutex_);
  if (interfaceClass != kTerminalInterfaceClass) return std::nullopt;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i]->terminal->IsPlugged()) return PathOf(i);
  }
  return std::nullopt;
}

std::unique_ptr<UsbDeviceFile> SimUsbHost::OpenDeviceFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  Log("open-file " + path);
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    Device& device = *devices_[i];
    if (PathOf(i) != path || !device.terminal->IsPlugged()) continue;
    if (device.options.failOpenFile) return nullptr;
    // A new session starts silent: live reports need an abort first and end with the first command
    // written.
    device.commandSentThisSession = false;
    device.liveStarted = false;
    // What the terminal queued for a connection of an earlier plugging-in is gone with it.
    const std::uint32_t generation = device.terminal->PlugGeneration();
    // Reopening within the same plugging-in keeps the queue, so a reply left unread before can
    // still be read.
    if (generation != device.generation) {
      device.generation = generation;
      device.inQueue.clear();
    }
    ++openFiles_;
    return std::make_unique<File>(*this, device, generation);
  }
  return nullptr;
}

std::unique_ptr<UsbInterface> SimUsbHost::InitializeInterface(UsbDeviceFile& file) {
  // The cast is unchecked: `file` must come from OpenDeviceFile of this class.
  Device& device = static_cast<File&>(file).device();
  std::lock_guard lock(mutex_);
  Log("initialize");
  if (device.options.failInitialize) return nullptr;
  return std::make_unique<Interface>(*this, device, static_cast<File&>(file).generation());
}

bool SimUsbHost::QueryPipe(Device& device, std::uint8_t index, PipeInformation& out) {
  if (device.options.failPipeQueryAt && *device.options.failPipeQueryAt == index) return false;
  if (index >= device.options.pipes.size()) return false;
  out = device.options.pipes[index];
  return true;
}

// Being plugged is not enough: a terminal that went and came back has another generation, and an
// interface opened before that must fail.
bool SimUsbHost::StillThere(const Device& device, std::uint32_t generation) const {
  return device.terminal->IsPlugged() && device.terminal->PlugGeneration() == generation;
}

std::uint32_t SimUsbHost::Write(Device& device, std::uint32_t generation, std::uint8_t pipeId,
                                std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  Log("write " + PipeName(pipeId) + " " + std::to_string(data.size()));
  if (!StillThere(device, generation)) return kErrorDeviceNotConnected;
  if (device.options.writeError != 0) return device.options.writeError;
  if (!HasPipe(device.options, pipeId, false)) return kErrorInvalidParameter;

  device.commandSentThisSession = true;
  TerminalReply reply = device.terminal->HandleFrame(data);
  if (!device.terminal->IsPlugged()) TellWatches();  // unplugged after this frame
  // All transfers of one reply become ready together. With a delay of 3 ms, a frame written at 100
  // ms can be answered from 103 ms on, while Write returns at once.
  const auto readyAt = Now() + std::chrono::milliseconds(reply.delayMs);
  for (Bytes& transfer : reply.transfers) device.inQueue.push_back({std::move(transfer), readyAt});
  changed_.notify_all();
  return 0;
}

// Each pass looks for an abort, then the queue, then the plug state, then a due live report, and
// only then at the deadline. So a read with a time-out of 0 still gets a transfer that is ready.
PipeReadResult SimUsbHost::Read(Device& device, std::uint32_t generation, std::uint8_t pipeId,
                                std::span<std::uint8_t> buffer, std::uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  Log("read " + PipeName(pipeId) + " " + std::to_string(buffer.size()) + " " +
      std::to_string(timeoutMs));
  if (!HasPipe(device.options, pipeId, true)) return {PipeReadEnd::Failed, 0};

  const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
  ++device.readsPending;
  PipeReadResult result{PipeReadEnd::TimedOut, 0};
  for (;;) {
    // An aborted read ends like one that timed out, with no bytes. Clearing the flag keeps it from
    // ending a later read.
    if (device.abortRequested) {
      device.abortRequested = false;
      break;
    }
    const auto now = Now();
    auto wake = deadline;
    // The queue comes before the plug state, so a reply queued before the unplugging is still
    // delivered; DeviceGone follows once the queue is empty.
    if (!device.inQueue.empty()) {
      Pending& front = device.inQueue.front();
      if (front.readyAt <= now) {
        Bytes data = std::move(front.data);
        const bool stall = front.stall;
        device.inQueue.pop_front();
        if (stall) {
          result.end = PipeReadEnd::Stalled;
        } else if (data.size() > buffer.size()) {
          result.end = PipeReadEnd::Failed;  // it overflows the read: nothing is received
        } else {
          std::copy(data.begin(), data.end(), buffer.begin());
          result.count = static_cast<std::uint32_t>(data.size());
          result.end = data.empty() ? PipeReadEnd::Empty : PipeReadEnd::Data;
        }
        break;
      }
      // This may lie past the deadline. The read then times out and the transfer stays queued for
      // the next one.
      wake = front.readyAt;
    } else if (!StillThere(device, generation)) {
      result.end = PipeReadEnd::DeviceGone;  // the read fails at once
      break;
    } else if (device.liveStarted && !device.commandSentThisSession && device.terminal->LiveEnabled()) {
      // The terminal reports measurements to a host that only listens. A
      // report due while no read waited is sent when the next read begins;
      // it counts as sent when it was due.
      if (device.nextLiveAt <= now) {
        const auto due = device.nextLiveAt;
        const auto interval = std::chrono::milliseconds(device.terminal->LiveIntervalMs());
        // A long pause does not cause a burst. With an interval of 500 ms, a report due at 1000
        // and read at 2700 sets the next to 2700, not 1500, so one more is due at once and the one
        // after at 3200.
        device.nextLiveAt = std::max(device.nextLiveAt + interval, now);
        std::vector<Bytes> transfers = device.terminal->NextLiveTransfers();
        if (!transfers.empty()) {
          if (logging_) liveReportsDue_.push_back(due);
          for (Bytes& transfer : transfers) device.inQueue.push_back({std::move(transfer), now});
          // The next pass delivers the report through the queue, with the same size checks as a
          // reply.
          continue;
        }
        device.nextLiveAt = deadline + std::chrono::hours(24);  // the script has run out
      }
      wake = std::min(device.nextLiveAt, deadline);
    }
    if (now >= deadline) break;  // cancelled at its time-out
    if (const auto unplug = device.terminal->NextPlugChange(); unplug && !virtualClock_) {
      // The extra millisecond lets the next pass run just after the step, when StillThere sees it.
      wake = std::min(wake, *unplug + std::chrono::milliseconds(1));  // a read ends when its terminal goes
    }
    WaitUntil(lock, std::min(wake, deadline));
  }
  --device.readsPending;
  return result;
}

}  // namespace dz
