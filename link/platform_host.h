// The platform's own USB host, chosen at build time: WinUSB on Windows,
// libusb where it is built (Linux), or a host that finds no terminal where
// no backend is built.
#pragma once

#include <memory>

#include "link/usb_host.h"

namespace dz {

std::unique_ptr<UsbHost> MakePlatformUsbHost();

}  // namespace dz
