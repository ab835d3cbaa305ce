#include "link/libusb/announced_interface.h"

#include <algorithm>
#include <span>
#include <vector>

#include "link/libusb/ms_os_descriptors.h"

namespace dz {
namespace {

// A device answers its descriptor requests within a few milliseconds; one
// that does not is passed over rather than stalling the search for long:
// after its first request that ran out of time it is asked nothing more, so
// a device that never answers holds the search up for kRequestTimeoutMs at
// most, however many interfaces it claims to have.
constexpr unsigned kRequestTimeoutMs = 500;
constexpr std::uint8_t kDeviceToHostVendorDevice = 0xC0;
constexpr std::uint8_t kDeviceToHostVendorInterface = 0xC1;
constexpr std::size_t kMsOs10StringLength = 18;

using Bytes = std::vector<std::uint8_t>;

// An open device being asked; `silent` once a request went unanswered.
struct AskedDevice {
  libusb_device_handle* handle;
  bool silent = false;
};

// The bytes a control request brought back, as many as actually arrived;
// nothing from a device that has gone silent.
Bytes ControlIn(AskedDevice& device, std::uint8_t requestType, std::uint8_t request,
                std::uint16_t value, std::uint16_t index, std::uint16_t length) {
  if (device.silent) return {};
  Bytes buffer(length);
  const int received = libusb_control_transfer(device.handle, requestType, request, value, index,
                                               buffer.data(), length, kRequestTimeoutMs);
  if (received == LIBUSB_ERROR_TIMEOUT) device.silent = true;
  buffer.resize(received > 0 ? std::min<std::size_t>(static_cast<std::size_t>(received), length)
                             : 0);
  return buffer;
}

Bytes GetDescriptor(AskedDevice& device, std::uint8_t type, std::uint8_t index,
                    std::uint16_t language, std::uint16_t length) {
  return ControlIn(device, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                   static_cast<std::uint16_t>(type << 8 | index), language, length);
}

bool HasInterface(const libusb_config_descriptor& config, std::uint8_t number) {
  for (int i = 0; i < config.bNumInterfaces; ++i) {
    const libusb_interface& entry = config.interface[i];
    if (entry.num_altsetting > 0 && entry.altsetting[0].bInterfaceNumber == number) return true;
  }
  return false;
}

// The interface a whole-device announcement means: the configuration's first.
std::optional<std::uint8_t> FirstInterface(const libusb_config_descriptor& config) {
  if (config.bNumInterfaces == 0 || config.interface[0].num_altsetting == 0) return std::nullopt;
  return config.interface[0].altsetting[0].bInterfaceNumber;
}

std::optional<std::uint8_t> FromMsOs20(AskedDevice& device,
                                       const libusb_config_descriptor& config,
                                       std::uint8_t configIndex, const Guid& guid) {
  const Bytes header = GetDescriptor(device, msos::kBosDescriptorType, 0, 0, msos::kBosHeaderLength);
  const std::optional<std::uint16_t> total = msos::BosTotalLength(header);
  if (!total) return std::nullopt;
  const Bytes bos = GetDescriptor(device, msos::kBosDescriptorType, 0, 0, *total);
  const std::optional<msos::MsOs20Platform> platform = msos::FindMsOs20Platform(bos);
  if (!platform) return std::nullopt;

  const Bytes set = ControlIn(device, kDeviceToHostVendorDevice, platform->vendorCode, 0,
                              msos::kMsOs20DescriptorIndex, platform->setLength);
  for (const msos::AnnouncedGuids& entry : msos::ParseMsOs20Set(set, configIndex)) {
    if (std::find(entry.guids.begin(), entry.guids.end(), guid) == entry.guids.end()) continue;
    if (!entry.firstInterface) return FirstInterface(config);
    if (HasInterface(config, *entry.firstInterface)) return entry.firstInterface;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> FromMsOs10(AskedDevice& device,
                                       const libusb_config_descriptor& config, const Guid& guid) {
  const Bytes string = GetDescriptor(device, LIBUSB_DT_STRING, msos::kMsOs10StringIndex, 0,
                                     kMsOs10StringLength);
  const std::optional<std::uint8_t> vendorCode = msos::ParseMsOs10String(string);
  if (!vendorCode) return std::nullopt;

  // Interfaces in ascending order, each asked once.
  std::vector<std::uint8_t> numbers;
  for (int i = 0; i < config.bNumInterfaces; ++i) {
    if (config.interface[i].num_altsetting > 0) {
      numbers.push_back(config.interface[i].altsetting[0].bInterfaceNumber);
    }
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  for (std::uint8_t number : numbers) {
    const auto value = static_cast<std::uint16_t>(number << 8);  // page 0
    const Bytes header = ControlIn(device, kDeviceToHostVendorInterface, *vendorCode, value,
                                   msos::kMsOs10ExtendedPropertiesIndex,
                                   msos::kExtendedPropertiesHeaderLength);
    const std::optional<std::uint32_t> length = msos::ExtendedPropertiesLength(header);
    if (!length || *length > 0xFFFF) continue;
    const Bytes properties =
        ControlIn(device, kDeviceToHostVendorInterface, *vendorCode, value,
                  msos::kMsOs10ExtendedPropertiesIndex, static_cast<std::uint16_t>(*length));
    const std::vector<Guid> guids = msos::ParseExtendedProperties(properties);
    if (std::find(guids.begin(), guids.end(), guid) != guids.end()) return number;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> FindAnnouncedInterface(libusb_device_handle* handle,
                                                   const libusb_device_descriptor& device,
                                                   const libusb_config_descriptor& config,
                                                   std::uint8_t configIndex, const Guid& guid) {
  AskedDevice asked{handle};
  if (device.bcdUSB >= 0x0201) {
    if (auto found = FromMsOs20(asked, config, configIndex, guid)) return found;
  }
  return FromMsOs10(asked, config, guid);
}

}  // namespace dz
