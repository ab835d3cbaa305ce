// The WinUSB implementation of the platform layer (Windows).
//
// The terminal is the first present device interface of its class, as
// SetupAPI lists it (member index 0 only); its path stays UTF-16 here and
// crosses the UsbHost interface as UTF-8 (device paths are ASCII). The
// device file is opened for overlapped I/O and handed to WinUSB; reads are
// overlapped and wait on their event natively for the time-out, then abort
// the pipe and let the transfer end, so nothing stays outstanding. Writes
// are synchronous and bounded by the pipe's transfer time-out.
//
// Every Win32 call goes through a WinUsbApi table (winusb_api.h), so tests
// can script SetupAPI and WinUSB under this very code.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/usb_host.h"
#include "link/winusb/winusb_api.h"

namespace dz {

class WinUsbHost final : public UsbHost {
 public:
  // Longest device path used, in UTF-16 code units; a longer one counts as
  // not found.
  static constexpr std::size_t kMaxPathLength = 260;
  // The bound of a write (the pipe's PIPE_TRANSFER_TIMEOUT), as on Linux.
  static constexpr ULONG kWriteBoundMs = 5000;

  explicit WinUsbHost(const WinUsbApi& api = SystemWinUsbApi());

  std::optional<std::string> FirstInterfacePath(const Guid& interfaceClass) override;
  std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string& path) override;
  std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile& file) override;
  // CM_Register_Notification filtered by the terminal's interface class
  // wakes the watch on each arrival and removal; without it, a look every
  // second.
  std::unique_ptr<PlugSignal> MakePlugSignal() override;

 private:
  const WinUsbApi& api_;
};

}  // namespace dz
