// Where the libusb backend is built, it is the platform's USB host.
#include "link/platform_host.h"

#include "link/libusb/libusb_host.h"

namespace dz {

std::unique_ptr<UsbHost> MakePlatformUsbHost() { return std::make_unique<LibusbHost>(); }

}  // namespace dz
