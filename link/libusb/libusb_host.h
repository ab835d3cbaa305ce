// The libusb-1.0 implementation of the platform layer (Linux, macOS).
//
// Devices are recognised by the device-interface GUID they announce in
// their Microsoft OS descriptors and by nothing else; the first match in
// the order bus, then port path, is "the first present device". Each
// device is asked for those descriptors once while it stays plugged in
// (see known_devices.h); every search lists the present devices again. Opening
// maps onto libusb_open and claiming the announced interface; pipe queries
// onto the cached configuration descriptor; writes and reads onto bulk
// transfers that wait natively (libusb's own time-outs, no polling loop of
// ours); abort onto cancelling what is outstanding; reset onto clearing the
// endpoint's halt.
//
// Arrivals and removals come from libusb's hotplug callbacks, handled on
// the watch's own thread in libusb's event loop.
//
// Failed writes give errno values (see libusb_errors.h). No kernel driver
// is detached: an interface held by another driver is busy, and Open fails.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "link/libusb/known_devices.h"
#include "link/usb_host.h"

struct libusb_context;

namespace dz {

class LibusbHost final : public UsbHost {
 public:
  // A host whose libusb context cannot be set up (no usbfs, say) finds
  // no device.
  LibusbHost();
  ~LibusbHost() override;
  LibusbHost(const LibusbHost&) = delete;
  LibusbHost& operator=(const LibusbHost&) = delete;

  std::optional<std::string> FirstInterfacePath(const Guid& interfaceClass) override;
  std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string& path) override;
  std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile& file) override;
  // libusb's hotplug callbacks where libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)
  // holds (they wake the watch, which then lists the devices); otherwise a
  // look every second, which asks only devices it has not asked before.
  std::unique_ptr<PlugSignal> MakePlugSignal() override;

 private:
  libusb_context* context_ = nullptr;
  // Searches may come from several threads (a parked live reader's); one
  // at a time, so no device is asked twice.
  std::mutex knownMutex_;
  KnownDevices known_;
};

}  // namespace dz
