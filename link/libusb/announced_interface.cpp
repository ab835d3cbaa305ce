/*
 * Finds the interface to which a USB device gives a GUID by reading the device's Microsoft OS
 * descriptors. AskDevice takes the active configuration, opens the device and passes both to
 * FindAnnouncedInterface, which tries the MS OS 2.0 set first and then the MS OS 1.0 properties.
 * Both routes send their requests through one Asker, so they share one deadline. A request that
 * fails or comes too late gives no bytes instead of an error, and the msos parsers are handed
 * whatever did arrive.
 */
#include "link/libusb/announced_interface.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "link/libusb/ms_os_descriptors.h"

namespace dz {
namespace {

// Request types as USB lays them out: bit 7 set for device to host, 2 in bits 5 and 6 for a vendor
// request, and the recipient in the low bits. 0xC0 therefore addresses the device and 0xC1 an
// interface.
constexpr std::uint8_t kDeviceToHostVendorDevice = 0xC0;
constexpr std::uint8_t kDeviceToHostVendorInterface = 0xC1;
constexpr std::size_t kMsOs10StringLength = 18;

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// One open device and the time it is given. Every request reads (device
// to host) and is bounded by the length it asks for.
class Asker {
 public:
  Asker(libusb_device_handle* handle, const AnswerLimits& limits) : handle_(handle), limits_(limits) {}

  // The bytes a control request brought back, as many as actually arrived;
  // none when the time is up before it is sent.
  Bytes ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                  std::uint16_t index, std::uint16_t length) const {
    const unsigned timeoutMs = TimeoutMs();
    if (timeoutMs == 0) return {};
    Bytes buffer(length);
    const int received = libusb_control_transfer(handle_, requestType, request, value, index,
                                                 buffer.data(), length, timeoutMs);
    // A negative result is a libusb error code and leaves the buffer empty. Otherwise the buffer
    // shrinks to what arrived, so 4 bytes received out of 18 asked for give a vector of 4, with no
    // zero padding that could pass for data.
    buffer.resize(received > 0 ? std::min<std::size_t>(static_cast<std::size_t>(received), length)
                               : 0);
    return buffer;
  }

  Bytes GetDescriptor(std::uint8_t type, std::uint8_t index, std::uint16_t language,
                      std::uint16_t length) const {
    // The descriptor type goes into the high byte and the index into the low one: string type 3
    // with index 0xEE gives 0x03EE.
    return ControlIn(LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                     static_cast<std::uint16_t>(type << 8 | index), language, length);
  }

 private:
  // The request's own time-out, cut to what is left before the deadline;
  // 0 when nothing is left. (libusb reads 0 as "wait for ever".)
  unsigned TimeoutMs() const {
    // A configured time-out of 0 is raised to 1 ms, because libusb would take it as no limit.
    if (!limits_.deadline) return std::max(limits_.requestTimeoutMs, 1u);
    // Rounding up keeps a remainder of 0.3 ms as 1 ms; cut down to 0 it would count as time
    // already up. With 500 ms per request and 120 ms left, the request gets 120.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*limits_.deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return static_cast<unsigned>(std::min<long long>(std::max(limits_.requestTimeoutMs, 1u), left));
  }

  libusb_device_handle* handle_;
  // A reference, not a copy: the limits must outlive the Asker. FindAnnouncedInterface keeps its
  // Asker local, so even limits made from the default argument last long enough.
  const AnswerLimits& limits_;
};

// Compares bInterfaceNumber and not the array position, since the two need not agree. The first
// alternate setting is enough, because all settings of an interface carry the same number.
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

std::optional<std::uint8_t> FromMsOs20(const Asker& asker, const libusb_config_descriptor& config,
                                       std::uint8_t configIndex, const Guid& guid) {
  // The descriptor is read twice: the header alone tells the total length, which the second
  // request then asks for.
  const Bytes header = asker.GetDescriptor(msos::kBosDescriptorType, 0, 0, msos::kBosHeaderLength);
  const std::optional<std::uint16_t> total = msos::BosTotalLength(header);
  if (!total) return std::nullopt;
  const Bytes bos = asker.GetDescriptor(msos::kBosDescriptorType, 0, 0, *total);
  const std::optional<msos::MsOs20Platform> platform = msos::FindMsOs20Platform(bos);
  if (!platform) return std::nullopt;

  const Bytes set = asker.ControlIn(kDeviceToHostVendorDevice, platform->vendorCode, 0,
                                    msos::kMsOs20DescriptorIndex, platform->setLength);
  for (const msos::AnnouncedGuids& entry : msos::ParseMsOs20Set(set, configIndex)) {
    if (std::find(entry.guids.begin(), entry.guids.end(), guid) == entry.guids.end()) continue;
    // An entry without a first interface speaks for the whole device. One that names an interface
    // absent from this configuration is passed over, and the search goes on with the next entry.
    if (!entry.firstInterface) return FirstInterface(config);
    if (HasInterface(config, *entry.firstInterface)) return entry.firstInterface;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> FromMsOs10(const Asker& asker, const libusb_config_descriptor& config,
                                       const Guid& guid) {
  const Bytes string =
      asker.GetDescriptor(LIBUSB_DT_STRING, msos::kMsOs10StringIndex, 0, kMsOs10StringLength);
  const std::optional<std::uint8_t> vendorCode = msos::ParseMsOs10String(string);
  if (!vendorCode) return std::nullopt;

  // Interfaces in ascending order, each asked once.
  std::vector<std::uint8_t> numbers;
  for (int i = 0; i < config.bNumInterfaces; ++i) {
    if (config.interface[i].num_altsetting > 0) {
      numbers.push_back(config.interface[i].altsetting[0].bInterfaceNumber);
    }
  }
  // std::unique drops only equal neighbours, so the sort has to come first.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  for (std::uint8_t number : numbers) {
    // The interface number sits in the high byte: interface 2 gives 0x0200.
    const auto value = static_cast<std::uint16_t>(number << 8);  // page 0
    const Bytes header = asker.ControlIn(kDeviceToHostVendorInterface, *vendorCode, value,
                                         msos::kMsOs10ExtendedPropertiesIndex,
                                         msos::kExtendedPropertiesHeaderLength);
    const std::optional<std::uint32_t> length = msos::ExtendedPropertiesLength(header);
    // A control request carries a 16-bit length. Without this check the cast below would turn
    // 0x10010 into 0x0010 and ask for a fragment.
    if (!length || *length > 0xFFFF) continue;
    const Bytes properties =
        asker.ControlIn(kDeviceToHostVendorInterface, *vendorCode, value,
                        msos::kMsOs10ExtendedPropertiesIndex, static_cast<std::uint16_t>(*length));
    const std::vector<Guid> guids = msos::ParseExtendedProperties(properties);
    if (std::find(guids.begin(), guids.end(), guid) != guids.end()) return number;
  }
  return std::nullopt;
}

// MS OS 2.0 configuration subsets name a configuration by its index.
std::uint8_t IndexOfConfiguration(libusb_device* device, std::uint8_t numConfigurations,
                                  std::uint8_t value) {
  for (std::uint8_t index = 0; index < numConfigurations; ++index) {
    libusb_config_descriptor* config = nullptr;
    // A configuration that can't be read is skipped, and its index still counts. If the value
    // sought is 2 and the second configuration carries it, the result is 1; with no match it is 0.
    if (libusb_get_config_descriptor(device, index, &config) != LIBUSB_SUCCESS) continue;
    const bool match = config->bConfigurationValue == value;
    libusb_free_config_descriptor(config);
    if (match) return index;
  }
  return 0;
}

struct ConfigDeleter {
  void operator()(libusb_config_descriptor* config) const { libusb_free_config_descriptor(config); }
};

struct HandleCloser {
  void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};

}  // namespace

std::optional<std::uint8_t> FindAnnouncedInterface(libusb_device_handle* handle,
                                                   const libusb_device_descriptor& device,
                                                   const libusb_config_descriptor& config,
                                                   std::uint8_t configIndex, const Guid& guid,
                                                   const AnswerLimits& limits) {
  const Asker asker(handle, limits);
  // bcdUSB is binary-coded decimal, so 0x0201 is USB 2.01. A device that answers the 2.0 route
  // without giving this GUID is still asked the 1.0 way.
  if (device.bcdUSB >= 0x0201) {
    if (auto found = FromMsOs20(asker, config, configIndex, guid)) return found;
  }
  return FromMsOs10(asker, config, guid);
}

std::optional<DeviceAnnouncement> AskDevice(libusb_device* device, const Guid& guid,
                                            const AnswerLimits& limits) {
  libusb_device_descriptor descriptor{};
  if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) return std::nullopt;
  libusb_config_descriptor* active = nullptr;
  if (libusb_get_active_config_descriptor(device, &active) != LIBUSB_SUCCESS) return std::nullopt;
  // From here on each return frees the descriptor. The handle below is declared later and so is
  // closed before the descriptor is freed.
  const std::unique_ptr<libusb_config_descriptor, ConfigDeleter> config(active);

  // The configuration is filled in before the hub check, so a hub yields a real answer with no
  // interface, unlike the empty result of a device that couldn't be asked.
  DeviceAnnouncement answer;
  answer.configuration = config->bConfigurationValue;
  if (descriptor.bDeviceClass == LIBUSB_CLASS_HUB) return answer;  // a hub carries no terminal

  libusb_device_handle* opened = nullptr;
  if (libusb_open(device, &opened) != LIBUSB_SUCCESS) return std::nullopt;  // not ours to open
  const std::unique_ptr<libusb_device_handle, HandleCloser> handle(opened);
  const std::uint8_t index =
      IndexOfConfiguration(device, descriptor.bNumConfigurations, config->bConfigurationValue);
  answer.interfaceNumber = FindAnnouncedInterface(handle.get(), descriptor, *config, index, guid, limits);
  return answer;
}

}  // namespace dz
