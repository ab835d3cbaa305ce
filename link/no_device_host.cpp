// Where no USB backend is built, the platform host finds no terminal.
#include "link/platform_host.h"

namespace dz {
namespace {

class NoDeviceHost final : public UsbHost {
 public:
  std::optional<std::string> FirstInterfacePath(const Guid&) override { return std::nullopt; }
  std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string&) override { return nullptr; }
  std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile&) override { return nullptr; }
};

}  // namespace

std::unique_ptr<UsbHost> MakePlatformUsbHost() { return std::make_unique<NoDeviceHost>(); }

}  // namespace dz
