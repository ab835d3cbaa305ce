// A scripted stand-in for SetupAPI and WinUSB, put under the real WinUSB
// backend through its table of functions (link/winusb/winusb_api.h).
//
// Devices are virtual terminals (sim/) with a path, a pipe layout and
// failures of their own. A frame written to the OUT pipe goes to the
// terminal and its reply transfers wait in the IN queue; a read takes the
// next one at once, or stays pending (ERROR_IO_PENDING) until a transfer is
// queued or the pipe is aborted, and then signals the read's real event.
// A read can also be made to end with an error, as WinUSB ends one: at once
// from WinUsb_ReadPipe, or later from WinUsb_GetOverlappedResult.
// Every call is logged, and every set, block, file, interface, event and
// outstanding read is counted, so a test sees what was left behind.
// Arrivals and removals are told as cfgmgr32 tells them, to every
// notification registered for the device-interface class.
// One script at a time: the functions reach it through a global.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/winusb/winusb_api.h"
#include "sim/virtual_terminal.h"

namespace dz::test {

struct ScriptedDevice {
  std::wstring path;  // empty: one made from the device's position
  std::shared_ptr<VirtualTerminal> terminal = std::make_shared<VirtualTerminal>();
  std::vector<WINUSB_PIPE_INFORMATION> pipes{{UsbdPipeTypeBulk, 0x81, 64, 0}, {UsbdPipeTypeBulk, 0x02, 64, 0}};
  DWORD createFileError = 0;  // non-zero: CreateFileW fails with it
  bool failInitialize = false;
  bool failSpeedQuery = false;
  bool failInterfaceQuery = false;
  int failPipeQueryAt = -1;
};

struct ScriptedCounts {
  int deviceSets = 0;     // from SetupDiGetClassDevsW, not yet destroyed
  int blocks = 0;         // LocalAlloc'd, not yet freed
  int files = 0;          // device files open
  int interfaces = 0;     // WinUSB handles not yet freed
  int events = 0;         // events not yet closed
  int pendingReads = 0;   // reads started and not yet ended
};

class ScriptedWinUsb {
 public:
  static constexpr DWORD kDeviceGone = ERROR_DEVICE_NOT_CONNECTED;

  ScriptedWinUsb();
  ~ScriptedWinUsb();
  ScriptedWinUsb(const ScriptedWinUsb&) = delete;
  ScriptedWinUsb& operator=(const ScriptedWinUsb&) = delete;

  const WinUsbApi& api() const { return api_; }

  std::size_t AddDevice(ScriptedDevice device);
  // A transfer the terminal sends on its own, now or after `delayMs`.
  void QueueTransfer(std::size_t device, Bytes transfer);
  void QueueTransferAfter(std::size_t device, Bytes transfer, DWORD delayMs);
  // The next read ends with `error` (in its turn after the transfers
  // queued before it): a read under way through its overlapped result,
  // a read started later at once from WinUsb_ReadPipe.
  void QueueReadError(std::size_t device, DWORD error);
  void QueueReadErrorAfter(std::size_t device, DWORD error, DWORD delayMs);
  // The terminal is pulled out: what it had sent is lost, a read under way
  // ends with kDeviceGone, and every later read and write fails with it.
  void Unplug(std::size_t device);
  // A terminal is plugged in again in the device's place (a fresh one, as a
  // new device); the registered notifications are told of its arrival (as
  // they are of an Unplug).
  void PlugIn(std::size_t device);

  // Notifications registered and not yet unregistered, and the class the
  // last one asked for.
  int Registrations() const;
  GUID RegisteredClass() const;

  // Failures of the search itself.
  bool failClassDevs = false;
  bool detailSizeZero = false;
  DWORD detailSizeExtra = 0;  // more than the path needs
  bool failDetail = false;
  bool failAlloc = false;

  std::vector<std::string> Calls() const;
  void ClearCalls();
  ScriptedCounts Counts() const;
  // The time-outs the backend waited with, in order.
  std::vector<DWORD> Waits() const;

  // --- The stand-in functions (the table points here) ------------------
  HDEVINFO GetClassDevs(const GUID* guid, DWORD flags);
  BOOL EnumInterfaces(HDEVINFO set, const GUID* guid, DWORD index, PSP_DEVICE_INTERFACE_DATA data);
  BOOL GetDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                 DWORD size, PDWORD required);
  BOOL DestroySet(HDEVINFO set);
  HLOCAL Alloc(UINT flags, SIZE_T bytes);
  HLOCAL Free(HLOCAL block);
  HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
  BOOL CloseHandle(HANDLE handle);
  HANDLE CreateEvent(BOOL manualReset, BOOL initialState);
  DWORD Wait(HANDLE handle, DWORD ms);
  BOOL Initialize(HANDLE file, PWINUSB_INTERFACE_HANDLE usb);
  BOOL FreeInterface(WINUSB_INTERFACE_HANDLE usb);
  BOOL QueryDeviceInformation(WINUSB_INTERFACE_HANDLE usb, ULONG type, PULONG length, PVOID buffer);
  BOOL QueryInterfaceSettings(WINUSB_INTERFACE_HANDLE usb, UCHAR alternate, PUSB_INTERFACE_DESCRIPTOR out);
  BOOL QueryPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR alternate, UCHAR index, PWINUSB_PIPE_INFORMATION out);
  BOOL SetPipePolicy(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, ULONG policy, ULONG length, PVOID value);
  BOOL WritePipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG written,
                 LPOVERLAPPED overlapped);
  BOOL ReadPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG read,
                LPOVERLAPPED overlapped);
  BOOL GetOverlappedResult(WINUSB_INTERFACE_HANDLE usb, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);
  BOOL AbortPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe);
  BOOL ResetPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe);
  CONFIGRET RegisterNotification(PCM_NOTIFY_FILTER filter, PVOID context, PCM_NOTIFY_CALLBACK callback,
                                 PHCMNOTIFICATION notification);
  CONFIGRET UnregisterNotification(HCMNOTIFICATION notification);

 private:
  // One end of a read: a transfer, or (error != 0) a failure.
  struct InEnd {
    Bytes bytes;
    DWORD error = 0;
  };
  struct Device {
    ScriptedDevice script;
    std::deque<InEnd> inQueue;
  };
  struct Read {
    LPOVERLAPPED overlapped;
    PUCHAR buffer;
    ULONG length;
    bool done = false;
    bool aborted = false;
    ULONG count = 0;
    DWORD error = 0;  // ended with this failure
  };
  struct Interface {
    std::size_t device;
    std::unique_ptr<Read> read;  // the one read in flight, or ended and not yet collected
  };

  void Log(std::string call);
  std::wstring PathOf(std::size_t index) const;
  Interface* InterfaceOf(WINUSB_INTERFACE_HANDLE usb);
  void Queue(std::size_t device, InEnd end);
  void QueueAfter(std::size_t device, InEnd end, DWORD delayMs);
  void CompletePending(std::size_t device);  // with the lock held
  void Tell(CM_NOTIFY_ACTION action);         // without the lock
  bool HasBulkPipe(const Device& device, UCHAR pipe, bool in) const;

  WinUsbApi api_{};
  mutable std::mutex mutex_;
  std::vector<Device> devices_;
  std::vector<std::string> calls_;
  std::vector<DWORD> waits_;
  ScriptedCounts counts_;
  std::vector<std::unique_ptr<Interface>> interfaces_;
  std::vector<HANDLE> files_;  // one per open device file: the device's index + 1
  std::vector<std::thread> senders_;
  struct Registration {
    GUID interfaceClass;
    PVOID context;
    PCM_NOTIFY_CALLBACK callback;
  };
  std::vector<std::unique_ptr<Registration>> registrations_;  // the handle is the entry's address
  GUID lastRegisteredClass_{};
};

}  // namespace dz::test
