/*
 * Plays the Windows side of the USB link for tests, with virtual terminals behind it. Free
 * functions with the Windows signatures fill a WinUsbApi table and forward to the one live script,
 * which logs calls, checks arguments and sets last-error codes. A write goes to the device's
 * terminal, whose replies join that device's queue; CompletePending hands the front of the queue
 * to the read under way and signals its event. Device sets and files are tokens, while events and
 * waits are real. One mutex guards queues, handles and logs, and is released for waits and
 * notification callbacks.
 */
#include "scripted_winusb.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "link/guid.h"

namespace dz::test {
namespace {

// The Windows signatures have no place for an object, so the free functions find the script here.
// The constructor sets it and the destructor clears it; calls through the table must fall between
// the two.
ScriptedWinUsb* g_script = nullptr;

ScriptedWinUsb& Script() {
  if (!g_script) std::abort();  // a call with no script in place
  return *g_script;
}

// A set and a file are tokens, never real handles.
const HDEVINFO kSet = reinterpret_cast<HDEVINFO>(0x5E7);
// A file token is this base plus the device's number, so device 2 opens as 0xF11E0002. Initialize
// subtracts the base to get the device back, and CloseHandle uses the range to tell files from
// events.
constexpr std::uintptr_t kFileBase = 0xF11E0000;

// The terminal's device-interface class, as cfgmgr32 spells it.
GUID TerminalClass() {
  // Copied field by field because the link code keeps the class in a type of its own.
  GUID out{};
  out.Data1 = kTerminalInterfaceClass.data1;
  out.Data2 = kTerminalInterfaceClass.data2;
  out.Data3 = kTerminalInterfaceClass.data3;
  std::memcpy(out.Data4, kTerminalInterfaceClass.data4.data(), sizeof out.Data4);
  return out;
}

std::string Hex(unsigned value) {
  char text[16];
  // Pads to two digits and lets larger values grow: 5 becomes 0x05, 0x123 stays 0x123. The longest
  // 32-bit value takes 11 characters with its terminator.
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string Narrow(const std::wstring& wide) {
  std::string out;
  // One character out for each one in, so a path keeps its length in the log even where a '?'
  // replaces a character beyond ASCII.
  for (wchar_t c : wide) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// From here on, each function has the exact signature and calling convention of a table entry.
// Parameters that the script has no use for are left unnamed and dropped, such as the enumerator
// and the window here.
HDEVINFO WINAPI GetClassDevsW(const GUID* guid, PCWSTR, HWND, DWORD flags) {
  return Script().GetClassDevs(guid, flags);
}
BOOL WINAPI EnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID* guid, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA data) {
  return Script().EnumInterfaces(set, guid, index, data);
}
BOOL WINAPI GetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                      PSP_DEVINFO_DATA) {
  return Script().GetDetail(set, data, detail, size, required);
}
BOOL WINAPI DestroyDeviceInfoList(HDEVINFO set) { return Script().DestroySet(set); }
HLOCAL WINAPI Alloc(UINT flags, SIZE_T bytes) { return Script().Alloc(flags, bytes); }
HLOCAL WINAPI Free(HLOCAL block) { return Script().Free(block); }
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD flags, HANDLE) {
  return Script().CreateFile(path, access, share, disposition, flags);
}
BOOL WINAPI CloseHandle(HANDLE handle) { return Script().CloseHandle(handle); }
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR) {
  return Script().CreateEvent(manualReset, initialState);
}
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD ms) { return Script().Wait(handle, ms); }
BOOL WINAPI Initialize(HANDLE file, PWINUSB_INTERFACE_HANDLE usb) { return Script().Initialize(file, usb); }
BOOL WINAPI FreeInterface(WINUSB_INTERFACE_HANDLE usb) { return Script().FreeInterface(usb); }
BOOL WINAPI QueryDeviceInformation(WINUSB_INTERFACE_HANDLE usb, ULONG type, PULONG length, PVOID buffer) {
  return Script().QueryDeviceInformation(usb, type, length, buffer);
}
BOOL WINAPI QueryInterfaceSettings(WINUSB_INTERFACE_HANDLE usb, UCHAR alternate, PUSB_INTERFACE_DESCRIPTOR out) {
  return Script().QueryInterfaceSettings(usb, alternate, out);
}
BOOL WINAPI QueryPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR alternate, UCHAR index, PWINUSB_PIPE_INFORMATION out) {
  return Script().QueryPipe(usb, alternate, index, out);
}
BOOL WINAPI SetPipePolicy(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, ULONG policy, ULONG length, PVOID value) {
  return Script().SetPipePolicy(usb, pipe, policy, length, value);
}
BOOL WINAPI WritePipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG written,
                      LPOVERLAPPED overlapped) {
  return Script().WritePipe(usb, pipe, buffer, length, written, overlapped);
}
BOOL WINAPI ReadPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG read,
                     LPOVERLAPPED overlapped) {
  return Script().ReadPipe(usb, pipe, buffer, length, read, overlapped);
}
BOOL WINAPI GetOverlappedResult(WINUSB_INTERFACE_HANDLE usb, LPOVERLAPPED overlapped, LPDWORD transferred,
                                BOOL wait) {
  return Script().GetOverlappedResult(usb, overlapped, transferred, wait);
}
BOOL WINAPI AbortPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe) { return Script().AbortPipe(usb, pipe); }
BOOL WINAPI ResetPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe) { return Script().ResetPipe(usb, pipe); }
CONFIGRET WINAPI RegisterNotification(PCM_NOTIFY_FILTER filter, PVOID context, PCM_NOTIFY_CALLBACK callback,
                                      PHCMNOTIFICATION notification) {
  return Script().RegisterNotification(filter, context, callback, notification);
}
CONFIGRET WINAPI UnregisterNotification(HCMNOTIFICATION notification) {
  return Script().UnregisterNotification(notification);
}

}  // namespace

ScriptedWinUsb::ScriptedWinUsb() {
  // Throws before g_script is touched, so the script already in place goes on working.
  if (g_script) throw std::logic_error("one script at a time");
  g_script = this;
  // Filled by position, so the order must be that of WinUsbApi's members. AbortPipe and ResetPipe
  // share a signature, and swapping them would still compile. The qualified names are needed
  // because a bare CloseHandle would mean the member function here. GetLastError is the real one,
  // since the script reports errors through the real SetLastError.
  api_ = WinUsbApi{dz::test::GetClassDevsW,
                   dz::test::EnumDeviceInterfaces,
                   dz::test::GetDeviceInterfaceDetailW,
                   dz::test::DestroyDeviceInfoList,
                   dz::test::Alloc,
                   dz::test::Free,
                   dz::test::CreateFileW,
                   dz::test::CloseHandle,
                   dz::test::CreateEventW,
                   dz::test::WaitForSingleObject,
                   dz::test::Initialize,
                   dz::test::FreeInterface,
                   dz::test::QueryDeviceInformation,
                   dz::test::QueryInterfaceSettings,
                   dz::test::QueryPipe,
                   dz::test::SetPipePolicy,
                   dz::test::WritePipe,
                   dz::test::ReadPipe,
                   dz::test::GetOverlappedResult,
                   dz::test::AbortPipe,
                   dz::test::ResetPipe,
                   ::GetLastError,
                   dz::test::RegisterNotification,
                   dz::test::UnregisterNotification};
}

ScriptedWinUsb::~ScriptedWinUsb() {
  // Delayed senders use this object, so they must end before it goes; destruction can thus take as
  // long as the longest delay left. The mutex is not held here because each sender needs it in
  // Queue.
  for (std::thread& sender : senders_) sender.join();
  g_script = nullptr;
}

std::size_t ScriptedWinUsb::AddDevice(ScriptedDevice device) {
  std::lock_guard lock(mutex_);
  // A device's number is its position. Unplugging does not remove the entry, so numbers already
  // given out stay good.
  devices_.push_back({std::move(device), {}});
  return devices_.size() - 1;
}

void ScriptedWinUsb::Queue(std::size_t device, InEnd end) {
  std::lock_guard lock(mutex_);
  devices_.at(device).inQueue.push_back(std::move(end));
  // A read that is already waiting gets the new entry at once; otherwise the entry stays queued
  // for a later ReadPipe.
  CompletePending(device);
}

void ScriptedWinUsb::QueueAfter(std::size_t device, InEnd end, DWORD delayMs) {
  // The thread is kept for the destructor to join. The lambda is mutable so that it can move its
  // copy of end into the queue.
  senders_.emplace_back([this, device, end = std::move(end), delayMs]() mutable {
    ::Sleep(delayMs);
    Queue(device, std::move(end));
  });
}

// Error 0 marks a good end, here and in QueueTransferAfter; another value makes the read fail with
// that code.
void ScriptedWinUsb::QueueTransfer(std::size_t device, Bytes transfer) { Queue(device, {std::move(transfer), 0}); }

void ScriptedWinUsb::QueueTransferAfter(std::size_t device, Bytes transfer, DWORD delayMs) {
  QueueAfter(device, {std::move(transfer), 0}, delayMs);
}

void ScriptedWinUsb::QueueReadError(std::size_t device, DWORD error) { Queue(device, {{}, error}); }

void ScriptedWinUsb::QueueReadErrorAfter(std::size_t device, DWORD error, DWORD delayMs) {
  QueueAfter(device, {{}, error}, delayMs);
}

void ScriptedWinUsb::Unplug(std::size_t device) {
  {
    std::lock_guard lock(mutex_);
    Device& d = devices_.at(device);
    d.script.terminal->Unplug();
    // Replies not yet read are lost with the terminal.
    d.inQueue.clear();
    d.inQueue.push_back({{}, kDeviceGone});  // for a read under way, if there is one
    CompletePending(device);
    // If no read took the error entry, it must not stay: the terminal in a later PlugIn would
    // start with it. Later reads fail through the IsPlugged check in ReadPipe.
    d.inQueue.clear();
  }
  // Sent after the lock is released, so a callback may call back into the script.
  Tell(CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL);
}

std::vector<std::string> ScriptedWinUsb::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void ScriptedWinUsb::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  // Waits go with the calls, but the counts stay: they track what is still held, not what was
  // logged.
  waits_.clear();
}

ScriptedCounts ScriptedWinUsb::Counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

std::vector<DWORD> ScriptedWinUsb::Waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

// Takes no lock itself: the caller must hold mutex_. The same goes for PathOf, InterfaceOf,
// HasBulkPipe and CompletePending.
void ScriptedWinUsb::Log(std::string call) { calls_.push_back(std::move(call)); }

// GetDetail hands this path out and CreateFile compares with it, so both must come from here. A
// device without a scripted path gets one with its number in it, which keeps two such devices
// apart.
std::wstring ScriptedWinUsb::PathOf(std::size_t index) const {
  const std::wstring& path = devices_[index].script.path;
  if (!path.empty()) return path;
  return L"\\\\?\\usb#vid_0000&pid_0000#" + std::to_wstring(index) +
         L"#{d814a85c-8ce7-4ea9-8d08-78e34f87df4e}";
}

// A handle is the address of its entry. Looking it up, instead of casting it back, turns an
// unknown or null handle into a null result.
ScriptedWinUsb::Interface* ScriptedWinUsb::InterfaceOf(WINUSB_INTERFACE_HANDLE usb) {
  for (auto& entry : interfaces_) {
    if (entry.get() == usb) return entry.get();
  }
  return nullptr;
}

bool ScriptedWinUsb::HasBulkPipe(const Device& device, UCHAR pipe, bool in) const {
  return std::any_of(device.script.pipes.begin(), device.script.pipes.end(), [&](const WINUSB_PIPE_INFORMATION& p) {
    // The top bit of a pipe id gives the direction: 0x81 passes for in, 0x02 for out. Asking for
    // 0x81 as an out pipe fails even when the device lists it.
    return p.PipeType == UsbdPipeTypeBulk && p.PipeId == pipe && ((pipe & 0x80) != 0) == in;
  });
}

// Gives at most one queued entry to at most one read, which is how one transfer ends one read.
// With no read under way or an empty queue, nothing changes. It runs after each event that can
// bring the two together: a queued entry, a write or a new read.
void ScriptedWinUsb::CompletePending(std::size_t device) {
  for (auto& entry : interfaces_) {
    // A finished read still waiting to be collected is passed over, so its result is not
    // overwritten.
    if (entry->device != device || !entry->read || entry->read->done) continue;
    Read& read = *entry->read;
    Device& d = devices_[device];
    if (d.inQueue.empty()) return;
    const InEnd end = std::move(d.inQueue.front());
    d.inQueue.pop_front();
    // A transfer of 65 bytes for a read of 64 gives the first 64; the rest goes with the entry.
    read.count = static_cast<ULONG>(std::min<std::size_t>(end.bytes.size(), read.length));
    std::memcpy(read.buffer, end.bytes.data(), read.count);
    read.error = end.error;
    // Set before the event is signalled, so whoever wakes and takes the lock finds the result
    // complete.
    read.done = true;
    ::SetEvent(read.overlapped->hEvent);
    return;
  }
}

void ScriptedWinUsb::PlugIn(std::size_t device) {
  {
    std::lock_guard lock(mutex_);
    Device& d = devices_.at(device);
    // What was queued for the old terminal must not reach the new one.
    d.inQueue.clear();
    // A terminal pulled out stays out (VirtualTerminal::Unplug): the one
    // plugged in is a fresh one in its place.
    d.script.terminal = std::make_shared<VirtualTerminal>();
  }
  Tell(CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL);
}

// Copies the matching registrations under the lock and calls them after it is released. The
// callbacks run on the caller's thread, so they have finished when Unplug or PlugIn returns.
void ScriptedWinUsb::Tell(CM_NOTIFY_ACTION action) {
  const GUID terminalClass = TerminalClass();
  std::vector<Registration> told;
  {
    std::lock_guard lock(mutex_);
    for (const auto& registration : registrations_) {
      if (std::memcmp(&registration->interfaceClass, &terminalClass, sizeof(GUID)) == 0) {
        told.push_back(*registration);
      }
    }
  }
  for (const Registration& registration : told) {
    CM_NOTIFY_EVENT_DATA data{};
    data.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
    data.u.DeviceInterface.ClassGuid = terminalClass;
    // The first argument is a fixed token, not the handle that RegisterNotification gave out; a
    // callback has to tell registrations apart by its context.
    registration.callback(reinterpret_cast<HCMNOTIFICATION>(1), registration.context, action, &data, sizeof data);
  }
}

CONFIGRET ScriptedWinUsb::RegisterNotification(PCM_NOTIFY_FILTER filter, PVOID context, PCM_NOTIFY_CALLBACK callback,
                                               PHCMNOTIFICATION notification) {
  std::lock_guard lock(mutex_);
  Log("CM_Register_Notification");
  // The call is already logged at this point, so refused registrations show up in Calls as well.
  if (filter == nullptr || filter->cbSize != sizeof(CM_NOTIFY_FILTER) ||
      filter->FilterType != CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE || callback == nullptr || notification == nullptr) {
    return CR_INVALID_DATA;
  }
  // Kept apart from the list, so RegisteredClass still answers after the registration is gone.
  lastRegisteredClass_ = filter->u.DeviceInterface.ClassGuid;
  // The entry's address becomes the handle, so it is allocated on its own and does not move when
  // the list grows.
  registrations_.push_back(std::make_unique<Registration>(
      Registration{filter->u.DeviceInterface.ClassGuid, context, callback}));
  *notification = reinterpret_cast<HCMNOTIFICATION>(registrations_.back().get());
  return CR_SUCCESS;
}

CONFIGRET ScriptedWinUsb::UnregisterNotification(HCMNOTIFICATION notification) {
  std::lock_guard lock(mutex_);
  Log("CM_Unregister_Notification");
  const auto found = std::find_if(registrations_.begin(), registrations_.end(), [&](const auto& registration) {
    return reinterpret_cast<HCMNOTIFICATION>(registration.get()) == notification;
  });
  // A handle that is unknown or was already given back is refused and leaves the list as it is.
  if (found == registrations_.end()) return CR_INVALID_POINTER;
  registrations_.erase(found);
  return CR_SUCCESS;
}

int ScriptedWinUsb::Registrations() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(registrations_.size());
}

GUID ScriptedWinUsb::RegisteredClass() const {
  std::lock_guard lock(mutex_);
  return lastRegisteredClass_;
}

HDEVINFO ScriptedWinUsb::GetClassDevs(const GUID* guid, DWORD flags) {
  std::lock_guard lock(mutex_);
  // The flags go into the log for tests to check; the class is tested only for null and does not
  // filter the devices.
  Log("SetupDiGetClassDevsW " + Hex(flags));
  if (failClassDevs || guid == nullptr) {
    ::SetLastError(ERROR_INVALID_DATA);
    return INVALID_HANDLE_VALUE;
  }
  ++counts_.deviceSets;
  return kSet;
}

BOOL ScriptedWinUsb::EnumInterfaces(HDEVINFO set, const GUID*, DWORD index, PSP_DEVICE_INTERFACE_DATA data) {
  std::lock_guard lock(mutex_);
  Log("SetupDiEnumDeviceInterfaces " + std::to_string(index));
  if (set != kSet || data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The index counts plugged terminals only. With device 0 pulled out and device 1 in place, index
  // 0 finds device 1 and index 1 ends the list with ERROR_NO_MORE_ITEMS.
  DWORD seen = 0;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (!devices_[i].script.terminal->IsPlugged()) continue;
    if (seen++ == index) {
      data->Reserved = i;  // which device, for the detail call
      return TRUE;
    }
  }
  ::SetLastError(ERROR_NO_MORE_ITEMS);
  return FALSE;
}

// Called twice for each path, as SetupAPI expects: with no buffer it fails with
// ERROR_INSUFFICIENT_BUFFER and tells the size, then with a buffer of that size it fills in the
// path.
BOOL ScriptedWinUsb::GetDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                               DWORD size, PDWORD required) {
  std::lock_guard lock(mutex_);
  Log(detail ? "SetupDiGetDeviceInterfaceDetailW " + std::to_string(size) : "SetupDiGetDeviceInterfaceDetailW size");
  if (set != kSet || data == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::wstring path = PathOf(static_cast<std::size_t>(data->Reserved));
  // The path starts 4 bytes in and takes 2 bytes per character with its terminator, so 10
  // characters need 4 + 22 = 26 bytes. detailSizeExtra raises the size asked for, and the second
  // call holds the caller to it.
  const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                          (path.size() + 1) * sizeof(WCHAR)) + detailSizeExtra;
  if (detail == nullptr) {
    if (required) *required = detailSizeZero ? 0 : needed;
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // cbSize must be the size of the fixed structure, not of the buffer, which comes in size.
  if (failDetail || detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || size < needed) {
    ::SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

BOOL ScriptedWinUsb::DestroySet(HDEVINFO set) {
  std::lock_guard lock(mutex_);
  Log("SetupDiDestroyDeviceInfoList");
  // A foreign handle leaves the count alone, so a set that was not destroyed still shows.
  if (set != kSet) return FALSE;
  --counts_.deviceSets;
  return TRUE;
}

HLOCAL ScriptedWinUsb::Alloc(UINT flags, SIZE_T bytes) {
  std::lock_guard lock(mutex_);
  Log("LocalAlloc " + std::to_string(flags) + " " + std::to_string(bytes));
  if (failAlloc) return nullptr;
  // The block is real memory; the count lets a test see whether Free was called for it.
  ++counts_.blocks;
  return ::LocalAlloc(flags, bytes);
}

HLOCAL ScriptedWinUsb::Free(HLOCAL block) {
  std::lock_guard lock(mutex_);
  Log("LocalFree");
  --counts_.blocks;
  return ::LocalFree(block);
}

HANDLE ScriptedWinUsb::CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  std::lock_guard lock(mutex_);
  // Access and flags are logged by their top byte: read and write access, 0xC0000000, appears as
  // 0xC0, and the overlapped flag, 0x40000000, as 0x40. Lower bits do not show.
  Log("CreateFileW " + Narrow(path) + " " + Hex(access >> 24) + " " + Hex(share) + " " +
      std::to_string(disposition) + " " + Hex(flags >> 24));
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (PathOf(i) != path || !devices_[i].script.terminal->IsPlugged()) continue;
    if (devices_[i].script.createFileError != 0) {
      ::SetLastError(devices_[i].script.createFileError);
      return INVALID_HANDLE_VALUE;
    }
    ++counts_.files;
    // Opening a device twice gives the same token both times; the count of files tells the two
    // opens apart.
    return reinterpret_cast<HANDLE>(kFileBase + i);
  }
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL ScriptedWinUsb::CloseHandle(HANDLE handle) {
  std::lock_guard lock(mutex_);
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  // Only file tokens fall in this range and are logged. Events are closed without a log entry, and
  // CreateEvent makes none either.
  if (value >= kFileBase && value < kFileBase + devices_.size()) {
    Log("CloseHandle file");
    --counts_.files;
    return TRUE;
  }
  --counts_.events;
  return ::CloseHandle(handle);  // an event: a real one
}

HANDLE ScriptedWinUsb::CreateEvent(BOOL manualReset, BOOL initialState) {
  std::lock_guard lock(mutex_);
  const HANDLE event = ::CreateEventW(nullptr, manualReset, initialState, nullptr);
  // A failed creation is not counted, since there will be no handle to close.
  if (event) ++counts_.events;
  return event;
}

DWORD ScriptedWinUsb::Wait(HANDLE handle, DWORD ms) {
  {
    std::lock_guard lock(mutex_);
    Log("wait " + std::to_string(ms));
    waits_.push_back(ms);
  }
  return ::WaitForSingleObject(handle, ms);  // the real wait on the real event
}

BOOL ScriptedWinUsb::Initialize(HANDLE file, PWINUSB_INTERFACE_HANDLE usb) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_Initialize");
  const auto value = reinterpret_cast<std::uintptr_t>(file);
  if (value < kFileBase || value >= kFileBase + devices_.size()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The range check above makes this a valid device number.
  const std::size_t device = value - kFileBase;
  if (devices_[device].script.failInitialize) {
    ::SetLastError(ERROR_BAD_DEVICE);
    return FALSE;
  }
  // Starts with no read under way. The entry is allocated on its own because its address is the
  // handle and must stay the same while others come and go.
  interfaces_.push_back(std::make_unique<Interface>(Interface{device, nullptr}));
  ++counts_.interfaces;
  *usb = interfaces_.back().get();
  return TRUE;
}

BOOL ScriptedWinUsb::FreeInterface(WINUSB_INTERFACE_HANDLE usb) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_Free");
  const auto it = std::find_if(interfaces_.begin(), interfaces_.end(),
                               [&](const std::unique_ptr<Interface>& entry) { return entry.get() == usb; });
  if (it == interfaces_.end()) return FALSE;
  // A read that is done was not ended by this call, so it is left out here.
  if ((*it)->read && !(*it)->read->done) --counts_.pendingReads;  // freeing ends a read in flight
  interfaces_.erase(it);
  --counts_.interfaces;
  return TRUE;
}

BOOL ScriptedWinUsb::QueryDeviceInformation(WINUSB_INTERFACE_HANDLE usb, ULONG type, PULONG length, PVOID buffer) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_QueryDeviceInformation " + std::to_string(type) + " " + std::to_string(length ? *length : 0));
  Interface* entry = InterfaceOf(usb);
  // Speed is the one question answered, and the buffer must have room for its single byte.
  if (!entry || type != DEVICE_SPEED || !length || *length < 1 || !buffer ||
      devices_[entry->device].script.failSpeedQuery) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<UCHAR*>(buffer) = 3;  // high speed
  *length = 1;
  return TRUE;
}

BOOL ScriptedWinUsb::QueryInterfaceSettings(WINUSB_INTERFACE_HANDLE usb, UCHAR alternate,
                                            PUSB_INTERFACE_DESCRIPTOR out) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_QueryInterfaceSettings " + std::to_string(alternate));
  Interface* entry = InterfaceOf(usb);
  if (!entry || alternate != 0 || devices_[entry->device].script.failInterfaceQuery) {
    ::SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  *out = USB_INTERFACE_DESCRIPTOR{};
  out->bLength = sizeof *out;
  out->bDescriptorType = 4;
  // Taken from the script's pipe list, so it agrees with the indexes that QueryPipe accepts.
  out->bNumEndpoints = static_cast<UCHAR>(devices_[entry->device].script.pipes.size());
  out->bInterfaceClass = 0xFF;
  return TRUE;
}

BOOL ScriptedWinUsb::QueryPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR alternate, UCHAR index,
                               PWINUSB_PIPE_INFORMATION out) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_QueryPipe " + std::to_string(alternate) + " " + std::to_string(index));
  Interface* entry = InterfaceOf(usb);
  if (!entry) return FALSE;
  const ScriptedDevice& script = devices_[entry->device].script;
  // A scripted failure looks just like an index past the last pipe.
  if (alternate != 0 || index >= script.pipes.size() || script.failPipeQueryAt == index) {
    ::SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  *out = script.pipes[index];
  return TRUE;
}

BOOL ScriptedWinUsb::SetPipePolicy(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, ULONG policy, ULONG length,
                                   PVOID value) {
  std::lock_guard lock(mutex_);
  // The value is read only when its length is that of a ULONG; otherwise 0 is logged. The policy
  // has no effect on the script's reads, which do not end by themselves after that time.
  const ULONG ms = length == sizeof(ULONG) && value ? *static_cast<ULONG*>(value) : 0;
  Log("WinUsb_SetPipePolicy " + Hex(pipe) + " " + std::to_string(policy) + " " + std::to_string(ms));
  return InterfaceOf(usb) != nullptr;
}

BOOL ScriptedWinUsb::WritePipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG written,
                               LPOVERLAPPED overlapped) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_WritePipe " + Hex(pipe) + " " + std::to_string(length) + (overlapped ? " overlapped" : ""));
  Interface* entry = InterfaceOf(usb);
  if (!entry) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Device& device = devices_[entry->device];
  if (!device.script.terminal->IsPlugged()) {
    ::SetLastError(kDeviceGone);
    return FALSE;
  }
  // The pipe must be a bulk one pointing out, so writing to an in pipe or to pipe 0 fails as a bad
  // parameter.
  if (!HasBulkPipe(device, pipe, false)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TerminalReply reply = device.script.terminal->HandleFrame(std::span<const std::uint8_t>(buffer, length));
  // The terminal answers within the write, and each transfer of the reply becomes an entry of its
  // own. A reply split in two therefore takes two reads.
  for (Bytes& transfer : reply.transfers) device.inQueue.push_back({std::move(transfer), 0});
  if (written) *written = length;
  // Serves a read that was started before the write.
  CompletePending(entry->device);
  return TRUE;
}

BOOL ScriptedWinUsb::ReadPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG read,
                              LPOVERLAPPED overlapped) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_ReadPipe " + Hex(pipe) + " " + std::to_string(length));
  Interface* entry = InterfaceOf(usb);
  // An interface has one read at a time, and it stays in place until GetOverlappedResult collects
  // it.
  if (!entry || !overlapped || entry->read) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Device& device = devices_[entry->device];
  if (!HasBulkPipe(device, pipe, true)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  entry->read = std::make_unique<Read>(Read{overlapped, buffer, length});
  ++counts_.pendingReads;
  CompletePending(entry->device);
  // An entry was already queued. On success the read still counts as pending and must be collected
  // through GetOverlappedResult; on failure it is removed here and there is nothing to collect.
  if (entry->read->done) {
    const DWORD error = entry->read->error;
    if (error == 0) {
      if (read) *read = entry->read->count;
      return TRUE;
    }
    entry->read.reset();  // failed at once: nothing is under way
    --counts_.pendingReads;
    ::SetLastError(error);
    return FALSE;
  }
  if (!device.script.terminal->IsPlugged()) {  // gone, and nothing left to deliver: fails at once
    entry->read.reset();
    --counts_.pendingReads;
    ::SetLastError(kDeviceGone);
    return FALSE;
  }
  ::SetLastError(ERROR_IO_PENDING);
  // With ERROR_IO_PENDING this is the normal start of an overlapped read, not a failure.
  return FALSE;
}

BOOL ScriptedWinUsb::GetOverlappedResult(WINUSB_INTERFACE_HANDLE usb, LPOVERLAPPED overlapped, LPDWORD transferred,
                                         BOOL wait) {
  std::unique_lock lock(mutex_);
  Log(std::string("WinUsb_GetOverlappedResult") + (wait ? " wait" : ""));
  Interface* entry = InterfaceOf(usb);
  // The caller must pass the same OVERLAPPED it started the read with.
  if (!entry || !entry->read || entry->read->overlapped != overlapped) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!entry->read->done) {
    if (!wait) {
      ::SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
    // Released while waiting, since the thread that ends the read needs the lock. The entry is
    // used again afterwards, so the interface must not be freed meanwhile.
    lock.unlock();
    ::WaitForSingleObject(overlapped->hEvent, INFINITE);
    lock.lock();
  }
  // Copied and removed before the outcome is looked at, so a failed or aborted read also makes
  // room for the next one.
  const Read ended = *entry->read;
  entry->read.reset();
  --counts_.pendingReads;
  *transferred = ended.count;
  if (ended.error != 0) {
    ::SetLastError(ended.error);
    return FALSE;
  }
  if (ended.aborted) {
    ::SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
  }
  return TRUE;
}

BOOL ScriptedWinUsb::AbortPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_AbortPipe " + Hex(pipe));
  Interface* entry = InterfaceOf(usb);
  if (!entry) return FALSE;
  // A read that already ended keeps its bytes, so data that arrived just before the abort is not
  // lost. Otherwise the read ends with no bytes and its event is signalled, but the caller still
  // has to collect it, and gets ERROR_OPERATION_ABORTED.
  if (entry->read && !entry->read->done) {
    entry->read->done = true;
    entry->read->aborted = true;
    entry->read->count = 0;
    ::SetEvent(entry->read->overlapped->hEvent);
  }
  return TRUE;
}

BOOL ScriptedWinUsb::ResetPipe(WINUSB_INTERFACE_HANDLE usb, UCHAR pipe) {
  std::lock_guard lock(mutex_);
  Log("WinUsb_ResetPipe " + Hex(pipe));
  // Nothing is reset: queued entries and a read under way stay as they are, and the log entry is
  // what tests look for.
  return InterfaceOf(usb) != nullptr;
}

}  // namespace dz::test
