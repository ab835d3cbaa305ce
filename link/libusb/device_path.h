// The text by which the libusb backend names a terminal's interface.
//
// It says where the device sits and which interface is the terminal's:
// "<bus>-<port>.<port>...:<configuration>.<interface>@<address>", the way
// Linux names a USB interface in sysfs, with the device's bus address after
// it, e.g. "1-4.2:1.0@7". The address changes each time a device is plugged
// in, so a path found before a re-plug does not open whatever came after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dz {

struct UsbDevicePath {
  std::uint8_t bus = 0;
  std::vector<std::uint8_t> ports;  // from the root hub down; never empty
  std::uint8_t configuration = 0;   // bConfigurationValue
  std::uint8_t interfaceNumber = 0;
  std::uint8_t address = 0;

  friend bool operator==(const UsbDevicePath&, const UsbDevicePath&) = default;
};

std::string FormatUsbDevicePath(const UsbDevicePath& path);

// Reads what FormatUsbDevicePath wrote; nothing for any other text.
std::optional<UsbDevicePath> ParseUsbDevicePath(std::string_view text);

// The order in which devices are looked at: by bus, then by port path.
bool ComesBefore(const UsbDevicePath& a, const UsbDevicePath& b);

}  // namespace dz
