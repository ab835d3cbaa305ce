#include "link/libusb/libusb_host.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "link/libusb/announced_interface.h"
#include "link/libusb/device_path.h"
#include "link/libusb/libusb_errors.h"
#include "link/plug_watch.h"

namespace dz {
namespace {

// The write is given no time-out of its own by the connection; this bound
// only keeps a device that never takes the frame from blocking for ever.
constexpr unsigned kWriteBoundMs = 5000;
constexpr int kMaxPortDepth = 7;  // the USB limit on hub tiers
// A device answers its descriptor requests within a few milliseconds; one
// that does not is passed over rather than stalling the search for long.
constexpr AnswerLimits kAskLimits{.requestTimeoutMs = 500};

class DeviceList {
 public:
  explicit DeviceList(libusb_context* context) {
    const ssize_t count = libusb_get_device_list(context, &list_);
    count_ = count > 0 ? static_cast<std::size_t>(count) : 0;
  }
  ~DeviceList() {
    if (list_) libusb_free_device_list(list_, 1);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  std::span<libusb_device*> devices() { return {list_, count_}; }

 private:
  libusb_device** list_ = nullptr;
  std::size_t count_ = 0;
};

struct ConfigDeleter {
  void operator()(libusb_config_descriptor* config) const { libusb_free_config_descriptor(config); }
};
using ConfigPtr = std::unique_ptr<libusb_config_descriptor, ConfigDeleter>;

ConfigPtr ActiveConfig(libusb_device* device) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return nullptr;
  return ConfigPtr(config);
}

// Where the device sits; the interface is filled in by the caller.
UsbDevicePath PlaceOf(libusb_device* device, std::uint8_t configuration) {
  UsbDevicePath path;
  path.bus = libusb_get_bus_number(device);
  path.address = libusb_get_device_address(device);
  path.configuration = configuration;
  std::uint8_t ports[kMaxPortDepth];
  const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
  if (depth > 0) {
    path.ports.assign(ports, ports + depth);
  } else {
    path.ports = {0};  // no topology known: sorts first on its bus
  }
  return path;
}

struct Candidate {
  UsbDevicePath place;
  libusb_device* device;
};

class LibusbDeviceFile final : public UsbDeviceFile {
 public:
  LibusbDeviceFile(libusb_context* context, libusb_device_handle* handle, std::uint8_t interfaceNumber)
      : context_(context), handle_(handle), interfaceNumber_(interfaceNumber) {}
  ~LibusbDeviceFile() override { libusb_close(handle_); }

  libusb_context* context() const { return context_; }
  libusb_device_handle* handle() const { return handle_; }
  std::uint8_t interfaceNumber() const { return interfaceNumber_; }

 private:
  libusb_context* context_;
  libusb_device_handle* handle_;
  std::uint8_t interfaceNumber_;
};

struct AltSetting {
  InterfaceDescriptor descriptor;
  std::vector<PipeInformation> pipes;
};

class LibusbInterface final : public UsbInterface {
 public:
  LibusbInterface(const LibusbDeviceFile& file, std::vector<AltSetting> settings)
      : context_(file.context()),
        handle_(file.handle()),
        interfaceNumber_(file.interfaceNumber()),
        settings_(std::move(settings)) {}

  ~LibusbInterface() override { libusb_release_interface(handle_, interfaceNumber_); }

  bool QueryDeviceSpeed(std::uint8_t& speed) override {
    // The connection only asks whether the query succeeds; the values are
    // those of the other platform: 1 low, 2 full, 3 high speed or faster.
    switch (libusb_get_device_speed(libusb_get_device(handle_))) {
      case LIBUSB_SPEED_LOW: speed = 1; break;
      case LIBUSB_SPEED_FULL: speed = 2; break;
      case LIBUSB_SPEED_UNKNOWN: speed = 0; break;
      default: speed = 3; break;
    }
    return true;
  }

  bool QueryInterfaceSettings(std::uint8_t alternateSetting, InterfaceDescriptor& out) override {
    if (alternateSetting >= settings_.size()) return false;
    out = settings_[alternateSetting].descriptor;
    return true;
  }

  bool QueryPipe(std::uint8_t alternateSetting, std::uint8_t pipeIndex,
                 PipeInformation& out) override {
    if (alternateSetting >= settings_.size()) return false;
    const auto& pipes = settings_[alternateSetting].pipes;
    if (pipeIndex >= pipes.size()) return false;
    out = pipes[pipeIndex];
    return true;
  }

  std::uint32_t WritePipe(std::uint8_t pipeId, std::span<const std::uint8_t> data) override {
    const PipeInformation* pipe = Pipe(pipeId);
    if (!pipe || (pipeId & 0x80) || data.size() > static_cast<std::size_t>(INT32_MAX)) return EINVAL;
    // libusb takes a mutable buffer for both directions; an OUT transfer
    // only reads it.
    auto* bytes = const_cast<std::uint8_t*>(data.data());
    const Outcome outcome = Transfer(*pipe, bytes, static_cast<int>(data.size()), kWriteBoundMs);
    if (outcome.submitError != 0) return PlatformErrorOfLibusbError(outcome.submitError);
    return PlatformErrorOfTransferStatus(outcome.status);  // the count written is not examined
  }

  PipeReadResult ReadPipe(std::uint8_t pipeId, std::span<std::uint8_t> buffer,
                          std::uint32_t timeoutMs) override {
    const PipeInformation* pipe = Pipe(pipeId);
    if (!pipe || !(pipeId & 0x80) || buffer.size() > static_cast<std::size_t>(INT32_MAX)) {
      return {PipeReadEnd::Failed, 0};
    }
    // libusb reads a time-out of 0 as "none"; ours means "do not wait".
    const unsigned timeout = std::max<std::uint32_t>(timeoutMs, 1);
    const Outcome outcome = Transfer(*pipe, buffer.data(), static_cast<int>(buffer.size()), timeout);
    const PipeReadEnd end = ReadEndOfTransfer(outcome.submitError, outcome.status, outcome.actual);
    if (end != PipeReadEnd::Data) return {end, 0};  // nothing of a cancelled transfer counts
    return {end, static_cast<std::uint32_t>(
                     std::clamp<int>(outcome.actual, 0, static_cast<int>(buffer.size())))};
  }

  void AbortPipe(std::uint8_t pipeId) override {
    // A transfer waits only inside Transfer on the connection's own thread;
    // one still outstanding here is cancelled, and its waiter sees it end.
    std::lock_guard lock(mutex_);
    for (libusb_transfer* transfer : outstanding_) {
      if (transfer->endpoint == pipeId) libusb_cancel_transfer(transfer);
    }
  }

  void ResetPipe(std::uint8_t pipeId) override {
    // CLEAR_FEATURE(ENDPOINT_HALT) to the device, and the host's data toggle
    // reset with it; results are ignored, as the connection wants. The
    // connection resets the IN pipe after every read, so on real hardware
    // each exchange pays one more control transfer (about 1 ms at full
    // speed, well under at high speed). On a pipe that is not halted it is
    // harmless as long as the device resets its own data toggle as USB 2.0
    // requires (section 9.4.5); a device that does not would lose the next
    // transfer, which no emulated bus can show.
    if (pipeId == 0 || !Pipe(pipeId)) return;
    libusb_clear_halt(handle_, pipeId);
  }

 private:
  struct Outcome {
    int submitError = 0;
    int status = LIBUSB_TRANSFER_ERROR;
    int actual = 0;
  };

  const PipeInformation* Pipe(std::uint8_t pipeId) const {
    if (settings_.empty()) return nullptr;
    for (const PipeInformation& pipe : settings_[0].pipes) {
      if (pipe.pipeId == pipeId) return &pipe;
    }
    return nullptr;
  }

  static void LIBUSB_CALL Completed(libusb_transfer* transfer) {
    *static_cast<int*>(transfer->user_data) = 1;
  }

  // One transfer, submitted and waited for in libusb's event loop: the
  // wait blocks in poll() until the transfer completes, fails or reaches
  // its time-out, when libusb cancels it.
  Outcome Transfer(const PipeInformation& pipe, std::uint8_t* data, int length, unsigned timeoutMs) {
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    if (!transfer) return {LIBUSB_ERROR_NO_MEM};
    int completed = 0;
    if (pipe.type == PipeType::Interrupt) {
      libusb_fill_interrupt_transfer(transfer, handle_, pipe.pipeId, data, length, &Completed,
                                     &completed, timeoutMs);
    } else {
      libusb_fill_bulk_transfer(transfer, handle_, pipe.pipeId, data, length, &Completed,
                                &completed, timeoutMs);
    }
    {
      std::lock_guard lock(mutex_);
      const int error = libusb_submit_transfer(transfer);
      if (error != LIBUSB_SUCCESS) {
        libusb_free_transfer(transfer);
        return {error};
      }
      outstanding_.push_back(transfer);
    }
    while (!completed) {
      const int error = libusb_handle_events_completed(context_, &completed);
      if (error == LIBUSB_ERROR_INTERRUPTED) continue;
      if (error < 0) libusb_cancel_transfer(transfer);  // and wait for it to end
    }
    Outcome outcome{0, transfer->status, transfer->actual_length};
    {
      std::lock_guard lock(mutex_);
      outstanding_.erase(std::find(outstanding_.begin(), outstanding_.end(), transfer));
    }
    libusb_free_transfer(transfer);
    return outcome;
  }

  libusb_context* context_;
  libusb_device_handle* handle_;
  std::uint8_t interfaceNumber_;
  std::vector<AltSetting> settings_;
  std::mutex mutex_;
  std::vector<libusb_transfer*> outstanding_;
};

std::vector<AltSetting> SettingsOf(const libusb_config_descriptor& config, std::uint8_t number) {
  std::vector<AltSetting> settings;
  for (int i = 0; i < config.bNumInterfaces; ++i) {
    const libusb_interface& entry = config.interface[i];
    if (entry.num_altsetting <= 0 || entry.altsetting[0].bInterfaceNumber != number) continue;
    for (int alt = 0; alt < entry.num_altsetting; ++alt) {
      const libusb_interface_descriptor& d = entry.altsetting[alt];
      AltSetting setting;
      setting.descriptor = {d.bInterfaceNumber, d.bAlternateSetting, d.bNumEndpoints,
                            d.bInterfaceClass};
      for (int e = 0; e < d.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = d.endpoint[e];
        setting.pipes.push_back({static_cast<PipeType>(ep.bmAttributes & 0x03),
                                 ep.bEndpointAddress, ep.wMaxPacketSize, ep.bInterval});
      }
      settings.push_back(std::move(setting));
    }
    break;
  }
  return settings;
}

// With hotplug callbacks the watch looks when libusb tells that a device
// came or went; it also looks this often without being told, in case an
// event was missed.
constexpr std::chrono::milliseconds kHotplugSafetyInterval{60'000};
// The longest one turn of libusb's event loop waits, so that Wake is
// seen soon also while another thread handles the events.
constexpr long kEventTurnUs = 100'000;

class HotplugSignal final : public PlugSignal {
 public:
  explicit HotplugSignal(libusb_context* context) : context_(context) {
    const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
    registered_ = libusb_hotplug_register_callback(context_, events, 0, LIBUSB_HOTPLUG_MATCH_ANY,
                                                   LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                                   &Told, this, &handle_) == LIBUSB_SUCCESS;
  }
  ~HotplugSignal() override {
    if (registered_) libusb_hotplug_deregister_callback(context_, handle_);
  }
  HotplugSignal(const HotplugSignal&) = delete;
  HotplugSignal& operator=(const HotplugSignal&) = delete;

  bool registered() const { return registered_; }

  void Wait(std::chrono::milliseconds most) override {
    const auto deadline = std::chrono::steady_clock::now() + most;
    while (!told_.exchange(false) && !woken_.exchange(false)) {
      const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(
          deadline - std::chrono::steady_clock::now());
      if (rest.count() <= 0) return;
      timeval turn{0, static_cast<suseconds_t>(std::min<long long>(rest.count(), kEventTurnUs))};
      // The callback runs inside this (or another thread's) event handling.
      libusb_handle_events_timeout_completed(context_, &turn, nullptr);
    }
  }

  void Wake() override {
    woken_.store(true);
    libusb_interrupt_event_handler(context_);
  }

  std::chrono::milliseconds Interval() const override { return kHotplugSafetyInterval; }
  bool TakeRemovalTold() override { return removalTold_.exchange(false); }

 private:
  static int LIBUSB_CALL Told(libusb_context*, libusb_device*, libusb_hotplug_event event, void* self) {
    // No request may be made from here: the watch lists the devices after.
    auto* signal = static_cast<HotplugSignal*>(self);
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT) signal->removalTold_.store(true);
    signal->told_.store(true);
    return 0;  // stay registered
  }

  libusb_context* context_;
  libusb_hotplug_callback_handle handle_ = 0;
  bool registered_ = false;
  std::atomic<bool> told_{false};
  std::atomic<bool> woken_{false};
  std::atomic<bool> removalTold_{false};
};

}  // namespace

std::unique_ptr<PlugSignal> LibusbHost::MakePlugSignal() {
  if (context_ && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
    auto signal = std::make_unique<HotplugSignal>(context_);
    if (signal->registered()) return signal;
  }
  return std::make_unique<PollingPlugSignal>();
}

LibusbHost::LibusbHost() {
  if (libusb_init(&context_) != LIBUSB_SUCCESS) context_ = nullptr;
}

LibusbHost::~LibusbHost() {
  if (context_) libusb_exit(context_);
}

std::optional<std::string> LibusbHost::FirstInterfacePath(const Guid& interfaceClass) {
  if (!context_) return std::nullopt;
  DeviceList list(context_);

  // Where each device sits, with its active configuration: a device that
  // has none is passed over.
  std::vector<Candidate> candidates;
  for (libusb_device* device : list.devices()) {
    const ConfigPtr config = ActiveConfig(device);
    if (!config) continue;
    candidates.push_back({PlaceOf(device, config->bConfigurationValue), device});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return ComesBefore(a.place, b.place); });

  // Each device is asked once while it stays plugged in; the search then
  // lists the devices without sending them anything.
  std::lock_guard lock(knownMutex_);
  std::vector<UsbDevicePath> present;
  for (const Candidate& candidate : candidates) present.push_back(candidate.place);
  known_.KeepOnly(present);
  for (const Candidate& candidate : candidates) {
    const DeviceAnswer* known = known_.Find(candidate.place, interfaceClass);
    if (!known) {
      const std::optional<DeviceAnnouncement> answer =
          AskDevice(candidate.device, interfaceClass, kAskLimits);
      // Not asked (no access: asked again next time), or its configuration
      // changed while it was asked.
      if (!answer || answer->configuration != candidate.place.configuration) continue;
      known_.Remember(candidate.place, {interfaceClass, answer->interfaceNumber});
      known = known_.Find(candidate.place, interfaceClass);
    }
    if (!known->interfaceNumber) continue;
    UsbDevicePath path = candidate.place;
    path.interfaceNumber = *known->interfaceNumber;
    return FormatUsbDevicePath(path);
  }
  return std::nullopt;
}

std::unique_ptr<UsbDeviceFile> LibusbHost::OpenDeviceFile(const std::string& path) {
  if (!context_) return nullptr;
  const std::optional<UsbDevicePath> wanted = ParseUsbDevicePath(path);
  if (!wanted) return nullptr;
  DeviceList list(context_);
  for (libusb_device* device : list.devices()) {
    const ConfigPtr config = ActiveConfig(device);
    if (!config) continue;
    UsbDevicePath place = PlaceOf(device, config->bConfigurationValue);
    place.interfaceNumber = wanted->interfaceNumber;
    if (place != *wanted) continue;
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != LIBUSB_SUCCESS) return nullptr;  // no access, or gone
    return std::make_unique<LibusbDeviceFile>(context_, handle, wanted->interfaceNumber);
  }
  return nullptr;
}

std::unique_ptr<UsbInterface> LibusbHost::InitializeInterface(UsbDeviceFile& file) {
  auto& device = static_cast<LibusbDeviceFile&>(file);
  const ConfigPtr config = ActiveConfig(libusb_get_device(device.handle()));
  if (!config) return nullptr;
  std::vector<AltSetting> settings = SettingsOf(*config, device.interfaceNumber());
  if (settings.empty()) return nullptr;
  if (libusb_claim_interface(device.handle(), device.interfaceNumber()) != LIBUSB_SUCCESS) {
    return nullptr;  // held by another driver or program
  }
  return std::make_unique<LibusbInterface>(device, std::move(settings));
}

}  // namespace dz
