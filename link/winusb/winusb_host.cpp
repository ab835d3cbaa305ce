#include "link/winusb/winusb_host.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <set>

#include "link/plug_watch.h"
#include "link/winusb/winusb_errors.h"

namespace dz {
namespace {

GUID ToWindowsGuid(const Guid& guid) {
  GUID out{};
  out.Data1 = guid.data1;
  out.Data2 = guid.data2;
  out.Data3 = guid.data3;
  std::memcpy(out.Data4, guid.data4.data(), sizeof out.Data4);
  return out;
}

// Device paths are ASCII; anything else is refused rather than guessed at.
std::optional<std::string> AsciiOf(const wchar_t* path, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    if (path[i] == 0 || path[i] > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(path[i]));
  }
  return out;
}

std::wstring WideOf(const std::string& path) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), out.data(),
                      length);
  return out;
}

// The device-information set and the detail block, each released once on
// every way out of the search.
class DeviceInfoSet {
 public:
  DeviceInfoSet(const WinUsbApi& api, HDEVINFO set) : api_(api), set_(set) {}
  ~DeviceInfoSet() {
    if (valid()) api_.SetupDiDestroyDeviceInfoList(set_);
  }
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  bool valid() const { return set_ != INVALID_HANDLE_VALUE && set_ != nullptr; }
  HDEVINFO get() const { return set_; }

 private:
  const WinUsbApi& api_;
  HDEVINFO set_;
};

class LocalBlock {
 public:
  LocalBlock(const WinUsbApi& api, SIZE_T bytes) : api_(api), block_(api.LocalAlloc(LMEM_FIXED, bytes)) {}
  ~LocalBlock() {
    if (block_) api_.LocalFree(block_);
  }
  LocalBlock(const LocalBlock&) = delete;
  LocalBlock& operator=(const LocalBlock&) = delete;
  void* get() const { return block_; }

 private:
  const WinUsbApi& api_;
  HLOCAL block_;
};

class WinUsbDeviceFile final : public UsbDeviceFile {
 public:
  WinUsbDeviceFile(const WinUsbApi& api, HANDLE handle) : api_(api), handle_(handle) {}
  ~WinUsbDeviceFile() override { api_.CloseHandle(handle_); }
  HANDLE handle() const { return handle_; }

 private:
  const WinUsbApi& api_;
  HANDLE handle_;
};

class WinUsbInterface final : public UsbInterface {
 public:
  WinUsbInterface(const WinUsbApi& api, WINUSB_INTERFACE_HANDLE usb) : api_(api), usb_(usb) {}
  // The interface is freed here, before its file is closed (the connection
  // destroys this first).
  ~WinUsbInterface() override { api_.WinUsb_Free(usb_); }

  bool QueryDeviceSpeed(std::uint8_t& speed) override {
    UCHAR value = 0;
    ULONG length = sizeof value;
    if (!api_.WinUsb_QueryDeviceInformation(usb_, DEVICE_SPEED, &length, &value)) return false;
    speed = value;
    return true;
  }

  bool QueryInterfaceSettings(std::uint8_t alternateSetting, InterfaceDescriptor& out) override {
    USB_INTERFACE_DESCRIPTOR descriptor{};
    if (!api_.WinUsb_QueryInterfaceSettings(usb_, alternateSetting, &descriptor)) return false;
    out.interfaceNumber = descriptor.bInterfaceNumber;
    out.alternateSetting = descriptor.bAlternateSetting;
    out.numEndpoints = descriptor.bNumEndpoints;
    out.interfaceClass = descriptor.bInterfaceClass;
    return true;
  }

  bool QueryPipe(std::uint8_t alternateSetting, std::uint8_t pipeIndex, PipeInformation& out) override {
    WINUSB_PIPE_INFORMATION pipe{};
    if (!api_.WinUsb_QueryPipe(usb_, alternateSetting, pipeIndex, &pipe)) return false;
    const int type = static_cast<int>(pipe.PipeType);
    // A type the connection does not know is refused as a control pipe is.
    out.type = type >= 0 && type <= 3 ? static_cast<PipeType>(type) : PipeType::Control;
    out.pipeId = pipe.PipeId;
    out.maximumPacketSize = pipe.MaximumPacketSize;
    out.interval = pipe.Interval;
    return true;
  }

  std::uint32_t WritePipe(std::uint8_t pipeId, std::span<const std::uint8_t> data) override {
    if (data.size() > MAXDWORD) return ERROR_INVALID_PARAMETER;
    // The write has no time-out of its own; the pipe's transfer time-out
    // keeps a device that never takes the frame from blocking for ever.
    if (boundPipes_.insert(pipeId).second) {
      ULONG bound = WinUsbHost::kWriteBoundMs;
      api_.WinUsb_SetPipePolicy(usb_, pipeId, PIPE_TRANSFER_TIMEOUT, sizeof bound, &bound);
    }
    ULONG written = 0;  // not examined
    // WinUSB takes a mutable buffer for both directions; a write only reads it.
    auto* bytes = const_cast<std::uint8_t*>(data.data());
    if (api_.WinUsb_WritePipe(usb_, pipeId, bytes, static_cast<ULONG>(data.size()), &written, nullptr)) return 0;
    const DWORD error = api_.GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;  // a failure is never reported as success
  }

  PipeReadResult ReadPipe(std::uint8_t pipeId, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs) override {
    if (buffer.size() > MAXDWORD) return {PipeReadEnd::Failed, 0};
    const HANDLE event = api_.CreateEventW(nullptr, TRUE, FALSE, nullptr);  // manual reset, not signalled
    if (event == nullptr) return {PipeReadEnd::Failed, 0};
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;

    // Whichever call ends the read tells how: success with its count, or
    // the error of the call that failed.
    bool succeeded = false;
    DWORD error = 0;
    DWORD transferred = 0;
    const auto collect = [&](BOOL wait) {
      succeeded = api_.WinUsb_GetOverlappedResult(usb_, &overlapped, &transferred, wait) != 0;
      if (!succeeded) error = api_.GetLastError();
    };
    ULONG started = 0;
    if (api_.WinUsb_ReadPipe(usb_, pipeId, buffer.data(), static_cast<ULONG>(buffer.size()), &started,
                             &overlapped)) {
      collect(TRUE);  // done at once; the overlapped result holds the count either way
    } else if ((error = api_.GetLastError()) == ERROR_IO_PENDING) {
      // INFINITE is no time-out of ours: the longest finite wait instead.
      const DWORD wait = timeoutMs == INFINITE ? INFINITE - 1 : timeoutMs;
      if (api_.WaitForSingleObject(event, wait) == WAIT_OBJECT_0) {
        collect(FALSE);
      } else {
        // Time is up: cancel the transfer and let it end, so that nothing
        // stays outstanding and the buffer is ours again. Only a transfer
        // that completed before the abort took it still counts; the
        // aborted one ends with ERROR_OPERATION_ABORTED, a time-out.
        api_.WinUsb_AbortPipe(usb_, pipeId);
        collect(TRUE);
      }
    }
    api_.CloseHandle(event);
    if (succeeded && transferred > buffer.size()) return {PipeReadEnd::Failed, 0};  // more than was asked for
    const PipeReadEnd end = ReadEndOfWinUsbRead(succeeded, error, transferred);
    return {end, end == PipeReadEnd::Data ? static_cast<std::uint32_t>(transferred) : 0};
  }

  void AbortPipe(std::uint8_t pipeId) override { api_.WinUsb_AbortPipe(usb_, pipeId); }
  void ResetPipe(std::uint8_t pipeId) override { api_.WinUsb_ResetPipe(usb_, pipeId); }

 private:
  const WinUsbApi& api_;
  WINUSB_INTERFACE_HANDLE usb_;
  std::set<std::uint8_t> boundPipes_;
};

// Wakes the watch when Windows tells that an interface of the terminal's
// class came or went; the watch then looks with SetupAPI as a search does.
class NotificationSignal final : public PlugSignal {
 public:
  // A look this often without being told, in case a notification was missed.
  static constexpr std::chrono::milliseconds kSafetyInterval{60'000};

  explicit NotificationSignal(const WinUsbApi& api) : api_(api), waiting_(kSafetyInterval) {
    CM_NOTIFY_FILTER filter{};
    filter.cbSize = sizeof filter;
    filter.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
    filter.u.DeviceInterface.ClassGuid = ToWindowsGuid(kTerminalInterfaceClass);
    registered_ = api_.CM_Register_Notification(&filter, this, &Told, &notification_) == CR_SUCCESS;
  }
  ~NotificationSignal() override {
    // Waits for a callback under way; none comes after it.
    if (registered_) api_.CM_Unregister_Notification(notification_);
  }
  NotificationSignal(const NotificationSignal&) = delete;
  NotificationSignal& operator=(const NotificationSignal&) = delete;

  bool registered() const { return registered_; }
  void Wait(std::chrono::milliseconds most) override { waiting_.Wait(most); }
  void Wake() override { waiting_.Wake(); }
  std::chrono::milliseconds Interval() const override { return kSafetyInterval; }
  bool TakeRemovalTold() override { return removalTold_.exchange(false); }

 private:
  static DWORD CALLBACK Told(HCMNOTIFICATION, PVOID self, CM_NOTIFY_ACTION action, PCM_NOTIFY_EVENT_DATA, DWORD) {
    auto* signal = static_cast<NotificationSignal*>(self);
    if (action == CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL) signal->removalTold_.store(true);
    if (action == CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL || action == CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL) {
      signal->waiting_.Wake();
    }
    return ERROR_SUCCESS;
  }

  const WinUsbApi& api_;
  PollingPlugSignal waiting_;
  HCMNOTIFICATION notification_ = nullptr;
  bool registered_ = false;
  std::atomic<bool> removalTold_{false};
};

}  // namespace

WinUsbHost::WinUsbHost(const WinUsbApi& api) : api_(api) {}

std::optional<std::string> WinUsbHost::FirstInterfacePath(const Guid& interfaceClass) {
  const GUID guid = ToWindowsGuid(interfaceClass);
  DeviceInfoSet set(api_, api_.SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set.valid()) return std::nullopt;

  // Only the first interface the platform lists: with several terminals
  // present, the others are left alone.
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  if (!api_.SetupDiEnumDeviceInterfaces(set.get(), nullptr, &guid, 0, &data)) return std::nullopt;

  // First only the size (this call reports failure without a block).
  DWORD required = 0;
  api_.SetupDiGetDeviceInterfaceDetailW(set.get(), &data, nullptr, 0, &required, nullptr);
  constexpr DWORD kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
  // Room for at least the terminating zero, and a bound on what is asked
  // for: a size beyond any path we would use is refused before allocating.
  constexpr DWORD kLargestUsable = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) + 4096 * sizeof(WCHAR);
  if (required < kPathOffset + sizeof(WCHAR) || required > kLargestUsable) return std::nullopt;

  LocalBlock block(api_, required);
  if (block.get() == nullptr) return std::nullopt;
  auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block.get());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!api_.SetupDiGetDeviceInterfaceDetailW(set.get(), &data, detail, required, nullptr, nullptr)) {
    return std::nullopt;
  }

  // The path ends at its zero, which must lie inside the block.
  const std::size_t room = (required - kPathOffset) / sizeof(WCHAR);
  const std::size_t length = wcsnlen(detail->DevicePath, room);
  if (length == room || length == 0 || length > kMaxPathLength) return std::nullopt;
  return AsciiOf(detail->DevicePath, length);
}

std::unique_ptr<UsbDeviceFile> WinUsbHost::OpenDeviceFile(const std::string& path) {
  const std::wstring wide = WideOf(path);
  if (wide.empty()) return nullptr;
  const HANDLE handle = api_.CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WinUsbDeviceFile>(api_, handle);
}

std::unique_ptr<UsbInterface> WinUsbHost::InitializeInterface(UsbDeviceFile& file) {
  WINUSB_INTERFACE_HANDLE usb = nullptr;
  if (!api_.WinUsb_Initialize(static_cast<WinUsbDeviceFile&>(file).handle(), &usb) || usb == nullptr) {
    return nullptr;
  }
  return std::make_unique<WinUsbInterface>(api_, usb);
}

std::unique_ptr<PlugSignal> WinUsbHost::MakePlugSignal() {
  if (api_.CM_Register_Notification && api_.CM_Unregister_Notification) {
    auto signal = std::make_unique<NotificationSignal>(api_);
    if (signal->registered()) return signal;
  }
  return std::make_unique<PollingPlugSignal>();
}

}  // namespace dz
