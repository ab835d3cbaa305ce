// On Windows the WinUSB backend is the platform's USB host.
#include "link/platform_host.h"

#include "link/winusb/winusb_host.h"

namespace dz {

std::unique_ptr<UsbHost> MakePlatformUsbHost() { return std::make_unique<WinUsbHost>(); }

}  // namespace dz
