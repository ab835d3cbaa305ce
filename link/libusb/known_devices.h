// What the libusb backend has learned from each device's descriptors,
// kept for the life of the host so that each device is asked once.
//
// A device is known by where it sits and by its address: bus, port path,
// device address, and the configuration it was asked about. A device
// plugged in again gets a new address and is asked again; a device that is
// no longer listed is forgotten, so its address can be given to another.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "link/guid.h"
#include "link/libusb/device_path.h"

namespace dz {

struct DeviceAnswer {
  Guid guid;                                    // the GUID asked about
  std::optional<std::uint8_t> interfaceNumber;  // the interface given it, if any
};

class KnownDevices {
 public:
  // The answer a device gave to `guid`, when it was asked (the interface
  // number of `place` is not looked at).
  const DeviceAnswer* Find(const UsbDevicePath& place, const Guid& guid) const;

  void Remember(const UsbDevicePath& place, const DeviceAnswer& answer);

  // Forgets every device that is not in `present`.
  void KeepOnly(std::span<const UsbDevicePath> present);

  std::size_t size() const { return answers_.size(); }

 private:
  using Key = std::tuple<std::uint8_t, std::vector<std::uint8_t>, std::uint8_t, std::uint8_t>;
  static Key KeyOf(const UsbDevicePath& place);

  std::map<Key, DeviceAnswer> answers_;
};

}  // namespace dz
